// The whole book as one PDF file for the archive ("Livro em PDF..."): its
// opening term, a minute on its headed sheets, and its closing term, of 100,
// 1,000 and 10,000 sheets, against printing the same book's sheets, per
// sheet, and the cost per sheet at 10,000 against that at 1,000.
// The print is timed over the first sheets of the same run, from the first
// sheet drawn to the last one handed to a scheduler of the bench's own.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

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
constexpr int kBookSizes[] = {100, 1000, 10000};
constexpr double kFlatGoal = 1.2;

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
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::vector<double> perSheet;
    for (const int sheets : kBookSizes) {
        const sheets::SheetRun book =
            sheets == bench::kBookSheets ? run : bench::sampleBookRun(folder.path(), sheets);
        timer.restart();
        sheets::writePdf(folder.filePath(QStringLiteral("livro.pdf")), QStringLiteral("Livro"),
                         book, printing::pageSetupOf(printer), nullptr, options);
        const double filePerSheet = timer.nsecsElapsed() / 1e6 / book.count;
        perSheet.push_back(filePerSheet);
        QFile::remove(folder.filePath(QStringLiteral("livro.pdf")));
        const double ratio = filePerSheet / printPerSheet;
        std::printf(
            "| Book of %d sheets (a %d-page minute placed) saved as one PDF/A file, per sheet | "
            "%.2f ms | %.1f ms (the same book's sheets printed, per sheet, over %d) | %.2f | <= "
            "%.1f %s |\n",
            book.count, book.count - 2, filePerSheet, printPerSheet, kPrintedSheets, ratio, kGoal,
            ratio <= kGoal ? "met" : "NOT MET");
    }
    const double flat = perSheet.back() / perSheet[perSheet.size() - 2];
    std::printf(
        "| Book saved as PDF/A, per sheet at %d sheets against %d | %.2f ms | %.2f ms | "
        "%.2f | <= %.1f %s |\n",
        kBookSizes[std::size(kBookSizes) - 1], kBookSizes[std::size(kBookSizes) - 2],
        perSheet.back(), perSheet[perSheet.size() - 2], flat, kFlatGoal,
        flat <= kFlatGoal ? "met" : "NOT MET");
    return 0;
}
