#include <QProcess>
#include <QTest>

#include "settings/Companies.h"
#include "settings/HistoryChain.h"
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
};

QTEST_GUILESS_MAIN(HistoryChainTest)
#include "HistoryChainTest.moc"
