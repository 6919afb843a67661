#include <QProcess>
#include <QTest>

#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/HistoryChain.h"
#include "settings/Signatories.h"
#include "settings/SignatureRecords.h"
#include "settings/tests/StoreFixture.h"

using settings::test::StoreFixture;

using namespace settings;

Q_DECLARE_METATYPE(settings::ChainFault)

namespace {

// The log's values, as sqlite3 finds them in the store's file.
constexpr char kLog[] = "key LIKE '%\\impressoes'";

PrintedRun runOf(int first, int last) {
    PrintedRun run;
    run.company = QStringLiteral("Sol, Lda");
    run.book = QStringLiteral("Livro de Actas");
    run.when = QDateTime(QDate(2026, 11, first), QTime(10, 0));
    run.first = first;
    run.last = last;
    run.sent = last - first + 1;
    run.recorded = last;
    return run;
}

// Three runs logged: sheets 1-2, 3-4 and 5-6.
void logThreeRuns() {
    for (int first : {1, 3, 5}) {
        recordRun(runOf(first, first + 1));
    }
}

// Runs sql on the store's file with the sqlite3 program, as anyone with the
// file could; what it wrote to its error output, "" when it did as asked.
QString sqlite3(const StoreFixture& store, const QString& sql) {
    QProcess program;
    program.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), store.storePath()});
    if (!program.waitForStarted()) {
        return QStringLiteral("sqlite3 did not start");
    }
    program.write(sql.toUtf8());
    program.closeWriteChannel();
    program.waitForFinished();
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    if (program.exitCode() != 0) {
        return errors.isEmpty() ? QStringLiteral("sqlite3 failed") : errors;
    }
    return errors;
}

// The log's values of entry from renamed as entry to's.
QString renamed(int from, int to) {
    return QStringLiteral(
               "UPDATE vals SET name = substr(name, 1, length(name) - 1) || '%2', "
               "fold = substr(fold, 1, length(fold) - 1) || '%2' WHERE %3 AND "
               "fold GLOB '*[a-z]%1';")
        .arg(from)
        .arg(to)
        .arg(QLatin1String(kLog));
}

QString countSetTo(int count) {
    const QString little =
        QStringLiteral("%1").arg(count, 2, 16, QLatin1Char('0')) + QStringLiteral("000000");
    return QStringLiteral("UPDATE vals SET data = X'%1' WHERE %2 AND fold = 'numero';")
        .arg(little, QLatin1String(kLog));
}

// The log's other entries' values, as sqlite3 finds them.
constexpr char kEvents[] = "key LIKE '%\\anotacoes'";

// A signature recorded on the file whose SHA-256 is all byte.
void recordSignatureOn(char byte) {
    RecordedSignature signature;
    signature.signedFrom = QByteArray(32, byte);
    signature.signer = QStringLiteral("Ana Sousa");
    signature.at = QDateTime(QDate(2026, 11, 2), QTime(9, 0), Qt::UTC);
    signature.signedFile = QByteArray(32, static_cast<char>(byte + 1));
    signature.signatures = 1;
    recordSignature(signature);
}

// Runs and other entries in one log: sheets 1-2 (entry 1), a signature
// (2), sheets 3-4 (3), two more signatures (4 and 5).
void logRunsAndSignatures() {
    recordRun(runOf(1, 2));
    recordSignatureOn('a');
    recordRun(runOf(3, 4));
    recordSignatureOn('c');
    recordSignatureOn('e');
}

// The other entries' values of entry from renamed as entry to's (an entry's
// fields are "Campo<e>_<f>").
QString eventRenamed(int from, int to) {
    return QStringLiteral(
               "UPDATE vals SET name = substr(name, 1, length(name) - 1) || '%2', "
               "fold = substr(fold, 1, length(fold) - 1) || '%2' WHERE %3 AND "
               "fold GLOB '*[a-z]%1';"
               "UPDATE vals SET name = 'Campo%2_' || substr(name, 8), "
               "fold = 'campo%2_' || substr(fold, 8) WHERE %3 AND fold GLOB 'campo%1_*';")
        .arg(from)
        .arg(to)
        .arg(QLatin1String(kEvents));
}

