// Placing the pages of a long minute on as many sheets drawn by the program
// and saving them as one PDF file, next to `qpdf --overlay` laying the same
// minute over a file of the same sheets' headings: the floor of putting one
// PDF's pages on another's. The two run alternately, so that the machine's
// load falls on both alike. And whether memory stays flat however long the
// minute: the peak resident size of a long run against that of a short one.
// Minutes of 10, 1,000 and 10,000 pages, each against qpdf (time and peak
// memory), and the cost per sheet at 10,000 against that at 1,000.
//
// Each run of the program happens in a child process of this program
// (--place N MINUTE OUT), so that the peaks of two runs do not mix. A run is
// timed from opening the minute to the file in place.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "printing/PageDevice.h"
#include "printing/PdfDocument.h"
#include "printing/Printer.h"
#include "printing/tests/support/MinutePdf.h"

namespace {

constexpr int kLongRun = 500;
constexpr int kShortRun = 10;
constexpr int kRounds = 5;
constexpr int kLongRounds = 3;
constexpr int kGrowing[] = {10, 1000, 10000};
constexpr double kFlatGoal = 1.2;
constexpr double kSpeedGoal = 1.5;
constexpr double kMemoryGoal = 1.2;
constexpr QSizeF kA4(595, 842);

const char kPlaceOption[] = "--place";

// The process's peak resident size so far, in KiB (VmHWM).
long peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        bench::fail(QStringLiteral("cannot read /proc/self/status"));
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    bench::fail(QStringLiteral("no VmHWM in /proc/self/status"));
}

// Sheet k of a run as the program draws it: a heading and a rule, and, when
// there is a minute, its page k in the body.
void drawSheet(printing::TCanvas& canvas, QSize page, int k,
               const std::shared_ptr<const printing::PdfDocument>& minute) {
    canvas.TextOut(0, 0, QStringLiteral("Exemplo de Empresa, Lda."));
    canvas.TextOut(0, 150, QStringLiteral("Livro de Atas n.º 3 - Folha %1").arg(k + 1));
    canvas.MoveTo(0, 400);
    canvas.LineTo(page.width(), 400);
    if (minute != nullptr) {
        canvas.PlacePage(QRect(0, 450, page.width(), page.height() - 450), {minute, k});
    }
}

// `sheets` sheets into a PDF file at out, with the pages of the minute at
// minutePath placed on them when it is given.
void writeSheets(const QString& minutePath, const QString& out, int sheets) {
    std::shared_ptr<const printing::PdfDocument> minute;
    if (!minutePath.isEmpty())
        minute = printing::PdfDocument::open(minutePath);
    const printing::PageSetup setup{
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 24, 12, 36)),
        600, true};
    auto owned = std::make_unique<printing::PdfFileDevice>(out, QStringLiteral("Atas"), setup);
    printing::PdfFileDevice& file = *owned;
    printing::TPrinter printer(std::move(owned));
    printer.Canvas().Font.Face = QFont(QStringLiteral("Times New Roman"));
    printer.Canvas().Font.setSize(12);
    for (int k = 0; k < sheets; ++k) {
        printing::printSheet(printer, [&](printing::TCanvas& canvas, QSize page) {
            drawSheet(canvas, page, k, minute);
        });
    }
    file.commit();
}

// The child: prints the milliseconds from opening the minute to the file
// in place, and the peak in KiB.
int placeChild(int argc, char** argv, int sheets, const QString& minute, const QString& out) {
    QGuiApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    try {
        writeSheets(minute, out, sheets);
    } catch (const std::exception& e) {
        bench::fail(QString::fromUtf8(e.what()));
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%.3f %ld\n", ms, peakResidentKiB());
    return 0;
}

struct Run {
    double ms = 0;
    long peakKiB = 0;
};

Run runChild(int sheets, const QString& minute, const QString& out) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kPlaceOption), QString::number(sheets), minute, out});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0)
        bench::fail(QStringLiteral("the run of %1 sheets failed").arg(sheets));
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2 || !QFile::exists(out))
        bench::fail(QStringLiteral("the run of %1 sheets wrote nothing").arg(sheets));
    return {fields[0].toDouble(), fields[1].toLong()};
}

// qpdf laying the minute over the headings into out: its milliseconds and
// its peak resident size in KiB, its own (wait4), the process's start
// included.
Run qpdfOverlay(const QString& headings, const QString& minute, const QString& out) {
    const QByteArray args[] = {"qpdf",      QFile::encodeName(headings),
                               "--overlay", QFile::encodeName(minute),
                               "--",        QFile::encodeName(out)};
    std::vector<char*> argv;
    for (const QByteArray& arg : args)
        argv.push_back(const_cast<char*>(arg.constData()));
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execvp("qpdf", argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        bench::fail(QStringLiteral("qpdf could not be run"));
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !QFile::exists(out))
        bench::fail(QStringLiteral("qpdf --overlay failed (%1)").arg(status));
    return {ms, usage.ru_maxrss};
}

