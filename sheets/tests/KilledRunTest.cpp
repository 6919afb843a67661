#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <csignal>
#include <memory>

#include "frame/tests/support/ModalDriver.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/Companies.h"
#include "settings/Reservations.h"
#include "settings/StoreFile.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/NumberedRun.h"
#include "sheets/WindowQuestions.h"
#include "sheets/tests/support/ListPrinter.h"

using frame::test::answeringBox;
using frame::test::answeringNumber;
using frame::test::ModalDriver;

namespace {

const QString kSol = QStringLiteral("Sol Nascente, Lda");
const QString kActas = QStringLiteral("A C T A S");

// The desk's program printing sheets 9 to 208 of the book, ended by signal
// once it has drawn sheet 12. Whether the store held the run's reservation
// as its first sheet was drawn, and whether the run was taken for one left
// while it printed.
std::unique_ptr<QProcess> killedDuringItsRun(settings::test::StoreFixture& store, int signal,
                                             bool* reservedBeforeFirstSheet,
                                             bool* aliveRunSeenAsLeft) {
    auto desk = std::make_unique<QProcess>();
    desk->start(QStringLiteral(NUMBERED_DESK), {kSol, kActas, "9", "200"});
    QByteArray said;
    bool firstSheetDrawn = false;
    while (!said.contains("sheet 12\n")) {
        if (!desk->waitForReadyRead(30000)) {
            return desk;
        }
        said += desk->readAllStandardOutput();
        if (!firstSheetDrawn && said.contains("sheet 9\n")) {
            firstSheetDrawn = true;
            *reservedBeforeFirstSheet = store.dump().contains(QStringLiteral("\\Reservas|"));
        }
    }
    *aliveRunSeenAsLeft = !settings::readLeftReservations().isEmpty();
    ::kill(static_cast<pid_t>(desk->processId()), signal);
    desk->waitForFinished(10000);
    return desk;
}

}  // namespace

// A numbered run killed on a desk of its own: its sheets were reserved in
// the desk's store before the first printed, so the next start, or the next
// use of the book, asks which of them came out, as for a run another desk
// of an office left.
class KilledRunTest : public QObject {
    Q_OBJECT

  private slots:
    void aKilledRunIsAskedAbout_data();
    void aKilledRunIsAskedAbout();
};

void KilledRunTest::aKilledRunIsAskedAbout_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("atStart");
    QTest::newRow("SIGKILL, the next start") << int(SIGKILL) << true;
    QTest::newRow("SIGKILL, the book's next use") << int(SIGKILL) << false;
    QTest::newRow("SIGTERM, the next start") << int(SIGTERM) << true;
    QTest::newRow("SIGTERM, the book's next use") << int(SIGTERM) << false;
}

void KilledRunTest::aKilledRunIsAskedAbout() {
    QFETCH(int, signal);
    QFETCH(bool, atStart);
    settings::test::StoreFixture store;
    printing::test::TestScheduler scheduler;
    settings::writeLastPage(kSol, kActas, 8);

    bool reservedBeforeFirstSheet = false;
    bool aliveRunSeenAsLeft = true;
    const std::unique_ptr<QProcess> desk =
        killedDuringItsRun(store, signal, &reservedBeforeFirstSheet, &aliveRunSeenAsLeft);
    QVERIFY2(desk->state() == QProcess::NotRunning && desk->exitStatus() == QProcess::CrashExit,
             desk->readAllStandardError().constData());
    QVERIFY(reservedBeforeFirstSheet);
    QVERIFY(!aliveRunSeenAsLeft);  // a run still printing is no run left
    QVERIFY(scheduler.documentsReceived() >= 2);
    QCOMPARE(settings::readLastPage(kSol, kActas), std::optional<int>(8));

    const QList<settings::Reservation> left = settings::readLeftReservations();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].first, 9);
    QCOMPARE(left[0].last, 208);

    // The sheets that came out: those the scheduler has, from 9.
    const int lastGood = 8 + scheduler.documentsReceived();
    ModalDriver driver;
    QString asked;
    driver.expect(answeringNumber(lastGood, &asked));
    sheets::WindowQuestions questions(nullptr);
    if (atStart) {
        sheets::settleLeftRuns(questions);
    } else {
        // Set to start on sheet 9 again: asked about the left run, then
        // whether to start after the record it leaves ("Sim").
        QString second;
        driver.expect(answeringBox(QMessageBox::Yes, &second));
        sheets::test::ListPrinter printer;
        sheets::NumberedRun run(printer, questions);
        const sheets::RunOutcome next =
            run.print({kSol, kActas, 9, 0, sheets::RunPlan::OnRecordAhead::Ask}, [&](int from) {
                printer.first = from;
                return std::optional<sheets::SheetRun>(sheets::SheetRun{{}, 2, {}});
            });
        QVERIFY2(second.contains(QStringLiteral("já vai na folha %1").arg(lastGood)),
                 qPrintable(second));
        QCOMPARE(next.first, lastGood + 1);
        QCOMPARE(printer.printed, QList<int>({lastGood + 1, lastGood + 2}));
    }
    QCOMPARE(driver.pending(), 0);
    QVERIFY2(asked.startsWith(QStringLiteral("O posto %1 começou a imprimir as folhas 9 a 208 "
                                             "deste livro em ")
                                  .arg(QSysInfo::machineHostName())),
             qPrintable(asked));
    QVERIFY(settings::readLeftReservations().isEmpty());
    const QList<settings::PrintedRun> runs = settings::readRuns(kSol, kActas);
    QVERIFY(!runs.isEmpty());
    QCOMPARE(runs[0].first, 9);
    QCOMPARE(runs[0].last, 208);
    QCOMPARE(runs[0].recorded, lastGood);
    QVERIFY(runs[0].confirmed);
    QCOMPARE(settings::readLastPage(kSol, kActas),
             std::optional<int>(atStart ? lastGood : lastGood + 2));
    // Nothing of the run is left beside the store.
    const QDir folder = QFileInfo(settings::StoreFile::defaultPath()).dir();
    QCOMPARE(folder.entryList({QStringLiteral("run-*")}, QDir::Files), QStringList());
}

QTEST_MAIN(KilledRunTest)
#include "KilledRunTest.moc"
