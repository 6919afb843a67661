// How long "Imprimir" in a term window takes to get a sheet to the print
// scheduler, next to `lp` handing the same one-page PDF to it: the floor of
// the printing system. Each run is timed from the press (or from starting
// lp) to the job's file written by the queue's backend.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchSupport.h"
#include "printing/tests/support/TestScheduler.h"
#include "terms/TermoAberturaWnd.h"

namespace {

constexpr int kRuns = 20;
constexpr double kGoal = 1.5;

// Milliseconds from start() until the scheduler has its next job.
double timeToArrival(const printing::test::TestScheduler& scheduler,
                     const std::function<void()>& start) {
    const qsizetype before = scheduler.jobFiles().size();
    QElapsedTimer timer;
    timer.start();
    start();
    while (scheduler.jobFiles().size() <= before) {
        if (timer.elapsed() > 30000) {
            std::fprintf(stderr, "no job arrived:\n%s\n", qPrintable(scheduler.errorLog()));
            std::exit(1);
        }
        QThread::usleep(200);
    }
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    printing::test::TestScheduler scheduler;

    terms::TTermoAberturaWnd window;
    window.show();
    auto* imprimir = window.findChild<QPushButton*>(QStringLiteral("ButtonImprimir"));
    // The first press after start loads the print module (from beside the
    // bench, as the program does from beside itself) and chooses the
    // printer: timed on its own. It gives the PDF for lp too.
    const double first = timeToArrival(scheduler, [imprimir] { imprimir->click(); });
    std::vector<double> program;
    for (int i = 0; i < kRuns; ++i)
        program.push_back(timeToArrival(scheduler, [imprimir] { imprimir->click(); }));

    const QString sheet = scheduler.jobFiles().last();
    std::vector<double> lp;
    for (int i = 0; i < kRuns; ++i) {
        lp.push_back(timeToArrival(scheduler, [&] {
            QProcess::execute(QStringLiteral("lp"),
                              {"-s", "-d", scheduler.queueName(), "-t", "", sheet});
        }));
    }

    const double ours = bench::median(program);
    const double floor = bench::median(lp);
    const double ratio = ours / floor;
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf(
        "| Term sheet, press of Imprimir to job at the scheduler (median of %d) | %.1f ms "
        "| %.1f ms (lp, same PDF) | %.2f | <= %.1f %s |\n",
        kRuns, ours, floor, ratio, kGoal, ratio <= kGoal ? "met" : "NOT MET");
    std::printf(
        "| Term sheet, first press of Imprimir after start: the print module loaded, the "
        "printer chosen, the sheet at the scheduler | %.1f ms | %.1f ms (a later press, "
        "median) | %.2f | - |\n",
        first, ours, first / ours);
    return 0;
}