QString eventCountSetTo(int count) {
    return countSetTo(count).replace(QLatin1String(kLog), QLatin1String(kEvents));
}

// A text value of the other entries set to text.
QString eventTextSet(const char* fold, const QString& text) {
    return QStringLiteral(
               "UPDATE vals SET data = CAST('%1' AS BLOB) || X'00' WHERE %2 AND "
               "fold = '%3';")
        .arg(text, QLatin1String(kEvents), QLatin1String(fold));
}

// Where the check finds the chain broken after sql ran on the store.
std::optional<ChainBreak> brokenAfter(const StoreFixture& store, const QString& sql) {
    const QString failed = sqlite3(store, sql);
    if (!failed.isEmpty()) {
        qWarning("%s", qPrintable(failed));
        return ChainBreak{-1, {}, ChainFault::Changed};
    }
    return checkHistory();
}

// Each kind of the log's other entries made once, after a book opened (1)
// and a run of its sheets 1-4 (2): a minute placed on sheets 1-2 (3), sheet 3
// spoiled (4), the minute's signatories saved (5), the book closed (6) and a
// signature recorded (7).
void logEveryKind() {
    const QString company = QStringLiteral("Sol, Lda");
    const QString name = QStringLiteral("A C T A S");
    Book book;
    book.company = company;
    book.name = name;
    book.body = QStringLiteral("Assembleia geral");
    book.opened = QDate(2026, 11, 2);
    book.sheetsPlanned = 50;
    openBook(book);
    recordRun({company, name, QDateTime(QDate(2026, 11, 3), QTime(10, 0)), 1, 4, 4,
               RunEnding::Whole, QString(), 4});
    PlacedMinute minute{company,
                        name,
                        1,
                        QDateTime(QDate(2026, 11, 4), QTime(10, 0)),
                        QStringLiteral("ata1.pdf"),
                        1,
                        2,
                        QString(64, QLatin1Char('b')),
                        QByteArray("%PDF-1.4"),
                        RestLine::None};
    recordMinute(minute);
    recordSpoiledSheet({company, name, 1, 3, QStringLiteral("Encravou"), QStringLiteral("Ana"),
                        QDateTime(QDate(2026, 11, 4), QTime(11, 0)), false});
    saveSignatures(company, name, 1, 1,
                   {MeetingKind::None,
                    {{QStringLiteral("Ana Sousa"), MemberRole::Outro, QDate(2026, 11, 4)}}});
    closeBook(company, name, QDate(2026, 11, 5), QString());
    recordSignatureOn('a');
}

}  // namespace

class HistoryChainTest : public QObject {
    Q_OBJECT
  private slots:
    // The form is each field's length in UTF-8 bytes, a colon and the
    // field, the previous hash first: fields that run into each other hash
    // apart, and text beyond Latin-1 counts its bytes.
    void theFormTellsFieldsApart() {
        QCOMPARE(historyForm(QString(), {QStringLiteral("ab"), QStringLiteral("c")}),
                 QByteArray("0:2:ab1:c"));
        QCOMPARE(historyForm(QStringLiteral("f0"), {QStringLiteral("€")}),
                 QByteArray("2:f03:\xe2\x82\xac"));
        QVERIFY(historyHash(QString(), {QStringLiteral("ab"), QStringLiteral("c")}) !=
                historyHash(QString(), {QStringLiteral("a"), QStringLiteral("bc")}));
    }

    // Runs and corrections logged on the desk's own store make one chain,
    // which the check finds whole.
    void anIntactLogIsWhole() {
        StoreFixture store;
        QCOMPARE(checkHistory(), std::nullopt);
        logThreeRuns();
        correctLastPage(QStringLiteral("Sol, Lda"), QStringLiteral("Livro de Actas"), 4);
        QCOMPARE(checkHistory(), std::nullopt);
        QCOMPARE(readRuns(QStringLiteral("Sol, Lda"), QStringLiteral("Livro de Actas")).size(), 4);
    }

