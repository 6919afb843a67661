#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageSize>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

#include "printing/CupsDevice.h"
#include "printing/CupsJob.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/TestScheduler.h"

using printing::test::PdfPage;
using printing::test::pointsOf;
using printing::test::TestScheduler;

namespace {

using CupsPrinter = printing::test::PrinterOn<printing::CupsDevice>;

// Sets a 12-point Times New Roman as the print font.
void useTwelvePoints(printing::TPrinter& printer) {
    printing::TFont& font = printer.Canvas().Font;
    font.Face = QFont(QStringLiteral("Times New Roman"));
    font.PixelsPerInch = 72;
    font.setSize(12);
}

}  // namespace

// The printer on a real CUPS queue of a scheduler of the test's own.
class CupsPrinterTest : public QObject {
    Q_OBJECT
  private slots:
    // LOGPIXELSY is the queue's default resolution, or 1200 when it announces
    // none; the printable area is the queue's page at that resolution, the
    // same page the sheet is printed on.
    void resolutionAndPageAreTheQueues_data() {
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("twelvePointHeight");
        QTest::newRow("queue at 600 dpi") << 600 << 600 << -100;
        QTest::newRow("queue at 300 dpi") << 300 << 300 << -50;
        QTest::newRow("raw queue") << 0 << 1200 << -200;
    }
    void resolutionAndPageAreTheQueues() {
        QFETCH(int, announced);
        QFETCH(int, resolution);
        QFETCH(int, twelvePointHeight);
        TestScheduler scheduler({.resolutionDpi = announced});
        CupsPrinter p;
        printing::TPrinter& printer = *p.printer;
        useTwelvePoints(printer);
        printer.BeginDoc();
        QCOMPARE(printer.Canvas().Font.Height, twelvePointHeight);
        QCOMPARE(printer.Canvas().Font.Size(), 12);
        const int width = printer.PageWidth();
        const int height = printer.PageHeight();
        printer.Canvas().TextOut(0, 0, QStringLiteral("Canto"));
        printer.EndDoc();

        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));
        const QList<PdfPage> pages = printing::test::readPdfText(scheduler.jobFiles().first());
        QCOMPARE(pages.size(), 1);
        QVERIFY(qAbs(pages[0].size.width() - pointsOf(width, resolution)) < 1);
        QVERIFY(qAbs(pages[0].size.height() - pointsOf(height, resolution)) < 1);
        QCOMPARE(pages[0].lines.size(), 1);
        // The cell's top, give or take the pixel its ascent is rounded to.
        QVERIFY(pages[0].lines[0].box.topLeft().manhattanLength() < pointsOf(1, resolution));
    }

    // The page is the queue's default paper in its default orientation, less
    // the part its PPD says the printer cannot reach: PageWidth and
    // PageHeight are that area, the job's page is the paper, and (0, 0) is
    // the area's corner on it.
    void pageIsTheQueuesDefaultPaper_data() {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("points");
        const QList<std::pair<QString, QSizeF>> papers{{"A4", {595, 842}},
                                                       {"A3", {842, 1191}},
                                                       {"A5", {420, 595}},
                                                       {"Letter", {612, 792}},
                                                       {"Legal", {612, 1008}}};
        for (const auto& [paper, points] : papers) {
            for (int dpi : {300, 600}) {
                for (bool landscape : {false, true}) {
                    const QString row = QStringLiteral("%1 %2 dpi %3")
                                            .arg(paper)
                                            .arg(dpi)
                                            .arg(landscape ? "landscape" : "portrait");
                    QTest::newRow(qPrintable(row)) << paper << dpi << landscape << points;
                }
            }
        }
    }
    void pageIsTheQueuesDefaultPaper() {
        QFETCH(QString, paper);
        QFETCH(int, dpi);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, points);
        const TestScheduler::Options queue = printing::test::paperQueue(paper, dpi, landscape);
        TestScheduler scheduler(queue);
        CupsPrinter p;
        printing::TPrinter& printer = *p.printer;
        useTwelvePoints(printer);

        // Turned a quarter counter-clockwise, the sheet's left edge is the top.
        const QSizeF page = landscape ? points.transposed() : points;
        const QMarginsF margins = landscape ? QMarginsF(36, 18, 24, 12) : QMarginsF(18, 24, 12, 36);
        const auto px = [dpi](double pt) { return qRound(pt * dpi / 72); };
        QCOMPARE(printer.PageWidth(), px(page.width()) - px(margins.left()) - px(margins.right()));
        QCOMPARE(printer.PageHeight(),
                 px(page.height()) - px(margins.top()) - px(margins.bottom()));

        printer.BeginDoc();
        printer.Canvas().TextOut(0, 0, QStringLiteral("Canto"));
        printer.Canvas().TextOut(printer.PageWidth() - printer.Canvas().TextWidth("Fim"),
                                 printer.PageHeight() - 3 * -printer.Canvas().Font.Height,
                                 QStringLiteral("Fim"));
        printer.EndDoc();
        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));
        const QList<PdfPage> pages = printing::test::readPdfText(scheduler.jobFiles().first());
        QCOMPARE(pages.size(), 1);
        QVERIFY2(qAbs(pages[0].size.width() - page.width()) < 1, qPrintable(paper));
        QVERIFY(qAbs(pages[0].size.height() - page.height()) < 1);
        QCOMPARE(pages[0].lines.size(), 2);
        const QRectF corner = pages[0].lines[0].box;
        QVERIFY2(qAbs(corner.left() - margins.left()) < pointsOf(2, dpi),
                 qPrintable(QString::number(corner.left())));
        QVERIFY2(qAbs(corner.top() - margins.top()) < pointsOf(2, dpi),
                 qPrintable(QString::number(corner.top())));
        QVERIFY(qAbs(pages[0].lines[1].box.right() - (page.width() - margins.right())) < 1);
    }

    // A queue without a PPD prints on the paper it announces as its IPP
    // media-default, all of it printable; on A4 when it announces none.
    void rawQueueTakesItsMediaDefault_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("A3") << QStringList{"media-default=iso_a3_297x420mm"} << QSizeF(842, 1191);
        QTest::newRow("Letter landscape")
            << QStringList{"media-default=na_letter_8.5x11in", "orientation-requested-default=4"}
            << QSizeF(792, 612);
        QTest::newRow("none") << QStringList() << QSizeF(595, 842);
    }
    void rawQueueTakesItsMediaDefault() {
        QFETCH(QStringList, options);
        QFETCH(QSizeF, points);
        TestScheduler scheduler({.queueOptions = options});
        CupsPrinter p;
        QCOMPARE(p.printer->PageWidth(), qRound(points.width() * 1200 / 72));
        QCOMPARE(p.printer->PageHeight(), qRound(points.height() * 1200 / 72));
    }

    // One job per page job; what is drawn lands where it was drawn, in
    // points = pixels x 72 / resolution from the page's corner, and the text
    // measures in the PDF what TextWidth said.
    void eachPageJobIsOneJob() {
        TestScheduler scheduler({.resolutionDpi = 600});
        CupsPrinter p;
        printing::TPrinter& printer = *p.printer;
        useTwelvePoints(printer);
        QList<int> jobs;
        for (int sheet = 1; sheet <= 2; ++sheet) {
            printer.BeginDoc();
            printer.Canvas().TextOut(1200, 600 * sheet, QStringLiteral("Folha %1").arg(sheet));
            printer.EndDoc();
            jobs << p.device->lastJob();
        }
        const int width = printer.Canvas().TextWidth(QStringLiteral("Folha 1"));
        QVERIFY2(scheduler.waitForJobs(2, 10000), qPrintable(scheduler.errorLog()));
        const QStringList files = scheduler.jobFiles();
        QCOMPARE(files.size(), 2);
        for (int sheet = 1; sheet <= 2; ++sheet) {
            QVERIFY(files[sheet - 1].endsWith(QStringLiteral("job-%1.pdf").arg(jobs[sheet - 1])));
            const QList<PdfPage> pages = printing::test::readPdfText(files[sheet - 1]);
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages[0].lines.size(), 1);
            const auto& line = pages[0].lines[0];
            QCOMPARE(line.text, QStringLiteral("Folha %1").arg(sheet));
            QVERIFY(qAbs(line.box.left() - 144) < 0.05);
            QVERIFY(qAbs(line.box.top() - 72 * sheet) < 0.05);
            QVERIFY(qAbs(line.box.width() - pointsOf(width, 600)) < pointsOf(2, 600));
        }
    }

    void noDefaultDestination() {
        TestScheduler scheduler;
        scheduler.unsetDefault();
        CupsPrinter p;
        QCOMPARE(printing::test::printerFailure([&] { p.printer->BeginDoc(); }),
                 QString(printing::texts::kNoDefaultPrinter));
        QCOMPARE(printing::test::printerFailure([&] { p.printer->Handle(); }),
                 QString(printing::texts::kNoDefaultPrinter));
        QVERIFY(!p.printer->Printing());
        QTest::qWait(200);
        QVERIFY(scheduler.jobFiles().isEmpty());
    }

    void schedulerNotRunning() {
        TestScheduler scheduler;
        scheduler.stop();
        CupsPrinter p;
        QCOMPARE(printing::test::printerFailure([&] { p.printer->BeginDoc(); }),
                 QString(printing::texts::kNoDefaultPrinter));
    }

    // Whatever the scheduler answers when a sheet is handed over reaches the
    // caller, and the page job is closed all the same.
    void refusedSheetsRaiseTheSchedulersMessage_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("queue rejects jobs") << "reject"
                                            << "not accepting jobs";
        QTest::newRow("queue deleted") << "delete"
                                       << "does not exist";
        QTest::newRow("scheduler stopped") << "stop" << printing::texts::kNoScheduler;
    }
    void refusedSheetsRaiseTheSchedulersMessage() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TestScheduler scheduler;
        CupsPrinter p;
        printing::TPrinter& printer = *p.printer;
        printer.BeginDoc();
        printer.Canvas().TextOut(0, 0, QStringLiteral("x"));
        if (change == "reject")
            scheduler.rejectJobs();
        else if (change == "delete")
            scheduler.deleteQueue();
        else
            scheduler.stop();
        const QString raised = printing::test::printerFailure([&] { printer.EndDoc(); });
        QVERIFY2(!raised.isEmpty(), "the failure was not reported");
        QVERIFY2(raised.contains(message), qPrintable(raised));
        QVERIFY(!printer.Printing());
        QVERIFY(scheduler.jobFiles().isEmpty());
    }

    // A disabled queue holds the job but takes it: that is no failure.
    void disabledQueueTakesTheSheet() {
        TestScheduler scheduler;
        scheduler.disableQueue();
        CupsPrinter p;
        p.printer->BeginDoc();
        p.printer->EndDoc();
        QVERIFY(p.device->lastJob() > 0);
        scheduler.enableQueue();
        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));
    }

    // A run's jobs followed once handed over: a printer that stops (its
    // backend jams after some jobs, or its queue is disabled) holds the
    // run's jobs it has not printed, told with the scheduler's message and
    // reasons; one that prints them all holds none. Only the run's own jobs
    // count.
    void stoppedPrinterHoldsTheRestOfTheRun_data() {
        QTest::addColumn<int>("jamAfter");  // -1: no jam
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<int>("followed");  // the run's jobs given, from the first
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        QTest::newRow("printer prints every sheet") << -1 << false << 6 << 0 << ""
                                                    << "";
        QTest::newRow("printer jams after three") << 3 << false << 6 << 3 << "Paper jam"
                                                  << "media-jam-error";
        QTest::newRow("printer jams at once") << 0 << false << 6 << 6 << "Paper jam"
                                              << "media-jam-error";
        QTest::newRow("only the run's own jobs") << 3 << false << 4 << 1 << "Paper jam"
                                                 << "media-jam-error";
        QTest::newRow("queue disabled") << -1 << true << 6 << 6 << ""
                                        << "paused";
    }
    void stoppedPrinterHoldsTheRestOfTheRun() {
        QFETCH(int, jamAfter);
        QFETCH(bool, disabled);
        QFETCH(int, followed);
        QFETCH(int, held);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        TestScheduler scheduler;
        if (jamAfter >= 0) {
            scheduler.failPrinterAfter(jamAfter, QStringLiteral("Paper jam"),
                                       QStringLiteral("media-jam-error"));
        }
        if (disabled) {
            scheduler.disableQueue();
        }
        printing::setJobFollowing(std::chrono::seconds(20));
        const auto defaultFollowing =
            qScopeGuard([] { printing::setJobFollowing(std::chrono::seconds(3)); });
        CupsPrinter p;
        QList<int> jobs;
        for (int sheet = 0; sheet < 6; ++sheet) {
            p.printer->BeginDoc();
            p.printer->EndDoc();
            jobs << p.printer->lastJob();
        }
        const printing::HeldSheets stopped = p.printer->heldSheets(jobs.mid(0, followed));
        QCOMPARE(stopped.count, held);
        QVERIFY2(stopped.message.contains(message), qPrintable(stopped.message));
        QVERIFY2(reason.isEmpty() ? stopped.reasons.isEmpty() : stopped.reasons.contains(reason),
                 qPrintable(stopped.reasons.join(' ')));
        if (held == 0) {
            QCOMPARE(scheduler.jobFiles().size(), 6);
        } else {
            QCOMPARE(scheduler.jobFiles().size(), jamAfter >= 0 ? jamAfter : 0);
        }
    }

    // A scheduler full of unfinished jobs refuses more; the sheet waits for
    // room, and goes as soon as the printer has worked one off.
    void fullSchedulerTakesTheSheetOnceThereIsRoom() {
        TestScheduler scheduler;
        scheduler.setMaxJobs(2);
        scheduler.disableQueue();
        CupsPrinter p;
        for (int sheet = 0; sheet < 2; ++sheet) {
            p.printer->BeginDoc();
            p.printer->EndDoc();
        }
        QTimer::singleShot(1000, [&] { scheduler.enableQueue(); });
        p.printer->BeginDoc();
        const QString failure = printing::test::printerFailure([&] { p.printer->EndDoc(); });
        QCOMPARE(failure, QString());
        QVERIFY2(scheduler.waitForJobs(3, 10000), qPrintable(scheduler.errorLog()));
    }

    // When no room comes within the wait, the scheduler's refusal is raised.
    void fullSchedulerThatStaysFull() {
        TestScheduler scheduler;
        scheduler.setMaxJobs(1);
        scheduler.disableQueue();
        printing::setWaitForRoom(std::chrono::milliseconds(600));
        CupsPrinter p;
        p.printer->BeginDoc();
        p.printer->EndDoc();
        p.printer->BeginDoc();
        QElapsedTimer waited;
        waited.start();
        const QString failure = printing::test::printerFailure([&] { p.printer->EndDoc(); });
        printing::setWaitForRoom(std::chrono::minutes(1));
        QCOMPARE(failure, QString::fromUtf8("O serviço de impressão tem demasiados trabalhos por "
                                            "imprimir (Too many active jobs.)"));
        QVERIFY(waited.elapsed() >= 600);
        QVERIFY(!p.printer->Printing());
    }

    // A scheduler that hangs (stopped, it takes the connection and answers
    // nothing) is given up on after the wait, with a message that says so;
    // the page job is closed.
    void hungSchedulerIsGivenUpOn() {
        TestScheduler scheduler;
        CupsPrinter p;
        printing::setWaitForAnswer(std::chrono::milliseconds(2000));
        p.printer->BeginDoc();
        scheduler.pause();
        QElapsedTimer waited;
        waited.start();
        const QString failure = printing::test::printerFailure([&] { p.printer->EndDoc(); });
        const qint64 elapsed = waited.elapsed();
        printing::setWaitForAnswer(std::chrono::minutes(1));
        scheduler.resume();
        QCOMPARE(failure, QStringLiteral("O serviço de impressão não respondeu durante 2 segundos; "
                                         "a impressão foi interrompida"));
        QVERIFY2(elapsed >= 2000 && elapsed < 6000, qPrintable(QString::number(elapsed)));
        QVERIFY(!p.printer->Printing());
        QTest::qWait(300);
        QCOMPARE(scheduler.documentsReceived(), 0);
    }

    // A scheduler that falls silent once the whole document is written may
    // have the sheet or not: it is told as unsure, never as taken, and the
    // scheduler does take it when it wakes.
    void schedulerSilentAfterTheDocumentLeavesTheSheetUnsure() {
        TestScheduler scheduler;
        CupsPrinter p;
        printing::setWaitForAnswer(std::chrono::milliseconds(2000));
        printing::test::setOnDocumentWritten([&] { scheduler.pause(); });
        const auto restore = qScopeGuard([] {
            printing::test::setOnDocumentWritten({});
            printing::setWaitForAnswer(std::chrono::minutes(1));
        });
        p.printer->BeginDoc();
        QString unsure;
        try {
            p.printer->EndDoc();
        } catch (const printing::EUnconfirmed& e) {
            unsure = QString::fromUtf8(e.what());
        }
        scheduler.resume();
        QCOMPARE(unsure, QStringLiteral("O serviço de impressão não respondeu durante 2 segundos; "
                                        "a impressão foi interrompida"));
        QVERIFY(!p.printer->Printing());
        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));
    }

    // A scheduler that crashes once the whole document is written, and is
    // back at once, never gave its word on the sheet: libcups' own error
    // for the answer it could not read is no refusal, and the sheet is
    // unsure, not counted as missing.
    void schedulerCrashedAfterTheDocumentLeavesTheSheetUnsure() {
        TestScheduler scheduler;
        CupsPrinter p;
        // The hand-over runs on a thread of its own; the scheduler is
        // restarted on this one, which waits in its event loop meanwhile.
        QObject here;
        printing::test::setOnDocumentWritten([&] {
            QMetaObject::invokeMethod(
                &here, [&] { scheduler.restart(); }, Qt::BlockingQueuedConnection);
        });
        const auto restore = qScopeGuard([] { printing::test::setOnDocumentWritten({}); });
        p.printer->BeginDoc();
        bool unsure = false;
        QString failure;
        try {
            p.printer->EndDoc();
        } catch (const printing::EUnconfirmed& e) {
            unsure = true;
            failure = QString::fromUtf8(e.what());
        } catch (const printing::EPrinter& e) {
            failure = QString::fromUtf8(e.what());
        }
        QVERIFY2(unsure, qPrintable(failure));
        QVERIFY2(failure.startsWith(QString::fromUtf8(
                     "O serviço de impressão não respondeu se recebeu a folha (")),
                 qPrintable(failure));
        QVERIFY(!p.printer->Printing());
    }

    // Abort during the hand-over stops a sheet the scheduler does not have
    // yet at once, with ECancelled; the next sheet goes as usual.
    void abortStopsTheSheetInHand() {
        TestScheduler scheduler;
        CupsPrinter p;
        p.printer->BeginDoc();
        scheduler.pause();
        QTimer::singleShot(300, [&] { p.printer->Abort(); });
        QElapsedTimer waited;
        waited.start();
        bool cancelled = false;
        try {
            p.printer->EndDoc();
        } catch (const printing::ECancelled&) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QVERIFY2(waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!p.printer->Printing());
        scheduler.resume();
        p.printer->BeginDoc();
        p.printer->EndDoc();
        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));
        QTest::qWait(300);
        QCOMPARE(scheduler.documentsReceived(), 1);
    }

    // While the sheet is handed over, events keep coming: a print started
    // then is refused with "Printing in progress", and the first sheet
    // still arrives.
    void eventsAreHandledWhileTheSheetIsHandedOver() {
        TestScheduler scheduler;
        CupsPrinter p;
        printing::TPrinter& printer = *p.printer;
        printer.BeginDoc();
        QString meanwhile = QStringLiteral("not run");
        QTimer::singleShot(
            0, [&] { meanwhile = printing::test::printerFailure([&] { printer.BeginDoc(); }); });
        printer.EndDoc();
        QCOMPARE(meanwhile, QString(printing::texts::kPrinting));
        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));
        QTest::qWait(200);
        QCOMPARE(scheduler.jobFiles().size(), 1);
    }
};

QTEST_MAIN(CupsPrinterTest)
#include "CupsPrinterTest.moc"