struct Sizes {
    std::vector<double> program, qpdf;
    std::vector<double> programPeak, qpdfPeak;
};

// Runs of the program and of qpdf on a minute of pages pages, alternated.
Sizes measure(const QString& folder, int pages, int rounds) {
    const QString minute = folder + QStringLiteral("/ata-%1.pdf").arg(pages);
    const QString headings = folder + QStringLiteral("/cabecalhos-%1.pdf").arg(pages);
    const QString out = folder + QStringLiteral("/livro.pdf");
    if (!printing::test::writeMinute(minute, kA4, pages))
        bench::fail(QStringLiteral("cannot write the minute"));
    writeSheets(QString(), headings, pages);
    Sizes sizes;
    for (int round = 0; round < rounds; ++round) {
        const Run run = runChild(pages, minute, out);
        sizes.program.push_back(run.ms / pages);
        sizes.programPeak.push_back(double(run.peakKiB));
        QFile::remove(out);
        const Run floor = qpdfOverlay(headings, minute, out);
        sizes.qpdf.push_back(floor.ms / pages);
        sizes.qpdfPeak.push_back(double(floor.peakKiB));
        QFile::remove(out);
    }
    QFile::remove(minute);
    QFile::remove(headings);
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && QByteArray(argv[1]) == kPlaceOption)
        return placeChild(argc, argv, QByteArray(argv[2]).toInt(), QFile::decodeName(argv[3]),
                          QFile::decodeName(argv[4]));

    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::vector<double> perSheet;
    for (const int pages : kGrowing) {
        const int rounds = pages >= 10000 ? kLongRounds : kRounds;
        const Sizes sizes = measure(dir.path(), pages, rounds);
        const double ours = bench::median(sizes.program);
        const double floor = bench::median(sizes.qpdf);
        perSheet.push_back(ours);
        std::printf(
            "| Minute of %d pages placed on %d sheets drawn by the program, one PDF file, opening "
            "the minute to the file in place, per sheet (median of %d, alternated) | %.3f ms | "
            "%.3f ms (qpdf --overlay of the same minute on a %d-page file of the headings, its "
            "start included) | %.2f | <= %.1f %s |\n",
            pages, pages, rounds, ours, floor, pages, ours / floor, kSpeedGoal,
            ours / floor <= kSpeedGoal ? "met" : "NOT MET");
        const double peak = bench::median(sizes.programPeak);
        const double floorPeak = bench::median(sizes.qpdfPeak);
        std::printf(
            "| Minute of %d pages placed, peak resident size (median of %d) | %.1f MiB | "
            "%.1f MiB (qpdf --overlay, the same) | %.2f | - |\n",
            pages, rounds, peak / 1024, floorPeak / 1024, peak / floorPeak);
    }
    const double flat = perSheet.back() / perSheet[perSheet.size() - 2];
    std::printf(
        "| Minute placed, per sheet at %d pages against %d | %.3f ms | %.3f ms (%d "
        "pages) | %.2f | <= %.1f %s |\n",
        kGrowing[std::size(kGrowing) - 1], kGrowing[std::size(kGrowing) - 2], perSheet.back(),
        perSheet[perSheet.size() - 2], kGrowing[std::size(kGrowing) - 2], flat, kFlatGoal,
        flat <= kFlatGoal ? "met" : "NOT MET");

    const QString longMinute = dir.filePath(QStringLiteral("ata-500.pdf"));
    const QString shortMinute = dir.filePath(QStringLiteral("ata-10.pdf"));
    const QString out = dir.filePath(QStringLiteral("livro.pdf"));
    if (!printing::test::writeMinute(longMinute, kA4, kLongRun) ||
        !printing::test::writeMinute(shortMinute, kA4, kShortRun))
        bench::fail(QStringLiteral("cannot write the minutes"));
    std::vector<long> longPeaks;
    std::vector<long> shortPeaks;
    for (int round = 0; round < kRounds; ++round) {
        longPeaks.push_back(runChild(kLongRun, longMinute, out).peakKiB);
        QFile::remove(out);
        shortPeaks.push_back(runChild(kShortRun, shortMinute, out).peakKiB);
        QFile::remove(out);
    }
    const auto medianKiB = [](const std::vector<long>& peaks) {
        return bench::median(std::vector<double>(peaks.begin(), peaks.end()));
    };
    const double longPeak = medianKiB(longPeaks);
    const double shortPeak = medianKiB(shortPeaks);
    const double memoryRatio = longPeak / shortPeak;
    std::printf(
        "| Minute placed on sheets, peak resident size at %d pages against %d (median of %d, "
        "alternated) | %.1f MiB | %.1f MiB (%d pages) | %.2f | <= %.2f %s |\n",
        kLongRun, kShortRun, kRounds, longPeak / 1024, shortPeak / 1024, kShortRun, memoryRatio,
        kMemoryGoal, memoryRatio <= kMemoryGoal ? "met" : "NOT MET");
    return 0;
}
