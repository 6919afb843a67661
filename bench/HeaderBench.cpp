// How a long run of sheets from the header window reaches the print
// scheduler, next to `lp` handing the scheduler the same one-page PDF as many
// times in a row: the floor of the printing system. And whether the program's
// memory stays flat however long the run: the peak resident size of a short
// run against that of a long one.
//
// Each run of the window happens in a child process of this program
// (--run-sheets N), with its own private scheduler, so that the peaks of two
// runs do not mix. A run is timed from the press of "Imprimir" to the run's
// last job file written by the queue's backend.
//
// The same run saved as one PDF file ("Guardar em PDF..."), timed from the
// menu item to the file in place, is set next to the print path's hand-over
// per sheet, and its peak at 999 sheets next to its peak at 10.
//
// Then twenty runs of 5,000 sheets, four at a time, each to a scheduler of
// its own: every one must end whole.
//
// The scheduler keeps at most 500 unfinished jobs unless told otherwise, and
// a run that outpaces the capture backend gets there: the program then waits
// for room, lp fails. The bench times the hand-over, not that cap.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "header/CabecalhoWnd.h"
#include "printing/tests/support/TestScheduler.h"

namespace {

constexpr int kLongRun = 999;
// Long runs that must end whole: so many runs of so many sheets, so many at
// a time, each with a scheduler of its own.
constexpr int kWholeRuns = 20;
constexpr int kWholeRunSheets = 5000;
constexpr int kWholeRunsAtOnce = 4;
constexpr int kShortRun = 10;
constexpr double kSpeedGoal = 1.5;
constexpr double kMemoryGoal = 1.10;

const char kRunOption[] = "--run-sheets";
const char kExportOption[] = "--export-sheets";
const char kKeepOption[] = "--keep-sheet";

// Generous: a run that takes this long has gone wrong, not slow.
int timeoutMsFor(int sheets) {
    return 60000 + 1000 * sheets;
}

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// The process's peak resident size so far, in KiB (VmHWM).
long peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read /proc/self/status"));
    // A /proc file tells no size, so it is read whole rather than line by line.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    fail(QStringLiteral("no VmHWM in /proc/self/status"));
}

template <class T>
T* control(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (found == nullptr)
        fail(QStringLiteral("the header window has no %1").arg(QLatin1String(name)));
    return found;
}

// A run of `sheets` sheets with the book's name and the page numbers.
void prepareRun(header::TCabecalhoWnd& window, int sheets) {
    window.show();
    control<QCheckBox>(window, "CheckBoxLivro")->setChecked(true);
    control<QCheckBox>(window, "CheckBoxPage")->setChecked(true);
    control<QLineEdit>(window, "SpinEditNumero")->setText(QString::number(sheets));
}

// The child of an export: `sheets` sheets from a fresh header window saved
// as one PDF file in a fresh folder. Prints on one line the milliseconds
// from the menu item to its return (the file in place) and the peak in KiB.
int exportSheets(int argc, char** argv, int sheets) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const QString path = config.filePath(QStringLiteral("run.pdf"));

    // The save dialog is answered at once; any other box stops the bench.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&path] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            fail(QStringLiteral("the export stopped: ") + box->text());
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    answer.start(0);

    header::TCabecalhoWnd window;
    prepareRun(window, sheets);
    QElapsedTimer timer;
    timer.start();
    control<QAction>(window, "ItemGuardaremPDF")->trigger();
    const double ms = timer.nsecsElapsed() / 1e6;
    const long peak = peakResidentKiB();
    if (!QFile::exists(path))
        fail(QStringLiteral("the export of %1 sheets wrote no file").arg(sheets));
    std::printf("%.3f %ld\n", ms, peak);
    return 0;
}

