/*
 * Runs a private CUPS scheduler in a temporary folder, with a queue whose backend writes jobs to
 * files where tests can find them. The constructor writes the configuration, starts cupsd, creates
 * the queue and then points the process's CUPS variables at it; cleanUp undoes this, also after a
 * failed start. Most controls work by running the CUPS command line tools through run(), while
 * pausing and killing act on the process itself. The folder, root_, is the shared state: the
 * configuration, socket, logs, job files and the backend's failure order lie in it and outlast a
 * restart.
 */
#include "printing/tests/support/TestScheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSizeF>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace printing::test {

namespace {

// Limits two waits one after the other in startCupsd, for the process and for its socket.
constexpr int kStartTimeoutMs = 20000;  // a loaded machine starts cupsd slowly
// Limits one run of a tool, and also how long run() goes on trying again.
constexpr int kToolTimeoutMs = 10000;
// Applies once after the polite request to end and once more after a forced kill.
constexpr int kStopTimeoutMs = 5000;

// The backend: without arguments it describes its device, as cupsd asks at start;
// with a job it copies the file (argument 6, or standard input) under a temporary
// name and renames it, so a job file is never seen half written. Once $FAIL
// is there (the number of jobs it lets through, the printer's message and a
// reason, a line each) and that many job files are written, it fails as a
// jammed printer does: it tells the scheduler the message and the reason and
// asks it to stop the queue, leaving the job in it.
constexpr char kBackend[] = R"sh(#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct capture "Unknown" "Capture"'
    exit 0
fi
if [ -f "$FAIL" ]; then
    { read -r through; read -r message; read -r reason; } <"$FAIL"
    if [ "$(ls "$OUT" | grep -c '^job-')" -ge "$through" ]; then
        echo "STATE: +$reason" >&2
        echo "ERROR: $message" >&2
        exit 4
    fi
fi
umask 022
part="$OUT/.job-$1.part"
if [ $# -ge 6 ]; then
    cat "$6" >"$part" || exit 1
else
    cat >"$part" || exit 1
fi
mv "$part" "$OUT/job-$1.pdf"
)sh";

// A PPD that announces one resolution and one paper, and hands PDF to the
// backend unchanged: %1 the resolution, %2 the paper's name, %3 its width and
// height in points, %4 its imageable area (left bottom right top).
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "CAPTURE.PPD"
*Manufacturer: "Ortavel"
*Product: "(Capture)"
*ModelName: "Ortavel Capture"
*ShortNickName: "Ortavel Capture"
*NickName: "Ortavel Capture"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: %2
*PageSize %2/%2: "<</PageSize[%3]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: %2
*PageRegion %2/%2: "<</PageSize[%3]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: %2
*ImageableArea %2/%2: "%4"
*DefaultPaperDimension: %2
*PaperDimension %2/%2: "%3"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: %1dpi
*Resolution %1dpi/%1 dpi: "<</HWResolution[%1 %1]>>setpagedevice"
*CloseUI: *Resolution
)ppd";

// Width and height in points of the papers a test queue may have.
QSizeF paperPoints(const QString& paper) {
    static const QHash<QString, QSizeF> sizes{
        {QStringLiteral("A4"), {595, 842}},     {QStringLiteral("A3"), {842, 1191}},
        {QStringLiteral("A5"), {420, 595}},     {QStringLiteral("Letter"), {612, 792}},
        {QStringLiteral("Legal"), {612, 1008}},
    };
    // Without this an unknown name would give an invalid default size and a PPD with negative
    // measures.
    if (!sizes.contains(paper))
        throw std::runtime_error("TestScheduler: no such paper " + paper.toStdString());
    return sizes.value(paper);
}

QByteArray ppdFor(const TestSchedulerOptions& options) {
    const QSizeF size = paperPoints(options.paper);
    // Ten significant digits write 595 as "595", without an exponent or trailing zeros.
    const auto points = [](double value) { return QString::number(value, 'g', 10); };
    const QString dimension = points(size.width()) + ' ' + points(size.height());
    // Margins are distances from the edges, but a PPD wants the right and top as coordinates from
    // the lower left corner. A4 with margins of 18, 36, 12 and 24 (left, bottom, right, top) gives
    // "18 36 583 818".
    const QString area = QStringList{points(options.marginLeft), points(options.marginBottom),
                                     points(size.width() - options.marginRight),
                                     points(size.height() - options.marginTop)}
                             .join(' ');
    // One call with all four values fills the places in a single pass, so a percent sign in a
    // value is not filled again.
    return QString::fromLatin1(kPpd)
        .arg(QString::number(options.resolutionDpi), options.paper, dimension, area)
        .toLatin1();
}