    // The log changed with sqlite3 behind the program's back: the check
    // names the first entry at which the chain breaks, and why.
    void aChangeMadeWithSqlite3IsFound_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("entry");
        QTest::addColumn<ChainFault>("fault");
        QTest::addColumn<int>("day");
        QTest::newRow("a field edited")
            << QStringLiteral("UPDATE vals SET data = X'09000000' WHERE %1 AND fold = 'ultima1';")
                   .arg(QLatin1String(kLog))
            << qint64(2) << ChainFault::Changed << 3;
        QTest::newRow("an entry deleted, the rest moved up")
            << QStringLiteral("DELETE FROM vals WHERE %1 AND fold GLOB '*[a-z]1';")
                       .arg(QLatin1String(kLog)) +
                   renamed(2, 1) + countSetTo(2)
            << qint64(2) << ChainFault::NotFollowing << 5;
        QTest::newRow("two entries swapped") << renamed(0, 9) + renamed(1, 0) + renamed(9, 1)
                                             << qint64(1) << ChainFault::NotFollowing << 3;
        QTest::newRow("a forged entry put after the last")
            << QStringLiteral(
                   "INSERT INTO vals SELECT key, substr(fold, 1, length(fold) - 1) || "
                   "'3', substr(name, 1, length(name) - 1) || '3', type, data FROM "
                   "vals WHERE %1 AND fold GLOB '*[a-z]2';")
                       .arg(QLatin1String(kLog)) +
                   countSetTo(4)
            << qint64(4) << ChainFault::NotFollowing << 5;
        QTest::newRow("the last entry's hash made up")
            << QStringLiteral(
                   "UPDATE vals SET data = CAST('%2' AS BLOB) || X'00' WHERE %1 AND "
                   "fold = 'hash2';")
                   .arg(QLatin1String(kLog), QString(64, QLatin1Char('a')))
            << qint64(3) << ChainFault::Changed << 5;
    }
    void aChangeMadeWithSqlite3IsFound() {
        QFETCH(QString, sql);
        QFETCH(qint64, entry);
        QFETCH(ChainFault, fault);
        QFETCH(int, day);
        StoreFixture store;
        logThreeRuns();
        QCOMPARE(checkHistory(), std::nullopt);
        const QString failed = sqlite3(store, sql);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const std::optional<ChainBreak> broken = checkHistory();
        QVERIFY(broken.has_value());
        QCOMPARE(broken->number, entry);
        QCOMPARE(broken->fault, fault);
        QCOMPARE(broken->when.date(), QDate(2026, 11, day));
    }

    // A log kept before the chain is chained from its first entry as it is
    // next appended to: whole then, and a later change to one of its old
    // entries is found.
    void aLogKeptBeforeTheChainIsChainedFromTheFirst() {
        StoreFixture store;
        logThreeRuns();
        const QString failed = sqlite3(
            store, QStringLiteral("DELETE FROM vals WHERE %1 AND (fold GLOB 'anterior*' OR fold "
                                  "GLOB 'hash*' OR fold GLOB 'quem*' OR fold GLOB 'quando*' OR "
                                  "fold = 'encadeado');")
                       .arg(QLatin1String(kLog)));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        recordRun(runOf(7, 8));
        QCOMPARE(checkHistory(), std::nullopt);
        QCOMPARE(sqlite3(store, QStringLiteral("UPDATE vals SET data = X'02000000' WHERE %1 AND "
                                               "fold = 'primeira0';")
                                    .arg(QLatin1String(kLog))),
                 QString());
        const std::optional<ChainBreak> broken = checkHistory();
        QVERIFY(broken.has_value());
        QCOMPARE(broken->number, qint64(1));
        QCOMPARE(broken->fault, ChainFault::Changed);
    }

    // The desk's other entries, each kind, go in the runs' chain, in the
    // order made: the chain is whole, and a field of each changed with
    // sqlite3 is found at its place in the whole log.
    void eachKindOfEntryIsChained_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a book opened") << QStringLiteral("livro aberto");
        QTest::newRow("a minute placed") << QStringLiteral("ata");
        QTest::newRow("a sheet spoiled") << QStringLiteral("folha inutilizada");
        QTest::newRow("a minute's signatories saved") << QStringLiteral("assinaturas");
        QTest::newRow("a book closed") << QStringLiteral("livro encerrado");
        QTest::newRow("a signature recorded") << QStringLiteral("assinatura registada");
    }
    void eachKindOfEntryIsChained() {
        QFETCH(QString, kind);
        StoreFixture store;
        try {
            logEveryKind();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(checkHistory(), std::nullopt);
        const QStringList kinds{QStringLiteral("livro aberto"),
                                QString(),
                                QStringLiteral("ata"),
                                QStringLiteral("folha inutilizada"),
                                QStringLiteral("assinaturas"),
                                QStringLiteral("livro encerrado"),
                                QStringLiteral("assinatura registada")};
        const QString failed = sqlite3(
            store, QStringLiteral("UPDATE vals SET data = CAST('x' AS BLOB) || X'00' WHERE %1 AND "
                                  "fold = (SELECT 'campo' || substr(t.fold, 5) || '_0' FROM vals t "
                                  "WHERE %1 AND t.fold GLOB 'tipo*' AND CAST(t.data AS TEXT) "
                                  "GLOB '%2*');")
                       .arg(QLatin1String(kEvents), kind));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const std::optional<ChainBreak> broken = checkHistory();
        QVERIFY(broken.has_value());
        QCOMPARE(broken->number, qint64(kinds.indexOf(kind) + 1));
        QCOMPARE(broken->fault, ChainFault::Changed);
        QVERIFY(broken->when.isValid());
    }

    // The log's other entries changed with sqlite3: the check names the first
    // entry of the whole log at which the chain breaks, and why.
    void aChangeToAnotherEntryIsFound_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("entry");
        QTest::addColumn<ChainFault>("fault");
        QTest::newRow("a field edited") << eventTextSet("campo1_1", QStringLiteral("Rui Costa"))
                                        << qint64(4) << ChainFault::Changed;
        QTest::newRow("an entry deleted, the rest moved up")
            << QStringLiteral(
                   "DELETE FROM vals WHERE %1 AND (fold GLOB '*[a-z]1' OR fold GLOB "
                   "'campo1_*');")
                       .arg(QLatin1String(kEvents)) +
                   eventRenamed(2, 1) + eventCountSetTo(2)
            << qint64(4) << ChainFault::NotFollowing;
        QTest::newRow("two entries swapped")
            << eventRenamed(1, 9) + eventRenamed(2, 1) + eventRenamed(9, 2) << qint64(4)
            << ChainFault::NotFollowing;
        QTest::newRow("an entry moved before the run it followed")
            << QStringLiteral("UPDATE vals SET data = X'00000000' WHERE %1 AND fold = 'posicao0';")
                   .arg(QLatin1String(kEvents))
            << qint64(1) << ChainFault::NotFollowing;
        QTest::newRow("a forged entry put after the last")
            << QStringLiteral(
                   "INSERT INTO vals SELECT key, substr(fold, 1, length(fold) - 1) || "
                   "'3', substr(name, 1, length(name) - 1) || '3', type, data FROM "
                   "vals WHERE %1 AND fold GLOB '*[a-z]2';"
                   "INSERT INTO vals SELECT key, 'campo3_' || substr(fold, 8), "
                   "'Campo3_' || substr(name, 8), type, data FROM vals WHERE %1 AND "
                   "fold GLOB 'campo2_*';")
                       .arg(QLatin1String(kEvents)) +
                   eventCountSetTo(4)
            << qint64(6) << ChainFault::NotFollowing;
        QTest::newRow("the last entry's hash made up")
            << eventTextSet("hash2", QString(64, QLatin1Char('a'))) << qint64(5)
            << ChainFault::Changed;
        QTest::newRow("the run after an entry changed")
            << QStringLiteral("UPDATE vals SET data = X'09000000' WHERE %1 AND fold = 'ultima1';")
                   .arg(QLatin1String(kLog))
            << qint64(3) << ChainFault::Changed;
    }
    void aChangeToAnotherEntryIsFound() {
        QFETCH(QString, sql);
        QFETCH(qint64, entry);
        QFETCH(ChainFault, fault);
        StoreFixture store;
        logRunsAndSignatures();
        QCOMPARE(checkHistory(), std::nullopt);
        const std::optional<ChainBreak> broken = brokenAfter(store, sql);
        QVERIFY(broken.has_value());
        QCOMPARE(broken->number, entry);
        QCOMPARE(broken->fault, fault);
        QVERIFY(broken->when.isValid());
    }

    // A log of other entries and no run yet is checked too.
    void otherEntriesWithoutARunAreChecked() {
        StoreFixture store;
        recordSignatureOn('a');
        recordSignatureOn('c');
        QCOMPARE(checkHistory(), std::nullopt);
        const std::optional<ChainBreak> broken =
            brokenAfter(store, eventTextSet("campo1_1", QStringLiteral("Rui Costa")));
        QVERIFY(broken.has_value());
        QCOMPARE(broken->number, qint64(2));
        QCOMPARE(broken->fault, ChainFault::Changed);
    }

    // A company saved under a corrected spelling (its taxpayer number the
    // same) keeps its runs as they were logged: the chain stays whole, the
    // runs read under the new spelling, and a company later given the old
    // name takes none of them.
    void aCorrectedSpellingKeepsTheChainWhole() {
        StoreFixture store;
        const QString before = QStringLiteral("Tipografia Ribeira Lda");
        const QString after = QStringLiteral("Tipografia Ribeira, Lda");
        const QString book = runOf(1, 2).book;
        const auto runBy = [](const QString& company, int first, int last) {
            PrintedRun run = runOf(first, last);
            run.company = company;
            return run;
        };
        saveCompany({before, QString(), QStringLiteral("503004219"), QString()});
        recordRun(runBy(before, 1, 2));
        recordRun(runBy(before, 3, 5));
        saveCompany({after, QString(), QStringLiteral("503004219"), QString()});
        QCOMPARE(checkHistory(), std::nullopt);
        QCOMPARE(readRuns(after, book).size(), 2);
        QVERIFY(readRuns(before, book).isEmpty());
        QCOMPARE(readLastPage(after, book), std::optional<int>(5));

        saveCompany({before, QString(), QString(), QString()});
        recordRun(runBy(before, 1, 1));
        QCOMPARE(readRuns(before, book).size(), 1);
        QCOMPARE(readRuns(after, book).size(), 2);
        QCOMPARE(checkHistory(), std::nullopt);
    }

    // A store whose log holds runs alone, chained or kept before the chain:
    // its first other entry follows the last run, from the first run on.
    void runsKeptBeforeOtherEntriesAreChainedFromTheFirst_data() {
        QTest::addColumn<bool>("chained");
        QTest::newRow("runs chained") << true;
        QTest::newRow("runs kept before the chain") << false;
    }
    void runsKeptBeforeOtherEntriesAreChainedFromTheFirst() {
        QFETCH(bool, chained);
        StoreFixture store;
        logThreeRuns();
        if (!chained) {
            QCOMPARE(sqlite3(store, QStringLiteral(
                                        "DELETE FROM vals WHERE %1 AND (fold GLOB 'anterior*' OR "
                                        "fold GLOB 'hash*' OR fold GLOB 'quem*' OR fold GLOB "
                                        "'quando*' OR fold = 'encadeado');")
                                        .arg(QLatin1String(kLog))),
                     QString());
        }
        recordSignatureOn('a');
        QCOMPARE(checkHistory(), std::nullopt);
        std::optional<ChainBreak> broken =
            brokenAfter(store, eventTextSet("anterior0", QString(64, QLatin1Char('0'))));
        QVERIFY(broken.has_value());
        QCOMPARE(broken->number, qint64(4));
        QCOMPARE(broken->fault, ChainFault::NotFollowing);
    }
};

QTEST_GUILESS_MAIN(HistoryChainTest)
#include "HistoryChainTest.moc"
