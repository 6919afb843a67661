#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "office/BookHold.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "sheets/NumberedRun.h"
#include "sheets/RunPrinter.h"
#include "sheets/tests/support/ListPrinter.h"

using office::test::OfficeFixture;

namespace {

const QString kSol = QStringLiteral("Sol Nascente, Lda");
const QString kActas = QStringLiteral("A C T A S");

// The user's answers, as each test gives them; a question no test expects
// fails the run.
class Answers : public sheets::RunQuestions {
  public:
    std::function<std::optional<int>(const office::LeftRun&)> leftRun;
    std::function<Start(int record)> afterRecord;
    std::function<std::optional<int>(const sheets::RunResult&, int)> lastGood;
    QStringList told;

    std::unique_ptr<office::BookHold> waitForBook(const QString&, const QString&,
                                                  const QString& why, bool) override {
        throw std::runtime_error("asked to wait for the book: " + why.toStdString());
    }
    std::optional<int> lastGoodOfLeftRun(const office::LeftRun& left) override {
        if (!leftRun) {
            throw std::runtime_error("asked about a left run");
        }
        return leftRun(left);
    }
    Start startAfterRecord(const QString&, const QString&, int record) override {
        if (!afterRecord) {
            throw std::runtime_error("asked whether to start after the record");
        }
        return afterRecord(record);
    }
    std::optional<int> lastGoodSheet(const sheets::RunResult& result, int firstPage) override {
        if (!lastGood) {
            throw std::runtime_error("asked for the last sheet good");
        }
        return lastGood(result, firstPage);
    }
    void tellRunEnd(const sheets::RunResult& result) override {
        told << sheets::runEndMessage(result);
    }
    void tellRecordPending(const QString& why) override { told << why; }
    bool retryPendingRecord(const QString&) override { return false; }
};

// A window's numbered run, its sheets drawn from the first one the run
// settles on.
struct Window {
    sheets::test::ListPrinter printer;
    Answers answers;
    sheets::NumberedRun run{printer, answers};

    QString refused;  // what the last run raised, if anything

    sheets::RunOutcome print(int first, int count) {
        refused.clear();
        try {
            return run.print(
                {kSol, kActas, first, 0, sheets::RunPlan::OnRecordAhead::Ask},
                [this, count](int from) {
                    printer.first = from;
                    return std::optional<sheets::SheetRun>(sheets::SheetRun{{}, count, {}});
                });
        } catch (const std::exception& e) {
            refused = QString::fromUtf8(e.what());
            return {};
        }
    }
};

// A run of this desk, sheets 1 to 3, cut off from the server after its
// first sheet: the user says sheet 1 came out, and the record waits.
void aRunCutOffAfterItsFirstSheet(OfficeFixture& office, Window& window) {
    window.printer.afterSheet = [&](int page) {
        if (page == 1) {
            QVERIFY(office.server().stop());
        }
    };
    window.answers.lastGood = [](const sheets::RunResult& result, int) {
        return std::optional<int>(result.sent);
    };
    const sheets::RunOutcome cut = window.print(1, 3);
    window.printer.afterSheet = nullptr;
    QCOMPARE(window.refused, QString());
    QCOMPARE(cut.result.sent, 1);
    QCOMPARE(cut.recorded, 1);
    QVERIFY(window.run.pendingFor(kSol, kActas));
    QVERIFY(office.server().start());
}

QProcess* anotherDeskPrintsOneSheet(OfficeFixture& office, const QTemporaryDir& dir,
                                    QObject* parent) {
    auto* desk = new QProcess(parent);
    desk->setProcessEnvironment(office.deskEnvironment(QStringLiteral("Posto B")));
    desk->start(QStringLiteral(OFFICE_DESK),
                {"1", "1", "1", dir.filePath("b.txt"), kSol, kActas, "0"});
    return desk;
}

QList<int> printedIn(const QString& path) {
    QList<int> pages;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
                pages << line.toInt();
            }
        }
    }
    return pages;
}

}  // namespace

// The numbered run the windows run, in an office of the test's own, its
// server stopped and started during the run.
class NumberedRunTest : public QObject {
    Q_OBJECT

  private slots:
    void aRecordTriedAgainKeepsTheBookOfTheNextRun();
    void aRunThisDeskLeftIsSettledByItsPendingRecord();
};

// A record the server refused is tried again while the desk holds the book
// for its next run: the book stays held by that run, no other desk prints
// it meanwhile, and no sheet is numbered twice.
void NumberedRunTest::aRecordTriedAgainKeepsTheBookOfTheNextRun() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    QTemporaryDir dir;
    Window window;
    aRunCutOffAfterItsFirstSheet(office, window);
    if (QTest::currentTestFailed()) {
        return;
    }
    // Another desk settles this desk's run as not known (1 to 3 used) and
    // prints sheet 4, before this desk's record is tried again.
    QProcess* first = anotherDeskPrintsOneSheet(office, dir, this);
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(printedIn(dir.filePath("b.txt")), QList<int>({4}));

    // This desk's next run, set to start on sheet 2: asked to start after the
    // record, the user takes a while, the record is tried again meanwhile,
    // and another desk asks for the book.
    bool otherDeskPrintedMeanwhile = true;
    QProcess* second = nullptr;
    window.answers.afterRecord = [&](int record) {
        QTest::qWait(2500);  // the record's retry, every two seconds
        second = anotherDeskPrintsOneSheet(office, dir, this);
        otherDeskPrintedMeanwhile = second->waitForReadyRead(2000);
        return record == 4 ? sheets::RunQuestions::Start::AfterRecord
                           : sheets::RunQuestions::Start::Cancel;
    };
    window.answers.lastGood = nullptr;
    const sheets::RunOutcome next = window.print(2, 2);
    QCOMPARE(window.refused, QString());
    QVERIFY(!otherDeskPrintedMeanwhile);
    QVERIFY(!window.run.pendingFor(kSol, kActas));
    QCOMPARE(next.first, 5);
    QCOMPARE(next.result.end, sheets::RunEnd::Whole);
    QCOMPARE(window.printer.printed, QList<int>({1, 5, 6}));
    QVERIFY(second != nullptr && second->waitForFinished(30000));
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(printedIn(dir.filePath("b.txt")), QList<int>({4, 7}));
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(7));
}

// The server back, this desk's own run cut off is no left run to ask about:
// its pending record, as the user answered, settles it, logged once.
void NumberedRunTest::aRunThisDeskLeftIsSettledByItsPendingRecord() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    Window window;
    aRunCutOffAfterItsFirstSheet(office, window);
    if (QTest::currentTestFailed()) {
        return;
    }
    window.answers.lastGood = nullptr;
    const sheets::RunOutcome next = window.print(2, 2);
    QCOMPARE(window.refused, QString());
    QCOMPARE(next.first, 2);
    QCOMPARE(window.printer.printed, QList<int>({1, 2, 3}));
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(3));
    const QList<settings::PrintedRun> runs = office::theRegister().readRuns(kSol, kActas);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].first, 1);
    QCOMPARE(runs[0].recorded, 1);
    QVERIFY(runs[0].confirmed);
    QCOMPARE(runs[1].first, 2);
    QCOMPARE(runs[1].recorded, 3);
}

QTEST_GUILESS_MAIN(NumberedRunTest)
#include "NumberedRunTest.moc"