// The variables saved before the first two are set and the last two removed. LPDEST and PRINTER
// would name a default destination ahead of the scheduler's own.
const char* const kEnvironment[] = {"CUPS_SERVER", "CUPS_SERVERROOT", "LPDEST", "PRINTER"};

// cupsd, lpadmin and the queue tools live in sbin, which an ordinary user's PATH
// may lack.
QString findTool(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin"});
    if (path.isEmpty())
        throw std::runtime_error(QStringLiteral("TestScheduler: %1 not found (packages "
                                                "cups-daemon and cups-client)")
                                     .arg(name)
                                     .toStdString());
    return path;
}

void writeFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(contents) != contents.size())
        throw std::runtime_error("TestScheduler: cannot write " + path.toStdString());
}

QString readFile(const QString& path) {
    // A file that is missing reads as empty, so the logs can be asked for before cupsd has written
    // them.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

void makeDirectory(const QString& path) {
    if (!QDir().mkpath(path))
        throw std::runtime_error("TestScheduler: cannot create " + path.toStdString());
}

bool socketAccepts(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must leave room for the closing zero byte, which the zeroed address supplies. A
    // longer path counts as not answering.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting is proof enough that the scheduler listens; nothing is sent.
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

// libcups prefers a default destination named in the user's lpoptions to the
// scheduler's, and no environment variable moves that file.
void warnAboutUserDefault() {
    const QString path = QDir::homePath() + QStringLiteral("/.cups/lpoptions");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        if (file.readLine().trimmed().startsWith("Default ")) {
            qWarning(
                "TestScheduler: %s names a default destination, which hides the "
                "scheduler's",
                qPrintable(path));
            return;
        }
    }
}

int jobId(const QString& fileName) {
    // job-<id>.pdf
    return fileName.mid(4, fileName.size() - 8).toInt();
}

}  // namespace

TestSchedulerOptions paperQueue(const QString& paper, int dpi, bool landscape) {
    TestSchedulerOptions queue{.resolutionDpi = dpi, .paper = paper};
    // The four margins differ, so a layout that swaps two sides lands in a different place.
    queue.marginLeft = 18;
    queue.marginBottom = 36;
    queue.marginRight = 12;
    queue.marginTop = 24;
    // In IPP, 4 is the value for landscape; it is set as the queue's default, so jobs that name no
    // orientation get it.
    if (landscape)
        queue.queueOptions << QStringLiteral("orientation-requested-default=4");
    return queue;
}

TestScheduler::TestScheduler() : TestScheduler(Options{}) {}

TestScheduler::TestScheduler(const Options& options) : options_(options) {
    // A constructor that throws gets no destructor call, so a started cupsd, the folder and the
    // variables must be dealt with here before the error goes on.
    try {
        start();
    } catch (...) {
        cleanUp();
        throw;
    }
}

TestScheduler::~TestScheduler() {
    cleanUp();
}

QString TestScheduler::socketPath() const {
    return root_ + QStringLiteral("/cups.sock");
}

QString TestScheduler::outputDir() const {
    return root_ + QStringLiteral("/out");
}

QStringList TestScheduler::jobFiles() const {
    // The backend's unfinished ".job-7.part" does not match the pattern, so the files listed are
    // complete.
    QStringList names =
        QDir(outputDir()).entryList({QStringLiteral("job-*.pdf")}, QDir::Files, QDir::NoSort);
    // Sorted by number, since by name job-10 would come before job-9.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return jobId(a) < jobId(b); });
    QStringList paths;
    for (const QString& name : names)
        paths << outputDir() + '/' + name;
    return paths;
}

