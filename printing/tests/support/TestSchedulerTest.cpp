/*
 * Checks the private scheduler from the outside, through libcups and Qt as a program would use it.
 * Each test builds its own scheduler, whose constructor redirects the process to it, so
 * CUPS_HTTP_DEFAULT and QPrinterInfo reach that one without being told. The tests follow a job to
 * its output file and look at the announced resolution, a refusing queue and a missing default.
 */
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>

#include <cstring>

#include "printing/tests/support/TestScheduler.h"

using printing::test::TestScheduler;

namespace {

// An unreadable file gives an empty array, so a caller comparing two files must first make sure
// that one has contents.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One A4 page with a frame on it.
QString writeOnePagePdf(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawRect(QRect(200, 200, 2000, 1000));
    // Completes the document, so the file is whole when its path goes to libcups.
    painter.end();
    return path;
}

}  // namespace

class TestSchedulerTest : public QObject {
    Q_OBJECT
  private slots:
    void passesPdfUnchangedToTheDefaultQueue() {
        TestScheduler scheduler;
        QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), QStringLiteral("Capture"));

        QTemporaryDir dir;
        const QString pdf = writeOnePagePdf(dir);
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, "Capture", QFile::encodeName(pdf), "page",
                                       0, nullptr);
        QVERIFY2(job > 0, cupsLastErrorString());
        // A job id only means that the job was accepted; the backend writes the file later.
        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));

        const QStringList files = scheduler.jobFiles();
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFileInfo(files.first()).fileName(), QStringLiteral("job-%1.pdf").arg(job));
        const QByteArray sent = readAll(pdf);
        // Without this, two unreadable files would compare equal as empty.
        QVERIFY(sent.startsWith("%PDF"));
        QCOMPARE(readAll(files.first()), sent);
    }

    void announcesTheDefaultResolution() {
        TestScheduler scheduler({.resolutionDpi = 600});

        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "Capture", nullptr);
        QVERIFY2(dest, cupsLastErrorString());
        // QVERIFY leaves the function on failure, so the guards do the freeing; info goes before
        // dest, in reverse order.
        const auto freeDest = qScopeGuard([dest] { cupsFreeDests(1, dest); });
        cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
        QVERIFY2(info, cupsLastErrorString());
        const auto freeInfo = qScopeGuard([info] { cupsFreeDestInfo(info); });

        ipp_attribute_t* resolution =
            cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
        QVERIFY(resolution);
        int yres = 0;
        // Starts at the wrong unit, as yres starts at 0, so the checks pass only if the call fills
        // both in.
        ipp_res_t units = IPP_RES_PER_CM;
        QCOMPARE(ippGetResolution(resolution, 0, &yres, &units), 600);
        QCOMPARE(yres, 600);
        QCOMPARE(units, IPP_RES_PER_INCH);
    }

    void rejectingQueueRefusesJobs() {
        TestScheduler scheduler;
        scheduler.rejectJobs();

        QTemporaryDir dir;
        const QString pdf = writeOnePagePdf(dir);
        // The call returns 0 instead of a job id when the job is refused.
        QCOMPARE(cupsPrintFile2(CUPS_HTTP_DEFAULT, "Capture", QFile::encodeName(pdf), "page", 0,
                                nullptr),
                 0);
        QVERIFY(std::strlen(cupsLastErrorString()) > 0);
    }

    void unsetDefaultLeavesTheQueueWithoutDefault() {
        TestScheduler scheduler;
        // Shows that a default existed, so its absence below is the work of unsetDefault().
        QVERIFY(!QPrinterInfo::defaultPrinter().isNull());

        scheduler.unsetDefault();
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Capture")));
    }
};

// Runs the slots one after another on the main thread, the one whose libcups state each scheduler
// sets.
QTEST_MAIN(TestSchedulerTest)
#include "TestSchedulerTest.moc"
