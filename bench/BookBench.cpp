// The whole book as one PDF file for the archive ("Livro em PDF..."): its
// opening term, a minute of 998 pages on its headed sheets, and its closing
// term, 1,000 sheets, against printing the same book's sheets, per sheet.
// The print is timed over the first sheets of the same run, from the first
// sheet drawn to the last one handed to a scheduler of the bench's own.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "bench/BenchSupport.h"
#include "bench/SampleBook.h"
#include "books/BookSheets.h"
#include "printing/PageDevice.h"
#include "printing/PdfDocument.h"
#include "printing/Printer.h"
#include "printing/tests/support/CupsPrinting.h"
#include "printing/tests/support/MinutePdf.h"
#include "sheets/PdfExport.h"

namespace {

constexpr int kPrintedSheets = 60;
constexpr double kGoal = 1.0;

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const sheets::SheetRun run = bench::sampleBookRun(folder.path());

    auto scheduler = printing::test::printThroughCups({.resolutionDpi = 300});
    printing::TPrinter& printer = printing::Printer();
    printing::setUpPrintFont(printer, run.font);
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kPrintedSheets; ++k) {
        printing::printSheet(
            printer, [&](printing::TCanvas& canvas, QSize page) { run.draw(canvas, page, k); });
    }
    const double printPerSheet = double(timer.elapsed()) / kPrintedSheets;

    sheets::PdfOptions options;
    options.pdfA = true;
    options.subject = QStringLiteral("Livro A C T A S n.º 3");
    timer.restart();
    sheets::writePdf(folder.filePath(QStringLiteral("livro.pdf")), QStringLiteral("Livro"), run,
                     printing::pageSetupOf(printer), nullptr, options);
    const double filePerSheet = double(timer.elapsed()) / run.count;

    const double ratio = filePerSheet / printPerSheet;
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf(
        "| Book of %d sheets (a 998-page minute placed) saved as one PDF/A file, per sheet | "
        "%.2f ms | %.1f ms (the same book's sheets printed, per sheet, over %d) | %.2f | <= %.1f "
        "%s |\n",
        run.count, filePerSheet, printPerSheet, kPrintedSheets, ratio, kGoal,
        ratio <= kGoal ? "met" : "NOT MET");
    return 0;
}