bool TestScheduler::waitForJobs(int n, int timeoutMs) const {
    // The number is the total written since the folder was made, not since this call: with two
    // files already there, waiting for the next one means n = 3. The files are looked at before
    // the deadline, so even a timeout of 0 checks once.
    const QDeadlineTimer deadline(timeoutMs);
    while (jobFiles().size() < n) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void TestScheduler::disableQueue() {
    // Stops the printing but not the accepting: new jobs wait in the queue.
    run(QStringLiteral("cupsdisable"), {options_.queueName});
}

QString TestScheduler::failurePath() const {
    return root_ + QStringLiteral("/backend-failure");
}

void TestScheduler::failPrinterAfter(int jobs, const QString& message, const QString& reason) {
    // The backend reads this file anew for each job and counts the job files already written. With
    // jobs = 2 and none written yet, two jobs come through and the third fails. A line break in
    // the message would push the reason out of its place.
    writeFile(failurePath(),
              QStringLiteral("%1\n%2\n%3\n").arg(jobs).arg(message, reason).toUtf8());
}

void TestScheduler::enableQueue() {
    // The failure file stays, so after failPrinterAfter the waiting job fails again as long as
    // that file still applies.
    run(QStringLiteral("cupsenable"), {options_.queueName});
}

void TestScheduler::setMaxJobs(int jobs) {
    run(QStringLiteral("cupsctl"), {QStringLiteral("MaxJobs=%1").arg(jobs)});
}

void TestScheduler::rejectJobs() {
    // The opposite of disableQueue: new jobs are refused, while those already accepted may still
    // print.
    run(QStringLiteral("cupsreject"), {options_.queueName});
}

void TestScheduler::deleteQueue() {
    run(QStringLiteral("lpadmin"), {"-x", options_.queueName});
}

void TestScheduler::unsetDefault() {
    // CUPS has no request to clear the default; deleting the default queue clears it.
    // So a second queue becomes the default and is deleted.
    const QString placeholder = options_.queueName + QStringLiteral("-placeholder");
    // The test's own queue is left in place and can still be printed to by name.
    const QString lpadmin = QStringLiteral("lpadmin");
    run(lpadmin, {"-p", placeholder, "-v", "capture:/"});
    run(lpadmin, {"-d", placeholder});
    run(lpadmin, {"-x", placeholder});
}

void TestScheduler::pause() {
    // The check matters beyond tidiness: without a process the id is 0, and a signal to 0 would
    // freeze the test's own process group. A frozen scheduler keeps its socket, so clients can
    // connect but get no answer.
    if (cupsd_ && cupsd_->state() == QProcess::Running)
        ::kill(static_cast<pid_t>(cupsd_->processId()), SIGSTOP);
}

void TestScheduler::resume() {
    if (cupsd_ && cupsd_->state() == QProcess::Running)
        ::kill(static_cast<pid_t>(cupsd_->processId()), SIGCONT);
}

void TestScheduler::kill() {
    // Works on a paused scheduler too, since a forced kill needs no cooperation. The scheduler
    // cannot tidy up, and its folder stays for restart().
    if (cupsd_ && cupsd_->state() != QProcess::NotRunning) {
        cupsd_->kill();
        cupsd_->waitForFinished(kStopTimeoutMs);
    }
    cupsd_.reset();
}

void TestScheduler::restart() {
    // Job files and logs from before are kept, so jobFiles() and documentsReceived() go on
    // counting. The socket path is the same, so the environment needs no change. Creating the
    // queue again also brings back a deleted one and, through -E, enables one that was disabled or
    // rejecting.
    kill();
    startCupsd();
    createQueue();
}

void TestScheduler::stop() {
    if (!cupsd_)
        return;
    resume();  // a frozen scheduler would not hear the request to end
    if (cupsd_->state() != QProcess::NotRunning) {
        cupsd_->terminate();
        // A scheduler that does not end in time is killed, so that the folder is not removed under
        // a running process.
        if (!cupsd_->waitForFinished(kStopTimeoutMs)) {
            cupsd_->kill();
            cupsd_->waitForFinished(kStopTimeoutMs);
        }
    }
    cupsd_.reset();
}

int TestScheduler::documentsReceived() const {
    // Counts what the scheduler accepted, which can be ahead of the files the backend has written.
    const QByteArray log = readFile(root_ + QStringLiteral("/log/access_log")).toLatin1();
    return static_cast<int>(log.count("Send-Document successful-ok"));
}

int TestScheduler::unfinishedJobs() const {
    const QString listed = run(QStringLiteral("lpstat"), {"-o", options_.queueName});
    // lpstat prints a line for each job. Skipping empty parts makes no output count as 0, where a
    // plain split would give 1.
    return int(listed.split('\n', Qt::SkipEmptyParts).size());
}

QString TestScheduler::errorLog() const {
    // What cupsd says before it opens its log goes to its own output, so both are needed to
    // explain a failed start.
    return readFile(root_ + QStringLiteral("/log/error_log")) +
           readFile(root_ + QStringLiteral("/cupsd.out"));
}

void TestScheduler::start() {
    // A short folder under /tmp keeps the socket path within the Unix limit (108 bytes).
    QByteArray folder = "/tmp/ortavel-cups-XXXXXX";
    // mkdtemp writes the name it chose over the X's in this same array.
    if (!::mkdtemp(folder.data()))
        throw std::runtime_error("TestScheduler: cannot create a folder in /tmp");
    // Set before the next steps, so that cleanUp finds the folder if one of them throws.
    root_ = QFile::decodeName(folder);
    // Others may enter, for filters that cupsd runs as the lp user when run as root.
    ::chmod(folder.constData(), 0755);

    // The order counts: cupsd reads the files as it starts, and lpadmin needs a scheduler that
    // answers. The environment comes last, so a failure before it leaves the process's variables
    // untouched.
    writeFiles();
    startCupsd();
    createQueue();
    pointEnvironmentHere();
}

void TestScheduler::writeFiles() const {
    for (const char* dir :
         {"server", "spool/tmp", "cache", "state", "log", "bin/backend", "out", "client"})
        makeDirectory(root_ + '/' + QLatin1String(dir));
    // ServerBin points into this folder, so cupsd looks here for its helpers. The system's are
    // linked in, but the backend folder is a real one that holds just the capture script.
    for (const char* dir : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"}) {
        const QString target = QStringLiteral("/usr/lib/cups/") + QLatin1String(dir);
        if (!QFile::link(target, root_ + QStringLiteral("/bin/") + QLatin1String(dir)))
            throw std::runtime_error("TestScheduler: cannot link " + target.toStdString());
    }

    // Mode 0700 makes cupsd run the backend as the user that runs cupsd, root included,
    // so it can always write to the output folder.
    const QString backend = root_ + QStringLiteral("/bin/backend/capture");
    QByteArray script = kBackend;
    // The paths are written into the script because cupsd gives a backend an environment of its
    // own, without the test's variables. For job 7, "$OUT/job-$1.pdf" then ends as job-7.pdf in
    // the output folder.
    script.replace("$OUT", QFile::encodeName(outputDir()));
    script.replace("$FAIL", QFile::encodeName(failurePath()));
    writeFile(backend, script);
    ::chmod(QFile::encodeName(backend).constData(), 0700);

    // FatalErrors makes cupsd exit when its configuration or its socket fails, which startCupsd
    // notices at once instead of waiting for its deadline.
    writeFile(root_ + QStringLiteral("/cups-files.conf"), QStringLiteral(R"(ServerRoot %1/server
RequestRoot %1/spool
TempDir %1/spool/tmp
CacheDir %1/cache
StateDir %1/state
ServerBin %1/bin
AccessLog %1/log/access_log
ErrorLog %1/log/error_log
PageLog %1/log/page_log
Printcap %1/printcap
FatalErrors config listen
FileDevice Yes
Sandboxing Relaxed
)")
                                                              .arg(root_)
                                                              .toLocal8Bit());

    // Anyone may do anything: the socket is reachable only through the private folder.
    writeFile(root_ + QStringLiteral("/cupsd.conf"), QStringLiteral(R"(Listen %1
LogLevel warn
AccessLogLevel all
WebInterface No
Browsing No
DefaultShared No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
)")
                                                         .arg(socketPath())
                                                         .toLocal8Bit());

    // createQueue makes the same test before it passes this file to lpadmin, so the two must
    // change together. Without a resolution the queue has no PPD.
    if (options_.resolutionDpi > 0)
        writeFile(root_ + QStringLiteral("/capture.ppd"), ppdFor(options_));
}

void TestScheduler::startCupsd() {
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // The file is emptied at each start, so after a restart it holds the new process's output
    // alone.
    cupsd_->setStandardOutputFile(root_ + QStringLiteral("/cupsd.out"));
    cupsd_->setStandardInputFile(QProcess::nullDevice());
    // The scheduler ends with the test process, even if that one crashes.
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec, and the setting lasts through the exec. Linux ties
    // the signal to the thread that started the child, so that thread must live as long as the
    // scheduler is needed.
    cupsd_->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before the line above took effect, no signal would come; the changed
        // parent id shows it.
        if (::getppid() != parent)
            ::_exit(1);
    });
    cupsd_->start(findTool(QStringLiteral("cupsd")),
                  {"-f", "-c", root_ + QStringLiteral("/cupsd.conf"), "-s",
                   root_ + QStringLiteral("/cups-files.conf")});
    if (!cupsd_->waitForStarted(kStartTimeoutMs))
        fail(QStringLiteral("cupsd did not start: ") + cupsd_->errorString(), true);

    const QDeadlineTimer deadline(kStartTimeoutMs);
    // A started process is not yet a listening one. Looking for the socket file would not do
    // either: after kill() an old one may lie there, to which connecting fails.
    while (!socketAccepts(socketPath())) {
        // The wait of 0 ms lets QProcess notice an exit without an event loop. fail() throws, so
        // the loop does not go on after it.
        if (cupsd_->waitForFinished(0) || cupsd_->state() == QProcess::NotRunning)
            fail(QStringLiteral("cupsd exited with status %1").arg(cupsd_->exitCode()), true);
        if (deadline.hasExpired())
            fail(QStringLiteral("cupsd did not answer within %1 ms").arg(kStartTimeoutMs), true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void TestScheduler::createQueue() const {
    const QString lpadmin = QStringLiteral("lpadmin");
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // would ask for encryption. The scheme of "capture:/" is the name of the script in the backend
    // folder.
    QStringList arguments{"-p", options_.queueName, "-E", "-v", "capture:/"};
    if (options_.resolutionDpi > 0)
        arguments << "-P" << root_ + QStringLiteral("/capture.ppd");
    for (const QString& option : options_.queueOptions)
        arguments << "-o" << option;
    run(lpadmin, arguments);
    if (options_.makeDefault)
        run(lpadmin, {"-d", options_.queueName});
}

void TestScheduler::pointEnvironmentHere() {
    for (const char* name : kEnvironment) {
        // An unset variable is kept as nullopt, apart from one set to nothing, so that it can be
        // unset again.
        savedEnvironment_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                                 ? std::optional<QByteArray>(qgetenv(name))
                                                 : std::nullopt);
    }
    // libcups takes a value that starts with a slash as a socket path. The client folder is empty,
    // so no system-wide client settings reach the test.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(root_ + QStringLiteral("/client")));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    warnAboutUserDefault();
    // Drops libcups's remembered server and connection, so it reads CUPS_SERVER again.
    cupsSetServer(nullptr);
}

void TestScheduler::restoreEnvironment() {
    // Nothing is saved when the start failed early; libcups is then left as it was.
    if (savedEnvironment_.empty())
        return;
    for (const auto& [name, value] : savedEnvironment_) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
    savedEnvironment_.clear();
    // As when pointing here, libcups must forget the server it remembers, or later calls would go
    // to the stopped scheduler.
    cupsSetServer(nullptr);
}

void TestScheduler::cleanUp() {
    // The scheduler goes first, since it writes into the folder that is removed below.
    stop();
    restoreEnvironment();
    // An empty path means the current directory to QDir, so without this check a failed mkdtemp
    // would end in deleting the working folder.
    if (!root_.isEmpty())
        QDir(root_).removeRecursively();
}

// Leaves by an exception on every path; the loops in startCupsd and run() rely on that to end.
void TestScheduler::fail(const QString& what, bool checkConfiguration) const {
    QString message = QStringLiteral("TestScheduler: ") + what;
    const QString log = errorLog().trimmed();
    if (!log.isEmpty())
        message += QStringLiteral("\n--- cupsd log ---\n") + log;
    if (!checkConfiguration)
        throw std::runtime_error(message.toStdString());
    // cupsd -f logs some configuration errors nowhere; its test mode tells them.
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(findTool(QStringLiteral("cupsd")),
                {"-t", "-c", root_ + QStringLiteral("/cupsd.conf"), "-s",
                 root_ + QStringLiteral("/cups-files.conf")});
    // If the check itself hangs, the message goes out without its part.
    if (check.waitForFinished(kToolTimeoutMs))
        message += QStringLiteral("\n--- cupsd -t ---\n") +
                   QString::fromLocal8Bit(check.readAll()).trimmed();
    throw std::runtime_error(message.toStdString());
}

// A scheduler that reloads its configuration (cupsctl makes it) answers
// "service unavailable" for a moment; the command is tried again meanwhile.
QString TestScheduler::run(const QString& tool, const QStringList& arguments) const {
    // Set for the tool alone, because createQueue runs before the process's own variables point
    // here. The C locale keeps the output untranslated, as it is searched below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    environment.insert(QStringLiteral("CUPS_SERVERROOT"), root_ + QStringLiteral("/client"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QElapsedTimer reloading;
    reloading.start();
    for (;;) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(findTool(tool), arguments);
        const bool finished = process.waitForFinished(kToolTimeoutMs);
        // A hung tool is killed before its output is read, so whatever it said still reaches the
        // error message. It is not tried again.
        if (!finished) {
            process.kill();
            process.waitForFinished(kStopTimeoutMs);
        }
        const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            return output;
        }
        // The clock runs from the first try, so the tries share ten seconds; one begun just before
        // the end may still take its own ten.
        if (finished && output.contains(QLatin1String("service-unavailable")) &&
            reloading.elapsed() < kToolTimeoutMs) {
            QThread::msleep(100);
            continue;
        }
        // The configuration is not checked here: cupsd has already started with it, so the tool's
        // output and the log say more.
        fail(QStringLiteral("'%1' failed: %2").arg(tool + ' ' + arguments.join(' '), output));
    }
}

}  // namespace printing::test
