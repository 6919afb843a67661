#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "printing/ModuleDevice.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/TestScheduler.h"

using printing::test::TestScheduler;

namespace {

using ModulePrinter = printing::test::PrinterOn<printing::ModuleDevice>;

}  // namespace

// The printing system as the program gets it: a module loaded at the first
// need of the printer. Without a module that loads, every use of the printer
// says so and nothing else is disturbed; with it, the printer prints.
class ModuleDeviceTest : public QObject {
    Q_OBJECT
  private slots:
    void missingOrBrokenModule_data() {
        QTest::addColumn<QByteArray>("contents");  // empty: no file at all
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QByteArray() << "libortavel-cups.so";
        QTest::newRow("broken copy") << QByteArray(
                                            "\x7f"
                                            "ELF, but only the start of one")
                                     << "libortavel-cups.so";
        QTest::newRow("another library") << QByteArray() << "ortavel_create_print_device";
    }
    void missingOrBrokenModule() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, says);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("libortavel-cups.so"));
        if (QByteArray(QTest::currentDataTag()) == "another library") {
            path = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");  // loads, makes nothing
        } else if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        ModulePrinter p(QStringList{path});
        const QString prefix =
            QStringLiteral("O módulo de impressão do Ortavel não foi encontrado");
        for (int attempt = 0; attempt < 2; ++attempt) {  // tried again at each use
            const QString failure = printing::test::printerFailure([&] { p.printer->BeginDoc(); });
            QVERIFY2(failure.startsWith(prefix), qPrintable(failure));
            QVERIFY2(failure.contains(says), qPrintable(failure));
            QVERIFY(!p.printer->Printing());
            QCOMPARE(printing::test::printerFailure([&] { p.printer->Handle(); }), failure);
        }
    }

    // The module built beside the program prints on the default queue.
    void moduleLoadsAndPrints() {
        TestScheduler scheduler({.resolutionDpi = 300});
        ModulePrinter p(QStringList{QStringLiteral(ORTAVEL_CUPS_MODULE)});
        p.printer->Canvas().Font.Face = QFont(QStringLiteral("Times New Roman"));
        p.printer->Canvas().Font.PixelsPerInch = 72;
        p.printer->Canvas().Font.setSize(12);
        p.printer->BeginDoc();
        QCOMPARE(p.printer->Canvas().Font.Height, -50);
        p.printer->Canvas().TextOut(0, 0, QStringLiteral("Módulo"));
        p.printer->EndDoc();
        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));
        const auto pages = printing::test::readPdfText(scheduler.jobFiles().first());
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].lines.first().text, QStringLiteral("Módulo"));
    }
};

QTEST_MAIN(ModuleDeviceTest)
#include "ModuleDeviceTest.moc"
