/*
 * Checks that the sheets of one shared book are numbered without gaps or repeats when several
 * desks, a killed desk, a foreign connection or a server restart come between. The other desks are
 * separate OFFICE_DESK processes, while the test process itself acts as desk Posto A, taking the
 * book through BookHold and reading the outcome from the register. A started desk reports its
 * planned first and last sheet on standard output and leaves the numbers it printed in a file.
 * Tests that need a desk to hold the book first wait for that report, and only then compete for
 * the book, kill the desk or try a correction.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>

#include "office/BookHold.h"
#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/Schema.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"

using office::BookHold;
using office::test::OfficeFixture;

namespace {

// Mixed case and unpadded, so a test can ask for the same book in another spelling and still
// expect to meet the same hold.
const QString kCompany = QStringLiteral("Tipografia Ribeira, Lda");
const QString kBook = QStringLiteral("ACTAS");

// Every number printed, in the order of the files' lines.
QList<int> printedIn(const QStringList& paths) {
    QList<int> pages;
    for (const QString& path : paths) {
        QFile file(path);
        // A file that is not there yet adds no pages, which lets a caller poll a desk's output
        // before the desk has created it.
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                // Splitting text that ends in a newline gives an empty last piece; without this
                // check it would count as a sheet numbered 0.
                if (!line.isEmpty()) {
                    pages << line.toInt();
                }
            }
        }
    }
    return pages;
}

// QProcess can be neither copied nor moved, so it sits behind a pointer; that lets a Desk be
// returned by value and kept in a vector. Destroying the Desk kills a process still running, so a
// test that fails early leaves none behind.
struct Desk {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString output;
};

// Returns without waiting for the process to start, so several desks can run side by side. A
// program that cannot be started shows up later, when runStarted gives {0, 0} or waitForFinished
// gives false.
Desk startDesk(OfficeFixture& office, const QString& name, const QStringList& arguments,
               const QString& output) {
    Desk desk;
    desk.output = output;
    desk.process->setProcessEnvironment(office.deskEnvironment(name));
    desk.process->start(QStringLiteral(OFFICE_DESK), arguments);
    return desk;
}

// The run a desk planned, as it said so: first and last sheet.
std::pair<int, int> runStarted(QProcess& desk) {
    // Output may arrive in pieces, so it waits until a whole line is there. The 30 seconds apply
    // to each wait for more data, not to the whole loop.
    while (!desk.canReadLine()) {
        if (!desk.waitForReadyRead(30000)) {
            return {0, 0};
        }
    }
    const QList<QByteArray> words = desk.readLine().trimmed().split(' ');
    // A line without exactly three words gives {0, 0}, as a timeout does. Sheets count from 1, so
    // a caller comparing with a real run fails on it.
    return words.size() == 3 ? std::pair{words[1].toInt(), words[2].toInt()} : std::pair{0, 0};
}

// Retries because the server can take a moment to free a book after the desk holding it has exited
// or lost its connection. Gives null when the book is still held after about five seconds.
std::unique_ptr<BookHold> takeSoon(office::Holder* holder = nullptr) {
    QElapsedTimer waited;
    waited.start();
    std::unique_ptr<BookHold> hold;
    // The take comes before the look at the clock, so there is at least one attempt.
    while (!(hold = BookHold::take(kCompany, kBook, holder)) && waited.elapsed() < 5000) {
        QTest::qWait(20);
    }
    return hold;
}

}  // namespace

// Each test builds its own OfficeFixture, so numbering starts at sheet 1 and the tests do not
// depend on their order. The fixture is declared before the holds and desks, which are therefore
// destroyed while its server still exists.
class NumberingTest : public QObject {
    Q_OBJECT

  private slots:
    void eightDesksNumberEverySheetOnce();
    void aDeskHoldingTheBookIsNamed();
    void aBookThisDeskHoldsIsNotTakenTwice();
    void aBookHeldByAConnectionNoDeskMadeIsToldAsSuch_data();
    void aBookHeldByAConnectionNoDeskMadeIsToldAsSuch();
    void aKilledDeskLeavesOnlyWhatItConfirmed();
    void aServerRestartEndsTheRunAndNumbersNothingTwice();
    void correctingWaitsForTheBookToBeFree();
};

// psql, as role (with the password file the desk uses), holding the book's
// lock (class, row id) for a while; started once it holds it.
std::unique_ptr<QProcess> holdFromPsql(OfficeFixture& office, const QString& role, int id) {
    // The lock belongs to the psql session, and the sleep keeps that session open for up to 60
    // seconds. The caller keeps the returned process alive for as long as it needs the lock.
    auto psql = std::make_unique<QProcess>();
    psql->start(QStringLiteral("psql"),
                {"-X", "-q", "-h", office.server().socketDir(), "-p",
                 QString::number(office.server().port()), "-U", role, "-d",
                 QLatin1String(OfficeFixture::kDatabase), "-c",
                 QStringLiteral("SELECT pg_advisory_lock(%1, %2); SELECT pg_sleep(60)")
                     .arg(office::kLockClass)
                     .arg(id)});
    QElapsedTimer waited;
    waited.start();
    // For a lock taken with two keys, pg_locks shows the second one, here the row id, as objid.
    // After ten seconds it gives up and returns psql anyway, and the caller's own check that the
    // book is taken then fails.
    while (waited.elapsed() < 10000 &&
           office::connection()
                   .exec("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                         "granted AND objid = $1",
                         {id})
                   .integer(0, 0) == 0) {
        QTest::qWait(20);
    }
    return psql;
}

// Eight desks, fifty runs each of one to six sheets, all on one book.
void NumberingTest::eightDesksNumberEverySheetOnce() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    QTemporaryDir dir;
    std::vector<Desk> desks;
    QStringList outputs;
    for (int d = 0; d < 8; ++d) {
        const QString output = dir.filePath(QStringLiteral("desk-%1.txt").arg(d));
        outputs << output;
        desks.push_back(startDesk(office, QStringLiteral("Posto %1").arg(d),
                                  {"50", "6", QString::number(1000 + d), output, kCompany, kBook},
                                  output));
    }
    // All eight are already running by now, so waiting for them in turn does not put their runs in
    // sequence.
    for (Desk& desk : desks) {
        QVERIFY(desk.process->waitForFinished(240000));
        QVERIFY2(desk.process->exitCode() == 0, desk.process->readAllStandardError().constData());
    }
    QList<int> pages = printedIn(outputs);
    std::sort(pages.begin(), pages.end());
    // 8 desks with 50 runs each make 400 runs, and a run has at least one sheet.
    QVERIFY(pages.size() >= 400);
    // Once sorted, the numbers must be exactly 1 to n. A repeat such as 1, 2, 2, 3 fails at k = 2,
    // where 3 is expected, and a gap such as 1, 2, 4 fails at the same place.
    for (int k = 0; k < pages.size(); ++k) {
        QCOMPARE(pages[k], k + 1);
    }
    QCOMPARE(office::theRegister().readLastPage(kCompany, kBook),
             std::optional<int>(int(pages.size())));
    QCOMPARE(office::theRegister().readRuns(kCompany, kBook).size(), 400);
}

void NumberingTest::aDeskHoldingTheBookIsNamed() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    QTemporaryDir dir;
    Desk other = startDesk(office, QStringLiteral("Posto B"),
                           {"1", "1", "1", dir.filePath("b.txt"), kCompany, kBook, "3000"},
                           dir.filePath("b.txt"));
    // The report proves that Posto B has the book; taking it before this line could succeed and
    // leave nothing to name.
    QCOMPARE(runStarted(*other.process), std::pair(1, 1));
    office::Holder holder;
    // Other case and outer spaces must still mean the same book, while the message below repeats
    // the names as they were typed here.
    QVERIFY(BookHold::take(kCompany.toUpper(), QStringLiteral(" actas "), &holder) == nullptr);
    QCOMPARE(holder.desk, QStringLiteral("Posto B"));
    QVERIFY(qAbs(holder.since.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(holder.message,
             QStringLiteral("O livro  actas  de TIPOGRAFIA RIBEIRA, LDA está a ser impresso "
                            "noutro posto (Posto B) desde %1.")
                 .arg(holder.since.toString(QStringLiteral("HH:mm"))));
    QVERIFY(other.process->waitForFinished(30000));
    const std::unique_ptr<BookHold> hold = takeSoon();
    QVERIFY(hold != nullptr);
    // The one run of one sheet was confirmed: the record stands at 1 and there is no run to
    // settle.
    QCOMPARE(hold->record(), std::optional<int>(1));
    QVERIFY(!hold->leftRun());
}

// A second take of a book this desk prints gets nothing, and gives back
// nothing: the run printing keeps it from the other desks.
void NumberingTest::aBookThisDeskHoldsIsNotTakenTwice() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const std::unique_ptr<BookHold> hold = takeSoon();
    QVERIFY(hold != nullptr);
    office::Holder holder;
    QVERIFY(BookHold::take(kCompany, kBook, &holder) == nullptr);
    QCOMPARE(holder.desk, QStringLiteral("Posto A"));
    QTemporaryDir dir;
    Desk other = startDesk(office, QStringLiteral("Posto B"),
                           {"1", "1", "1", dir.filePath("b.txt"), kCompany, kBook, "0"},
                           dir.filePath("b.txt"));
    // Had the refused take let go of the lock, Posto B could get the book and report its run
    // within this time.
    QVERIFY(!other.process->waitForReadyRead(1500));  // still waiting for the book
    hold->release();
    QCOMPARE(runStarted(*other.process), std::pair(1, 1));
    QVERIFY(other.process->waitForFinished(30000));
}

// A lock on the book taken from psql, by the desks' own role or by the
// server's superuser, after this desk printed the book: told as no desk's
// (not as this desk's, which took it last), with the role, and since when
// it connected where the server lets the desk see that.
void NumberingTest::aBookHeldByAConnectionNoDeskMadeIsToldAsSuch_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("sinceShown");
    // PostgreSQL hides the connection time of another role's session from a role without
    // pg_read_all_stats, so it is expected only when psql logs in with the desks' own role.
    QTest::newRow("the desks' role") << QString::fromLatin1(OfficeFixture::kRole) << true;
    QTest::newRow("the superuser") << QStringLiteral("postgres") << false;
}

void NumberingTest::aBookHeldByAConnectionNoDeskMadeIsToldAsSuch() {
    QFETCH(QString, role);
    QFETCH(bool, sinceShown);
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    std::unique_ptr<BookHold> hold = takeSoon();
    QVERIFY(hold != nullptr);
    // The book must be free before psql asks for the lock, or psql would wait behind this desk.
    // The earlier take also leaves the book's row, whose id is read next.
    hold.reset();
    const int id = office::connection().exec("SELECT id FROM ortavel.numeracao").integer(0, 0);
    const std::unique_ptr<QProcess> psql = holdFromPsql(office, role, id);
    office::Holder holder;
    QVERIFY(BookHold::take(kCompany, kBook, &holder) == nullptr);
    QCOMPARE(holder.desk, QString());
    QCOMPARE(holder.role, role);
    QCOMPARE(holder.since.isValid(), sinceShown);
    const QString told =
        sinceShown ? QStringLiteral(
                         "O livro ACTAS de Tipografia Ribeira, Lda está tomado por uma "
                         "ligação à base de dados do escritório que não é de um posto do "
                         "Ortavel (utilizador «%1», ligado desde %2).")
                         .arg(role, holder.since.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                   : QStringLiteral(
                         "O livro ACTAS de Tipografia Ribeira, Lda está tomado por uma "
                         "ligação à base de dados do escritório que não é de um posto do "
                         "Ortavel (utilizador «%1»).")
                         .arg(role);
    QCOMPARE(holder.message, told);
    if (sinceShown) {
        QVERIFY(qAbs(holder.since.secsTo(QDateTime::currentDateTime())) < 60);
    }
    // Ends the session on the server. Killing only the psql client could leave the server process
    // in pg_sleep, still holding the lock, until the sleep ran out.
    QVERIFY(office.server().psql(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_locks WHERE locktype = "
                       "'advisory' AND objid = %1")
            .arg(id),
        QLatin1String(OfficeFixture::kDatabase)));
    psql->waitForFinished();
    QVERIFY(takeSoon() != nullptr);
}

// Killed in the middle of its run: the server gives the book up at once;
// the record holds nothing of the run, and the next desk settles it.
void NumberingTest::aKilledDeskLeavesOnlyWhatItConfirmed() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    QTemporaryDir dir;
    const QString output = dir.filePath("b.txt");
    Desk other = startDesk(office, QStringLiteral("Posto B"),
                           {"2", "1", "1", output, kCompany, kBook, "0"}, output);
    // Reads only the first of Posto B's two reports. Its two runs of one sheet bring the record to
    // 2, which is why Posto C must start at 3.
    QCOMPARE(runStarted(*other.process), std::pair(1, 1));
    QVERIFY(other.process->waitForFinished(30000));
    Desk killed = startDesk(office, QStringLiteral("Posto C"),
                            {"1", "10", "7", dir.filePath("c.txt"), kCompany, kBook, "200"},
                            dir.filePath("c.txt"));
    const auto [first, last] = runStarted(*killed.process);
    QCOMPARE(first, 3);
    // Waits until at least two sheets are in the file, so the kill falls after printing began and
    // there is something to settle.
    QTRY_VERIFY(printedIn({dir.filePath("c.txt")}).size() >= 2);
    ::kill(static_cast<pid_t>(killed.process->processId()), SIGKILL);
    QVERIFY(killed.process->waitForFinished(10000));

    const std::unique_ptr<BookHold> hold = takeSoon();
    QVERIFY(hold != nullptr);
    QCOMPARE(hold->record(), std::optional<int>(2));
    QVERIFY(hold->leftRun().has_value());
    QCOMPARE(hold->leftRun()->desk, QStringLiteral("Posto C"));
    QCOMPARE(hold->leftRun()->first, 3);
    QCOMPARE(hold->leftRun()->last, last);
    QCOMPARE(office::theRegister().readLastPage(kCompany, kBook), std::optional<int>(2));

    // Counted again after the desk's death, since it may have printed more between the check above
    // and the kill.
    const int printed = static_cast<int>(printedIn({dir.filePath("c.txt")}).size());
    // Takes the last sheet reached, not a count: with sheets 3, 4 and 5 printed it is given 2 + 3
    // = 5, and the record moves to 5.
    hold->settleLeftRun(2 + printed);
    QCOMPARE(hold->record(), std::optional<int>(2 + printed));
    QVERIFY(!hold->leftRun());
    // Needed before the next take, because a book this desk still holds is refused to it as well.
    hold->release();
    const std::unique_ptr<BookHold> next = takeSoon();
    QVERIFY(!next->leftRun());
    QCOMPARE(office::theRegister().readRuns(kCompany, kBook).last().failure,
             QStringLiteral("Impressão não registada pelo posto Posto C"));
}

// The server restarted while this desk prints: the run stops at its next
// sheet. A desk that takes the book before this one records is asked about
// this run's sheets; whatever order the two record in, no number comes
// twice.
void NumberingTest::aServerRestartEndsTheRunAndNumbersNothingTwice() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    std::unique_ptr<BookHold> hold = takeSoon();
    QVERIFY(hold != nullptr);
    settings::PrintedRun run;
    run.company = kCompany;
    run.book = kBook;
    run.when = QDateTime::currentDateTime();
    run.first = 1;
    run.last = 10;
    // Leaves the planned run, sheets 1 to 10, where another desk finds it after the restart; Posto
    // B's start at 11 below depends on it.
    hold->reserve(run);
    QVERIFY(!hold->lost());
    run.sent = 3;
    QVERIFY2(office.server().restart(), qPrintable(office.error()));
    QVERIFY(hold->lost());  // seen at the next sheet, no statement sent
    run.ending = settings::RunEnding::Failed;
    // This desk knows that 3 of its 10 sheets went out, so on its own account the record would be
    // 3. Recording that after Posto B has reached 11 must still give 11.
    run.recorded = 3;

    QTemporaryDir dir;
    const QString output = dir.filePath("b.txt");
    Desk other = startDesk(office, QStringLiteral("Posto B"),
                           {"1", "1", "1", output, kCompany, kBook, "0"}, output);
    // Not knowing how far this run went, the other desk counts all of it.
    QCOMPARE(runStarted(*other.process), std::pair(11, 11));
    QVERIFY(other.process->waitForFinished(30000));
    QCOMPARE(other.process->exitCode(), 0);

    // This desk reconnects by itself to record: the record never goes back.
    QCOMPARE(office::theRegister().recordRun(run), std::optional<int>(11));
    hold->release();
    const std::unique_ptr<BookHold> next = takeSoon();
    QCOMPARE(next->record(), std::optional<int>(11));
    QVERIFY(!next->leftRun());
}

void NumberingTest::correctingWaitsForTheBookToBeFree() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    QTemporaryDir dir;
    Desk other = startDesk(office, QStringLiteral("Posto B"),
                           {"1", "1", "1", dir.filePath("b.txt"), kCompany, kBook, "3000"},
                           dir.filePath("b.txt"));
    QCOMPARE(runStarted(*other.process), std::pair(1, 1));
    try {
        office::theRegister().correctLastPage(kCompany, kBook, 40);
        // QFAIL returns from the test and throws no EOffice, so the catch below sees only the
        // refusal itself.
        QFAIL("corrected a book another desk prints");
    } catch (const office::EOffice& e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("(Posto B)")));
    }
    QVERIFY(other.process->waitForFinished(30000));
    // The same correction goes through once Posto B has finished, so what stopped it before was
    // the hold and not the value 40.
    office::theRegister().correctLastPage(kCompany, kBook, 40);
    QCOMPARE(office::theRegister().readLastPage(kCompany, kBook), std::optional<int>(40));
}

// Runs the tests under a QCoreApplication, which provides the event loop for qWait and QProcess
// without needing a display.
QTEST_GUILESS_MAIN(NumberingTest)
#include "NumberingTest.moc"
