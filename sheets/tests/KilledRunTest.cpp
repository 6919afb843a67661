#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <csignal>
#include <memory>

#include "frame/tests/support/ModalDriver.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/Companies.h"
#include "settings/Reservations.h"
#include "settings/StoreFile.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/NumberedRun.h"
#include "sheets/SheetsTexts.h"
#include "sheets/WindowQuestions.h"
#include "sheets/tests/support/ListPrinter.h"

using frame::test::answeringBox;
using frame::test::answeringNumber;
using frame::test::ModalDriver;

namespace {

const QString kSol = QStringLiteral("Sol Nascente, Lda");
const QString kActas = QStringLiteral("A C T A S");

// A desk of its own, or a desk of an office (its store pointing at a server
// of the test's own): where its register keeps the run's reservation.
class Desk {
  public:
    explicit Desk(bool inTheOffice) {
        if (inTheOffice) {
            office_ = std::make_unique<office::test::OfficeFixture>();
        } else {
            store_ = std::make_unique<settings::test::StoreFixture>();
        }
    }
    bool ok() const { return office_ == nullptr || office_->ok(); }
    QString error() const { return office_ != nullptr ? office_->error() : QString(); }
    // The desk's name, as the question about a left run tells it.
    QString name() const { return office::deskName(); }
    // Whether the register holds the run's sheets 9 to 208 reserved.
    bool holdsReservation() {
        if (office_ == nullptr) {
            return store_->dump().contains(QStringLiteral("\\Reservas|"));
        }
        QString out;
        office_->server().psql(QStringLiteral("SELECT count(*) FROM ortavel.numeracao WHERE "
                                              "reserva IS NOT NULL AND reserva_primeira = 9 "
                                              "AND reserva_ultima = 208"),
                               QLatin1String(office::test::OfficeFixture::kDatabase), &out);
        return out.trimmed() == QLatin1String("1");
    }

  private:
    std::unique_ptr<settings::test::StoreFixture> store_;
    std::unique_ptr<office::test::OfficeFixture> office_;
};

// The desk's program printing sheets 9 to 208 of the book, ended by signal
// once it has drawn sheet 12. Whether the register held the run's
// reservation as its first sheet was drawn, and whether the run was taken
// for one left while it printed.
std::unique_ptr<QProcess> killedDuringItsRun(Desk& store, int signal,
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
            *reservedBeforeFirstSheet = store.holdsReservation();
        }
    }
    *aliveRunSeenAsLeft = !office::theRegister().readLeftReservations().isEmpty();
    ::kill(static_cast<pid_t>(desk->processId()), signal);
    desk->waitForFinished(10000);
    return desk;
}

}  // namespace

// A numbered run killed on a desk, of its own or of an office: its sheets
// were reserved in the register's store (the desk's, or the office's
// database) before the first printed, so the next start, or the next use of
// the book, asks which of them came out, as for a run another desk of an
// office left.
class KilledRunTest : public QObject {
    Q_OBJECT

  private slots:
    void aKilledRunIsAskedAbout_data();
    void aKilledRunIsAskedAbout();
    void aTerminatedRunEndsBetweenSheetsRecorded_data();
    void aTerminatedRunEndsBetweenSheetsRecorded();
};

void KilledRunTest::aKilledRunIsAskedAbout_data() {
    QTest::addColumn<bool>("inTheOffice");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("atStart");
    for (const bool inTheOffice : {false, true}) {
        const char* where = inTheOffice ? "office" : "desk";
        QTest::addRow("%s, SIGKILL, the next start", where) << inTheOffice << int(SIGKILL) << true;
        QTest::addRow("%s, SIGKILL, the book's next use", where)
            << inTheOffice << int(SIGKILL) << false;
    }
}