// The child: one run of `sheets` sheets from a fresh header window to a fresh
// scheduler. Prints on one line the milliseconds to the last job at the
// scheduler, those to the press's return and the peak in KiB; keeps the run's
// last sheet at keepPath when there is one.
int runSheets(int argc, char** argv, int sheets, const QString& keepPath) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    printing::test::TestScheduler scheduler;
    scheduler.setMaxJobs(0);  // no cap on unfinished jobs: see the top of this file

    // A failure of the run shows a modal message box, which nobody here
    // would close: tell it and stop.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            fail(QStringLiteral("the run stopped: ") + box->text());
    });
    watch.start(200);

    header::TCabecalhoWnd window;
    prepareRun(window, sheets);
    auto* imprimir = control<QPushButton>(window, "ButtonImprimir");

    QElapsedTimer timer;
    timer.start();
    imprimir->click();
    // The press returns once the scheduler has taken every sheet, so this
    // is the program's peak; the wait below lists the job files over and
    // over, which would add the bench's own memory.
    const double handedMs = timer.nsecsElapsed() / 1e6;
    const long peak = peakResidentKiB();
    if (!scheduler.waitForJobs(sheets, timeoutMsFor(sheets)))
        fail(QStringLiteral("%1 of %2 sheets arrived:\n%3")
                 .arg(scheduler.jobFiles().size())
                 .arg(sheets)
                 .arg(scheduler.errorLog()));
    const double ms = timer.nsecsElapsed() / 1e6;

    if (!keepPath.isEmpty() && !QFile::copy(scheduler.jobFiles().last(), keepPath))
        fail(QStringLiteral("cannot keep a sheet at ") + keepPath);
    std::printf("%.3f %.3f %ld\n", ms, handedMs, peak);
    return 0;
}

struct Run {
    double ms = 0;        // to the last job at the scheduler
    double handedMs = 0;  // to the press's return: the scheduler has every sheet
    long peakKiB = 0;
};

// The fields a child process of this program printed, given its arguments.
QList<QByteArray> childOutput(const QStringList& arguments, int sheets, int fieldCount) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(2 * timeoutMsFor(sheets))) {
        child.kill();
        child.waitForFinished();
        fail(QStringLiteral("the run of %1 sheets did not end").arg(sheets));
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        fields.size() != fieldCount)
        fail(QStringLiteral("the run of %1 sheets failed").arg(sheets));
    return fields;
}

// Runs `sheets` sheets in a child process of this program.
Run runChild(int sheets, const QString& keepPath = QString()) {
    QStringList arguments{QLatin1String(kRunOption), QString::number(sheets)};
    if (!keepPath.isEmpty())
        arguments << QLatin1String(kKeepOption) << keepPath;
    const QList<QByteArray> fields = childOutput(arguments, sheets, 3);
    return {fields[0].toDouble(), fields[1].toDouble(), fields[2].toLong()};
}

struct Export {
    double ms = 0;  // from the menu item to the file in place
    long peakKiB = 0;
};

// Saves `sheets` sheets as a PDF file in a child process of this program.
Export exportChild(int sheets) {
    const QList<QByteArray> fields =
        childOutput({QLatin1String(kExportOption), QString::number(sheets)}, sheets, 2);
    return {fields[0].toDouble(), fields[1].toLong()};
}

// Milliseconds for lp to hand `sheet` to a fresh scheduler `times` times in
// a row, until the last job has arrived.
double lpRun(const QString& sheet, int times) {
    printing::test::TestScheduler scheduler;
    scheduler.setMaxJobs(0);  // no cap on unfinished jobs: see the top of this file
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < times; ++i) {
        if (QProcess::execute(QStringLiteral("lp"),
                              {"-s", "-d", scheduler.queueName(), "-t", "", sheet}) != 0)
            fail(QStringLiteral("lp failed:\n") + scheduler.errorLog());
    }
    if (!scheduler.waitForJobs(times, timeoutMsFor(times)))
        fail(QStringLiteral("%1 of %2 lp jobs arrived:\n%3")
                 .arg(scheduler.jobFiles().size())
                 .arg(times)
                 .arg(scheduler.errorLog()));
    return timer.nsecsElapsed() / 1e6;
}

// kWholeRuns runs of kWholeRunSheets sheets, kWholeRunsAtOnce at a time:
// how many ended whole (every sheet at the scheduler), and the median of
// their times per sheet.
struct WholeRuns {
    int whole = 0;
    std::vector<double> perSheet;
};

WholeRuns longRuns() {
    WholeRuns runs;
    for (int started = 0; started < kWholeRuns; started += kWholeRunsAtOnce) {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int k = started; k < std::min(kWholeRuns, started + kWholeRunsAtOnce); ++k) {
            auto child = std::make_unique<QProcess>();
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child->start(QCoreApplication::applicationFilePath(),
                         {QLatin1String(kRunOption), QString::number(kWholeRunSheets)});
            children.push_back(std::move(child));
        }
        for (const auto& child : children) {
            if (!child->waitForFinished(2 * timeoutMsFor(kWholeRunSheets))) {
                child->kill();
                child->waitForFinished();
                continue;
            }
            const QList<QByteArray> fields = child->readAllStandardOutput().trimmed().split(' ');
            if (child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0 &&
                fields.size() == 3) {
                ++runs.whole;
                runs.perSheet.push_back(fields[0].toDouble() / kWholeRunSheets);
            }
        }
    }
    return runs;
}

