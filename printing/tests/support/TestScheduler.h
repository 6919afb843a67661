#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QProcess;

namespace printing::test {

struct TestSchedulerOptions {
    // Name of the one print queue the scheduler offers.
    QString queueName = QStringLiteral("Capture");
    // Whether the queue is the scheduler's default destination.
    bool makeDefault = true;
    // Default resolution the queue announces (IPP printer-resolution-default), in dpi;
    // 0 makes a raw queue that announces none.
    int resolutionDpi = 0;
    // The queue's default paper, by its PPD name: A4, A3, A5, Letter or Legal
    // (needs a resolution, for the PPD).
    QString paper = QStringLiteral("A4");
    // The part of the paper the printer cannot reach, in points, as the PPD's
    // ImageableArea gives it.
    double marginLeft = 0, marginBottom = 0, marginRight = 0, marginTop = 0;
    // Queue options set with lpadmin -o, such as orientation-requested-default=4
    // or, on a raw queue, media-default=iso_a3_297x420mm.
    QStringList queueOptions = {};
};

// A queue with a PPD for paper at dpi whose printable area leaves unequal
// margins (left 18, bottom 36, right 12, top 24 points, so that a side taken
// for another shows), turned to landscape by default when asked.
TestSchedulerOptions paperQueue(const QString& paper, int dpi, bool landscape);

// A CUPS scheduler (cupsd) private to one test: it runs as a child process on a Unix
// socket in a fresh folder under /tmp, with one queue whose backend copies every job,
// byte for byte, into outputDir() as job-<id>.pdf. Nothing of it needs a display or the
// machine's own scheduler.
//
// While it lives, the process environment points libcups (and so Qt) at it:
// CUPS_SERVER is its socket, CUPS_SERVERROOT an empty folder (so the machine's
// client.conf and lpoptions do not count), LPDEST and PRINTER are unset. The destructor
// stops the scheduler, restores those variables and removes the folder.
//
// Limits:
// - libcups keeps its server per thread: construct, use and destroy the scheduler on
//   the thread that prints (normally the test's main thread).
// - libcups reads CUPS_SERVERROOT once per thread, at the thread's first libcups call;
//   if that came before the scheduler, the machine's /etc/cups/lpoptions still counts.
// - libcups always reads $HOME/.cups/lpoptions: a "Default" line there hides the
//   scheduler's default destination (even one naming a queue that does not exist), so
//   the constructor warns about it.
// - Neither libcups nor Qt caches the destinations or the default between calls, so
//   several schedulers, one after another, may serve one test process.
// - The scheduler is started with PR_SET_PDEATHSIG, so it also ends if the test process
//   crashes; only the folder under /tmp is then left behind.
// - Works as root (the capture backend, mode 0700, then runs as root) and as an
//   ordinary user.
class TestScheduler {
  public:
    using Options = TestSchedulerOptions;

    // Starts the scheduler and creates the queue; throws std::runtime_error, with the
    // scheduler's log, if either fails.
    TestScheduler();
    explicit TestScheduler(const Options& options);
    ~TestScheduler();

    TestScheduler(const TestScheduler&) = delete;
    TestScheduler& operator=(const TestScheduler&) = delete;

    QString queueName() const { return options_.queueName; }
    QString socketPath() const;
    QString outputDir() const;

    // Finished job files, ordered by job id.
    QStringList jobFiles() const;
    // Waits until at least n job files are finished; false if that takes longer than
    // timeoutMs.
    bool waitForJobs(int n, int timeoutMs) const;

    // How many job documents the scheduler has taken in so far, whatever became of
    // their jobs since (held, printed, or removed with their queue).
    int documentsReceived() const;
    // How many of the queue's jobs the scheduler has not finished (pending,
    // held, stopped or printing), as lpstat lists them.
    int unfinishedJobs() const;

    // Queue state changes; each throws std::runtime_error if the command fails.
    void disableQueue();  // jobs are accepted but held
    void enableQueue();
    // From now on the printer fails once `jobs` job files are written, as a
    // jammed one: the backend tells the scheduler message (ERROR:) and reason
    // (STATE: +reason), and the scheduler stops the queue, the failed job and
    // those after it held there.
    void failPrinterAfter(int jobs, const QString& message, const QString& reason);
    void rejectJobs();  // new jobs are refused
    // The most unfinished jobs the scheduler keeps before it refuses more;
    // 0 for no limit. It restarts to take the setting.
    void setMaxJobs(int jobs);
    void deleteQueue();
    void unsetDefault();  // the queue stays, but there is no default destination

    // Freezes the scheduler (SIGSTOP), as a hung one: it takes connections
    // and answers nothing until resumed (SIGCONT).
    void pause();
    void resume();

    // Kills the scheduler at once (SIGKILL), as a crash would: nothing it
    // was doing is finished.
    void kill();
    // Kills the scheduler and starts it again on the same socket, its queue
    // set up again, as a scheduler that crashed and was restarted.
    void restart();

    // Ends the scheduler (also done by the destructor). The environment keeps pointing
    // at its socket, so libcups calls then fail instead of reaching another scheduler.
    void stop();

    // The scheduler's error log and its own output.
    QString errorLog() const;

  private:
    void start();
    void writeFiles() const;
    void startCupsd();
    void createQueue() const;
    void pointEnvironmentHere();
    void restoreEnvironment();
    void cleanUp();
    QString failurePath() const;
    [[noreturn]] void fail(const QString& what, bool checkConfiguration = false) const;
    // Runs a client tool against this scheduler and returns what it printed.
    QString run(const QString& tool, const QStringList& arguments) const;

    Options options_;
    QString root_;
    std::unique_ptr<QProcess> cupsd_;
    // Environment variables as they were before the scheduler changed them.
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> savedEnvironment_;
};

}  // namespace printing::test