void KilledRunTest::aKilledRunIsAskedAbout() {
    QFETCH(bool, inTheOffice);
    QFETCH(int, signal);
    QFETCH(bool, atStart);
    Desk store(inTheOffice);
    QVERIFY2(store.ok(), qPrintable(store.error()));
    QCOMPARE(office::enabled(), inTheOffice);
    printing::test::TestScheduler scheduler;
    office::theRegister().correctLastPage(kSol, kActas, 8);

    bool reservedBeforeFirstSheet = false;
    bool aliveRunSeenAsLeft = true;
    const std::unique_ptr<QProcess> desk =
        killedDuringItsRun(store, signal, &reservedBeforeFirstSheet, &aliveRunSeenAsLeft);
    QVERIFY2(desk->state() == QProcess::NotRunning && desk->exitStatus() == QProcess::CrashExit,
             desk->readAllStandardError().constData());
    QVERIFY(reservedBeforeFirstSheet);
    QVERIFY(!aliveRunSeenAsLeft);  // a run still printing is no run left
    QVERIFY(scheduler.documentsReceived() >= 2);
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(8));

    const QList<settings::Reservation> left = office::theRegister().readLeftReservations();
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
                                  .arg(store.name())),
             qPrintable(asked));
    QVERIFY(office::theRegister().readLeftReservations().isEmpty());
    // The log: the record set to 8, then the left run as settled.
    const QList<settings::PrintedRun> runs = office::theRegister().readRuns(kSol, kActas);
    QVERIFY(runs.size() >= 2);
    QCOMPARE(runs[0].ending, settings::RunEnding::Corrected);
    QCOMPARE(runs[1].first, 9);
    QCOMPARE(runs[1].last, 208);
    QCOMPARE(runs[1].recorded, lastGood);
    QVERIFY(runs[1].confirmed);
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas),
             std::optional<int>(atStart ? lastGood : lastGood + 2));
    // Nothing of the run is left beside the store.
    const QDir folder = QFileInfo(settings::StoreFile::defaultPath()).dir();
    QCOMPARE(folder.entryList({QStringLiteral("run-*")}, QDir::Files), QStringList());
}

void KilledRunTest::aTerminatedRunEndsBetweenSheetsRecorded_data() {
    QTest::addColumn<bool>("inTheOffice");
    QTest::newRow("desk") << false;
    QTest::newRow("office") << true;
}

// SIGTERM (a logout) during a numbered run: the run stops between two
// sheets, and the program ends once it has recorded them, asking no one:
// every sheet the print system took is in the record and the log, none
// after it went, and its reservation was kept until that record cleared it.
void KilledRunTest::aTerminatedRunEndsBetweenSheetsRecorded() {
    QFETCH(bool, inTheOffice);
    Desk store(inTheOffice);
    QVERIFY2(store.ok(), qPrintable(store.error()));
    printing::test::TestScheduler scheduler;
    office::theRegister().correctLastPage(kSol, kActas, 8);

    bool reservedBeforeFirstSheet = false;
    bool aliveRunSeenAsLeft = true;
    const std::unique_ptr<QProcess> desk =
        killedDuringItsRun(store, SIGTERM, &reservedBeforeFirstSheet, &aliveRunSeenAsLeft);
    const QByteArray said = desk->readAllStandardError();
    QVERIFY2(desk->state() == QProcess::NotRunning, said.constData());
    QVERIFY(reservedBeforeFirstSheet);
    QVERIFY(!aliveRunSeenAsLeft);

    const QList<settings::PrintedRun> runs = office::theRegister().readRuns(kSol, kActas);
    QCOMPARE(runs.size(), 2);  // the record set to 8, then the run
    const settings::PrintedRun& run = runs[1];
    QCOMPARE(run.ending, settings::RunEnding::Closed);
    QCOMPARE(run.failure, QString::fromUtf8(sheets::texts::kEndedFromOutside));
    QCOMPARE(run.first, 9);
    QCOMPARE(run.last, 208);
    QVERIFY2(run.sent >= 4 && run.sent < 200, qPrintable(QString::number(run.sent)));
    QCOMPARE(run.recorded, 8 + run.sent);
    QVERIFY(!run.confirmed);  // no one was asked
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(8 + run.sent));
    // Each sheet taken reached the scheduler, and none after them.
    QTRY_COMPARE(scheduler.documentsReceived(), run.sent);
    QTest::qWait(300);
    QCOMPARE(scheduler.documentsReceived(), run.sent);
    // Recorded, the run is no run left.
    QVERIFY(office::theRegister().readLeftReservations().isEmpty());
    const QDir folder = QFileInfo(settings::StoreFile::defaultPath()).dir();
    QCOMPARE(folder.entryList({QStringLiteral("run-*")}, QDir::Files), QStringList());
}

QTEST_MAIN(KilledRunTest)
#include "KilledRunTest.moc"