double medianOf(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    std::optional<int> sheets;
    std::optional<int> exported;
    QString keepPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        if (option == kRunOption)
            sheets = QByteArray(argv[i + 1]).toInt();
        else if (option == kExportOption)
            exported = QByteArray(argv[i + 1]).toInt();
        else if (option == kKeepOption)
            keepPath = QFile::decodeName(argv[i + 1]);
    }
    if (sheets)
        return runSheets(argc, argv, *sheets, keepPath);
    if (exported)
        return exportSheets(argc, argv, *exported);

    QCoreApplication app(argc, argv);
    QTemporaryDir kept;
    const QString sheet = kept.filePath(QStringLiteral("sheet.pdf"));
    const Run shortRun = runChild(kShortRun);
    const Run longRun = runChild(kLongRun, sheet);
    const double lp = lpRun(sheet, kLongRun);
    const Export shortExport = exportChild(kShortRun);
    const Export longExport = exportChild(kLongRun);
    const WholeRuns whole = longRuns();

    const double ours = longRun.ms / kLongRun;
    const double floor = lp / kLongRun;
    const double speedRatio = ours / floor;
    const double memoryRatio = double(longRun.peakKiB) / shortRun.peakKiB;
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf(
        "| Header run of %d sheets, press of Imprimir to the last job at the scheduler, per "
        "sheet | %.1f ms | %.1f ms (lp, same PDF, %d times) | %.2f | <= %.1f %s |\n",
        kLongRun, ours, floor, kLongRun, speedRatio, kSpeedGoal,
        speedRatio <= kSpeedGoal ? "met" : "NOT MET");
    std::printf(
        "| Header run of %d sheets, press of Imprimir to its return (every sheet handed to the "
        "scheduler), per sheet | %.1f ms | - | - | - |\n",
        kLongRun, longRun.handedMs / kLongRun);
    std::printf(
        "| Header run, peak resident size at %d sheets against %d | %.1f MiB | %.1f MiB (%d "
        "sheets) | %.2f | <= %.2f %s |\n",
        kLongRun, kShortRun, longRun.peakKiB / 1024.0, shortRun.peakKiB / 1024.0, kShortRun,
        memoryRatio, kMemoryGoal, memoryRatio <= kMemoryGoal ? "met" : "NOT MET");
    const double exportPerSheet = longExport.ms / kLongRun;
    const double handedPerSheet = longRun.handedMs / kLongRun;
    const double exportRatio = exportPerSheet / handedPerSheet;
    const double exportMemoryRatio = double(longExport.peakKiB) / shortExport.peakKiB;
    std::printf(
        "| Header run of %d sheets saved as one PDF file, Guardar em PDF to the file in place, "
        "per sheet | %.2f ms | %.1f ms (the same run handed to the scheduler, per sheet) | %.2f "
        "| <= 1.00 %s |\n",
        kLongRun, exportPerSheet, handedPerSheet, exportRatio,
        exportRatio <= 1.0 ? "met" : "NOT MET");
    std::printf(
        "| PDF file of a header run, peak resident size at %d sheets against %d | %.1f MiB | "
        "%.1f MiB (%d sheets) | %.2f | <= %.2f %s |\n",
        kLongRun, kShortRun, longExport.peakKiB / 1024.0, shortExport.peakKiB / 1024.0, kShortRun,
        exportMemoryRatio, kMemoryGoal, exportMemoryRatio <= kMemoryGoal ? "met" : "NOT MET");
    const double wholePerSheet = medianOf(whole.perSheet);
    std::printf(
        "| Header runs of %d sheets, %d runs, %d at a time, each to a scheduler of its own: "
        "runs ended whole (every sheet at the scheduler), and per sheet (median of the whole "
        "runs) | %d of %d whole, %.1f ms | %.1f ms (lp, same PDF, %d times in a row, alone) | "
        "%.2f | all whole %s |\n",
        kWholeRunSheets, kWholeRuns, kWholeRunsAtOnce, whole.whole, kWholeRuns, wholePerSheet,
        floor, kLongRun, wholePerSheet / floor, whole.whole == kWholeRuns ? "met" : "NOT MET");
    return 0;
}
