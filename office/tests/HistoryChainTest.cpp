/*
 * Tests the hash chain that protects the office's history, against a PostgreSQL server that each
 * test starts through its own OfficeFixture. Entries go in through the shared register or through
 * separate desk processes, and are then read or altered with psql as the superuser. The program's
 * own hash functions, the register's checkHistory and the administrator's script are compared with
 * what the server stored. Helpers in the unnamed namespace build runs whose dates and ids can be
 * worked out by hand, so expected breaks are written as fixed entry numbers and dates.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include "office/Connection.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "settings/Books.h"
#include "settings/HistoryChain.h"
#include "settings/Register.h"
#include "settings/Signatories.h"

using office::test::OfficeFixture;
using settings::ChainBreak;
using settings::ChainFault;

// Lets QTest carry a ChainFault in a data table: addColumn and QFETCH need the type known to the
// meta-object system.
Q_DECLARE_METATYPE(settings::ChainFault)

namespace {

const QString kCompany = QStringLiteral("Tipografia Ribeira, Lda");
const QString kBook = QStringLiteral("ACTAS");

// The first sheet doubles as the day of November, so first must be from 1 to 30 for the date to be
// valid. runOf(3, 4) is dated 2026-11-03 10:00, with 2 sheets sent and 4 as the last one recorded.
// The tests that look for a break rely on these dates to recognise an entry.
settings::PrintedRun runOf(int first, int last) {
    settings::PrintedRun run;
    run.company = kCompany;
    run.book = kBook;
    run.when = QDateTime(QDate(2026, 11, first), QTime(10, 0));
    run.first = first;
    run.last = last;
    run.sent = last - first + 1;
    run.recorded = last;
    return run;
}

// Three runs logged through the office's register: sheets 1-2, 3-4, 5-6,
// entries 1, 2 and 3 of a new server's log.
void logThreeRuns() {
    // The order matters: the entries get their ids in the order they are recorded, so id 1 is
    // dated 1 November, id 2 the 3rd and id 3 the 5th.
    for (int first : {1, 3, 5}) {
        office::theRegister().recordRun(runOf(first, first + 1));
    }
}

// sql as the server's superuser, who may do anything to the tables.
bool asSuperuser(OfficeFixture& office, const QString& sql, QString* out = nullptr) {
    // Goes round the register, on a psql session of its own, so a temporary table made in one call
    // is gone by the next. Statements that depend on each other must be passed together in one sql
    // text.
    return office.server().psql(sql, QLatin1String(OfficeFixture::kDatabase), out);
}

// A text as a literal of the server's, dollar-quoted.
QString literal(const QString& text) {
    // Quotes, backslashes and line ends need no escaping between the dollar tags. The text itself
    // must not contain $q$, which would end the literal early. A null QString becomes an empty
    // text, not an SQL NULL.
    return QStringLiteral("$q$") + text + QStringLiteral("$q$");
}

// The administrator's check (scripts/office-history) as the superuser:
// its exit code, and what it printed in *out.
int adminCheck(OfficeFixture& office, QString* out) {
    QProcess check;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The server's own program folder comes first, so that the script finds the client programs
    // that belong to this server before others installed on the machine.
    environment.insert(QStringLiteral("PATH"), office.server().programFolder() + QLatin1Char(':') +
                                                   environment.value(QStringLiteral("PATH")));
    check.setProcessEnvironment(environment);
    check.start(QStringLiteral(ORTAVEL_SOURCE_DIR "/scripts/office-history"),
                {QStringLiteral("-h"), office.server().socketDir(), QStringLiteral("-p"),
                 QString::number(office.server().port()), QStringLiteral("-U"),
                 QStringLiteral("postgres"), QLatin1String(OfficeFixture::kDatabase)});
    // Also false when the script could not be started. -1 then stands apart from the script's own
    // 0 and 1, and *out keeps what it held before.
    if (!check.waitForFinished(30000)) {
        return -1;
    }
    *out = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    // After a crash exitCode() means nothing, so a crash is reported as -1 too.
    return check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1;
}

}  // namespace

// QTest runs each private slot as a test, and a slot ending in _data fills the table for the test
// of the same name, which then runs once per row. Every test makes its own OfficeFixture, so ids
// start again at 1 and no test sees another's entries.
class HistoryChainTest : public QObject {
    Q_OBJECT

  private slots:
    void theFormIsTheServers_data();
    void theFormIsTheServers();
    void anEntryIsHashedAsTheDeskHashesIt();
    void aChangeMadeWithPsqlIsFound_data();
    void aChangeMadeWithPsqlIsFound();
    void desksAppendingTogetherMakeOneChain();
    void everyKindOfEntryIsInTheChain();
};

// The one form: the program's hash of each case and the server's agree,
// field by field.
void HistoryChainTest::theFormIsTheServers_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QStringList>("fields");
    // A real hash to stand as the previous entry's, made by the function under test from one field
    // after an empty previous hash.
    const QString someHash = settings::historyHash(QString(), {QStringLiteral("1")});
    QTest::newRow("the first entry, no fields") << QString() << QStringList();
    QTest::newRow("after another") << someHash << QStringList{QStringLiteral("7")};
    QTest::newRow("empty fields") << someHash << QStringList{QString(), QString(), QString()};
    QTest::newRow("beyond Latin-1")
        << someHash << QStringList{QStringLiteral("Ação € 名"), QStringLiteral("ç")};
    QTest::newRow("colons, digits and lines")
        << QString()
        << QStringList{QStringLiteral("12:ab"), QStringLiteral("a\nb\r\n"), QStringLiteral("3:")};
    QTest::newRow("a long failure")
        << someHash << QStringList{QString(5000, QLatin1Char('x')), QStringLiteral("0")};
}

void HistoryChainTest::theFormIsTheServers() {
    QFETCH(QString, previous);
    QFETCH(QStringList, fields);
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    office::connection();  // the tables made
    QStringList array;
    for (const QString& field : fields) {
        array << literal(field);
    }
    QString servers;
    // The cast to text[] is needed for the row with no fields, as PostgreSQL cannot tell the type
    // of an empty ARRAY[]. Both values go into one arg() call, so a percent sign inside a field
    // would not be taken for a place marker.
    QVERIFY2(asSuperuser(office,
                         QStringLiteral("SELECT ortavel.hash_historico(%1, ARRAY[%2]::text[])")
                             .arg(literal(previous), array.join(QLatin1Char(','))),
                         &servers),
             qPrintable(servers));
    QCOMPARE(servers.trimmed(), settings::historyHash(previous, fields));
}

// Each entry the server appends (a run, a correction) is hashed as the
// program hashes the same fields, with the role the desk logged in as and
// the server's clock, each after the one before it.
void HistoryChainTest::anEntryIsHashedAsTheDeskHashesIt() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    logThreeRuns();
    // A correction is appended as an entry of its own and changes none of the earlier ones, hence
    // 4 entries after three runs.
    office::theRegister().correctLastPage(kCompany, kBook, 4);
    const QList<settings::PrintedRun> runs = office::theRegister().readRuns(kCompany, kBook);
    QCOMPARE(runs.size(), 4);
    // Element 16 is the server's time in the very text it hashed, so the program need not format
    // the time again to reach the same hash. The last column checks that time against the server's
    // clock, within a minute. The order by id makes each row match the run at the same index in
    // runs.
    const office::Result rows = office::connection().exec(
        "SELECT id, papel, (ortavel.campos_impressao(i))[16], anterior, hash, "
        "abs(extract(epoch FROM now() - quando)) < 60 FROM ortavel.impressoes i ORDER BY id");
    QCOMPARE(rows.rows(), 4);
    // The first entry follows nothing, so its previous hash is compared with an empty text.
    QString previous;
    for (int row = 0; row < rows.rows(); ++row) {
        QCOMPARE(rows.text(row, 1), QLatin1String(OfficeFixture::kRole));
        QVERIFY(rows.boolean(row, 5));
        QCOMPARE(rows.text(row, 3), previous);
        // The fields are rebuilt from the run as the register reads it back, so a value altered on
        // its way through the database would also give a different hash here.
        const QStringList fields = settings::historyFields(rows.integer64(row, 0), runs[row],
                                                           rows.text(row, 1), rows.text(row, 2));
        QCOMPARE(rows.text(row, 4), settings::historyHash(previous, fields));
        previous = rows.text(row, 4);
    }
    QCOMPARE(office::theRegister().checkHistory(), std::nullopt);
}

// The log changed with the superuser's rights behind the desks' backs: the
// history and the administrator's check name the first entry at which the
// chain breaks, its date and why; whole before the change.
void HistoryChainTest::aChangeMadeWithPsqlIsFound_data() {
    // Each row gives the change, then the entry, fault and date that both checks must report.
    // Changed means the entry's fields no longer give its own hash; NotFollowing means its
    // previous hash is not that of the entry now before it. In the last row the forged entry 0 is
    // consistent in itself, but entry 1 still holds an empty previous hash, so the break is
    // reported at 1.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("entry");
    QTest::addColumn<ChainFault>("fault");
    QTest::addColumn<QString>("date");
    // Entry 2 logged sheets 3 to 4 with 4 recorded. Setting 2 leaves its stored hash as it was, so
    // the entry itself no longer agrees.
    QTest::newRow("a field edited")
        << QStringLiteral(
               "UPDATE ortavel.impressoes SET registada = 2 "
               "WHERE id = 2")
        << qint64(2) << ChainFault::Changed << QStringLiteral("2026-11-03T10:00:00");
    // Entry 3 still holds the hash of the deleted entry 2, but now comes after entry 1, so the
    // break shows at 3 and not at the gap.
    QTest::newRow("an entry deleted")
        << QStringLiteral("DELETE FROM ortavel.impressoes WHERE id = 2") << qint64(3)
        << ChainFault::NotFollowing << QStringLiteral("2026-11-05T10:00:00");
    // Id 0 is a passing place, so that no two rows share an id during the swap. Afterwards id 1 is
    // the run of 3 November, which holds a previous hash where the first entry should have none.
    QTest::newRow("two entries swapped")
        << QStringLiteral(
               "UPDATE ortavel.impressoes SET id = 0 WHERE id = 1; "
               "UPDATE ortavel.impressoes SET id = 1 WHERE id = 2; "
               "UPDATE ortavel.impressoes SET id = 2 WHERE id = 0")
        << qint64(1) << ChainFault::NotFollowing << QStringLiteral("2026-11-03T10:00:00");
    // It takes entry 3's hash as its previous one, so it follows correctly; only its own made-up
    // hash gives it away. No id is given, and the server numbers it 4.
    QTest::newRow("a forged entry after the last")
        << QStringLiteral(
               "INSERT INTO ortavel.impressoes (empresa, livro, chave_empresa, "
               "chave_livro, data, primeira, ultima, enviadas, fim, falha, registada, "
               "confirmada, posto, papel, quando, anterior, hash) SELECT empresa, "
               "livro, chave_empresa, chave_livro, '2026-11-07T10:00:00', 7, 8, 2, "
               "0, '', 8, false, posto, papel, now(), hash, repeat('0', 64) FROM "
               "ortavel.impressoes WHERE id = 3")
        << qint64(4) << ChainFault::Changed << QStringLiteral("2026-11-07T10:00:00");
    // Hashed in the right form, as anyone who reads the program could: the
    // entry after it still shows it.
    QTest::newRow("a forged entry put first, hashed in the form")
        << QStringLiteral(
               "CREATE TEMP TABLE f AS SELECT * FROM ortavel.impressoes WHERE id = 1; "
               "UPDATE f SET id = 0, ultima = 9, registada = 9; "
               "UPDATE f SET hash = ortavel.hash_historico('', "
               "ortavel.campos_impressao(ROW(f.*)::ortavel.impressoes)); "
               "INSERT INTO ortavel.impressoes SELECT * FROM f")
        << qint64(1) << ChainFault::NotFollowing << QStringLiteral("2026-11-01T10:00:00");
}

void HistoryChainTest::aChangeMadeWithPsqlIsFound() {
    QFETCH(QString, sql);
    QFETCH(qint64, entry);
    QFETCH(ChainFault, fault);
    QFETCH(QString, date);
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    logThreeRuns();
    // Both checks must pass before the change, or a break found afterwards would prove nothing
    // about the sql.
    QCOMPARE(office::theRegister().checkHistory(), std::nullopt);
    QString said;
    QCOMPARE(adminCheck(office, &said), 0);
    QVERIFY2(said.contains(QStringLiteral("Histórico íntegro: 3 registos")), qPrintable(said));

    QString out;
    QVERIFY2(asSuperuser(office, sql, &out), qPrintable(out));
    const std::optional<ChainBreak> broken = office::theRegister().checkHistory();
    QVERIFY(broken.has_value());
    QCOMPARE(broken->number, entry);
    QCOMPARE(broken->fault, fault);
    // A text without a zone is read as local time, as are the dates built in runOf, so the two
    // compare equal.
    QCOMPARE(broken->when, QDateTime::fromString(date, Qt::ISODate));
    QCOMPARE(adminCheck(office, &said), 1);
    QVERIFY2(said.contains(QStringLiteral("A partir do registo n.º %1 (%2), o histórico foi "
                                          "alterado")
                               .arg(entry)
                               .arg(date)),
             qPrintable(said));
}

// Four desks, each numbering a book of its own at the same time: their
// entries, appended together, make one chain, none two entries after one.
void HistoryChainTest::desksAppendingTogetherMakeOneChain() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    office::connection();  // the tables made before the desks start
    // Declared before the processes, so it is destroyed after them: if a check fails early, desks
    // still running are killed before their output folder is removed.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> desks;
    // All four are started before any is waited for, so that their appends overlap. With a book
    // each, they do not wait for one another's book and meet only at the chain. Different seeds
    // give different run lengths, from 1 to 3 sheets.
    for (int d = 0; d < 4; ++d) {
        auto desk = std::make_unique<QProcess>();
        desk->setProcessEnvironment(office.deskEnvironment(QStringLiteral("Posto %1").arg(d)));
        desk->start(QStringLiteral(OFFICE_DESK),
                    {QStringLiteral("40"), QStringLiteral("3"), QString::number(2000 + d),
                     dir.filePath(QStringLiteral("desk-%1.txt").arg(d)), kCompany,
                     QStringLiteral("LIVRO %1").arg(d)});
        desks.push_back(std::move(desk));
    }
    for (auto& desk : desks) {
        QVERIFY(desk->waitForFinished(240000));
        QVERIFY2(desk->exitCode() == 0, desk->readAllStandardError().constData());
    }
    QString counts;
    QVERIFY(asSuperuser(office,
                        QStringLiteral("SELECT count(*), count(DISTINCT anterior) FROM "
                                       "ortavel.impressoes"),
                        &counts));
    // 4 desks of 40 runs make 160 entries. Had two entries followed the same one, they would share
    // a previous hash and the second count would fall below 160. The first entry's empty previous
    // hash counts as one value.
    QCOMPARE(counts.trimmed(), QStringLiteral("160|160"));
    QCOMPARE(office::theRegister().checkHistory(), std::nullopt);
}

// A book's life in the office: opened, a run, a minute placed, a sheet
// spoiled, the minute's signatures saved, the book closed: each an entry of
// the one chain, in that order, with the role that appended it; a minute's
// entry edited and a spoiled sheet's entry deleted with psql are found.
void HistoryChainTest::everyKindOfEntryIsInTheChain() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    settings::Register& shared = office::theRegister();
    settings::Book book;
    book.company = kCompany;
    book.name = kBook;
    book.body = QStringLiteral("Assembleia geral");
    book.opened = QDate(2026, 3, 1);
    book.sheetsPlanned = 100;
    shared.openBook(book);
    shared.recordRun(runOf(1, 4));
    // The text ab12 is stored as the sixth field of the minute's entry, which is edited and put
    // back further down.
    shared.recordMinute({kCompany, kBook, 1, QDateTime(QDate(2026, 3, 2), QTime(9, 0)),
                         QStringLiteral("ata 1.pdf"), 1, 3, QStringLiteral("ab12"),
                         QByteArray("%PDF-1.7")});
    shared.recordSpoiledSheet({kCompany, kBook, 1, 4, QStringLiteral("Encravou"),
                               QStringLiteral("Posto A"), QDateTime(QDate(2026, 3, 2), QTime(9, 5)),
                               false});
    settings::MinuteSignatures signatures;
    signatures.kind = settings::MeetingKind::AssembleiaGeral;
    signatures.signatories << settings::Signatory{QStringLiteral("Ana \"Sá\", {1}"),
                                                  settings::MemberRole::PresidenteMesa, QDate()};
    shared.saveSignatures(kCompany, kBook, 1, 1, signatures);
    shared.closeBook(kCompany, kBook, QDate(2026, 12, 31));
    QCOMPARE(shared.checkHistory(), std::nullopt);

    QString entries;
    QVERIFY(asSuperuser(office,
                        QStringLiteral("SELECT id, tipo, papel FROM ortavel.anotacoes ORDER BY id"),
                        &entries));
    // Id 2 is absent because the run took it in the other table, impressoes: both tables share one
    // numbering, and the chain passes from one to the other.
    QCOMPARE(entries.trimmed().split(QLatin1Char('\n')),
             QStringList({QStringLiteral("1|livro aberto|ortavel"), QStringLiteral("3|ata|ortavel"),
                          QStringLiteral("4|folha inutilizada|ortavel"),
                          QStringLiteral("5|assinaturas|ortavel"),
                          QStringLiteral("6|livro encerrado|ortavel")}));
    // The signatory's name holds quotes, a comma and braces, which have a meaning in the text form
    // of a PostgreSQL array. It must come back unchanged as a single element.
    QString signers;
    QVERIFY(asSuperuser(
        office, QStringLiteral("SELECT campos[6] FROM ortavel.anotacoes WHERE id = 5"), &signers));
    QCOMPARE(signers.trimmed(), QStringLiteral("Ana \"Sá\", {1}"));

    QString out;
    QVERIFY2(
        asSuperuser(office,
                    QStringLiteral("UPDATE ortavel.anotacoes SET campos[6] = 'ff00' WHERE id = 3"),
                    &out),
        qPrintable(out));
    std::optional<ChainBreak> broken = shared.checkHistory();
    QVERIFY(broken.has_value());
    QCOMPARE(broken->number, qint64(3));
    QCOMPARE(broken->fault, ChainFault::Changed);
    // The minute's field is put back first, since the check reports only the first break and would
    // stop at entry 3 again. With entry 4 gone, entry 5 is the first whose previous hash does not
    // match.
    QVERIFY2(
        asSuperuser(office,
                    QStringLiteral("UPDATE ortavel.anotacoes SET campos[6] = 'ab12' WHERE id = 3; "
                                   "DELETE FROM ortavel.anotacoes WHERE id = 4"),
                    &out),
        qPrintable(out));
    broken = shared.checkHistory();
    QVERIFY(broken.has_value());
    QCOMPARE(broken->number, qint64(5));
    QCOMPARE(broken->fault, ChainFault::NotFollowing);
}

// No window is needed, so the tests run on a QCoreApplication. The moc file is included because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(HistoryChainTest)
#include "HistoryChainTest.moc"
