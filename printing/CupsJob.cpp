#include "printing/CupsJob.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <cups/cups.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"

namespace printing {

namespace {

struct Outcome {
    int job = 0;
    QString error;
    ipp_status_t status = IPP_STATUS_OK;
    bool cancelled = false;
    bool unconfirmed = false;  // the scheduler may have the whole sheet
};

constexpr std::chrono::milliseconds kRoomPoll{250};
std::atomic<std::chrono::milliseconds::rep> roomWaitMs{60000};
std::atomic<std::chrono::milliseconds::rep> answerWaitMs{60000};
// How often a silent scheduler is looked at again (a stop by the user is
// seen then). It is also how long libcups waits, without asking, between an
// answer's header and its body (ipp_read_http on a blocking connection with
// a timeout): one that takes longer is dropped as unreadable ("Unable to
// read response", or "Success" for a connection it closed). A scheduler
// that holds thousands of jobs pauses that long as it queues each new one,
// so a poll of a tenth of a second stopped long runs partway, after some
// hundreds or thousands of sheets; a second is far beyond those pauses.
constexpr double kSilencePollSeconds = 1.0;
// The cancels asked again beside the program poll more often: an answer
// lost there is asked for again a second later.
constexpr double kCancelPollSeconds = 0.1;
// How long a run's jobs are followed after its last sheet, and how often
// the scheduler is asked meanwhile.
std::atomic<std::chrono::milliseconds::rep> followMs{3000};
constexpr std::chrono::milliseconds kFollowPoll{100};
// How long the scheduler may take to answer each of those requests.
constexpr double kFollowAnswerSeconds = 2.0;
// How long a scheduler may take to cancel a job the user stopped.
constexpr std::chrono::milliseconds kCancelWait{5000};

// Set by cancelHandOver and abandonHandOver, cleared as each sheet starts.
std::atomic<bool> cancelRequested{false};
std::atomic<bool> abandonRequested{false};

// What the connection to the scheduler is waiting for: libcups asks it each
// time the scheduler has said nothing for a while, and gives up when told.
// It gives up when the user has cancelled (while that may still stop the
// sheet) or when the scheduler has been silent for the whole wait.
struct Silence {
    bool cancellable = true;
    std::chrono::milliseconds wait{answerWaitMs.load()};
    QElapsedTimer since;     // since the silence began
    qint64 lastAskedMs = 0;  // on `since`'s clock
    bool timedOut = false;
    bool cancelled = false;
    bool abandoned = false;
    // The scheduler's own answer to the whole document was read.
    bool documentAnswered = false;

    // A new wait for the scheduler's word, such as the next request.
    void restart(std::chrono::milliseconds newWait) {
        wait = newWait;
        since.start();
        lastAskedMs = 0;
    }
};

// libcups calls this after each kSilencePollSeconds without a word; calls
// further apart than that belong to separate silences.
int keepWaiting(http_t*, void* data) {
    auto* silence = static_cast<Silence*>(data);
    if (abandonRequested.load()) {
        silence->abandoned = true;
        return 0;
    }
    if (silence->cancellable && cancelRequested.load()) {
        silence->cancelled = true;
        return 0;
    }
    const qint64 now = silence->since.elapsed();
    if (now - silence->lastAskedMs > qint64(4 * kSilencePollSeconds * 1000)) {
        silence->since.restart();  // the scheduler spoke in between
    }
    silence->lastAskedMs = silence->since.elapsed();
    if (silence->since.elapsed() >= silence->wait.count()) {
        silence->timedOut = true;
        return 0;
    }
    return 1;
}

QString noAnswerMessage() {
    return QString::fromUtf8(texts::kNoAnswer)
        .arg(std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::milliseconds(answerWaitMs.load()))
                 .count());
}

// The scheduler's words (ending in a full stop) after what they mean, in
// Portuguese.
QString inSchedulersWords(const char* meaning, QString words) {
    if (!words.isEmpty() && words.back().unicode() > u'.') {
        words += QLatin1Char('.');
    }
    return QString::fromUtf8(texts::kInSchedulersWords).arg(QString::fromUtf8(meaning), words);
}

QString schedulerDown() {
    return inSchedulersWords(texts::kSchedulerDown, QString::fromLatin1(texts::kNoScheduler));
}

const char* meaningOf(ipp_status_t status) {
    switch (status) {
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return texts::kQueueNotAccepting;
        case IPP_STATUS_ERROR_NOT_FOUND:
            return texts::kQueueGone;
        case IPP_STATUS_ERROR_NOT_POSSIBLE:
            return texts::kSchedulerFull;
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
            return texts::kNotAllowed;
        default:
            return texts::kSheetRefused;
    }
}

QString lastError() {
    const char* message = cupsLastErrorString();
    if (message != nullptr && *message != '\0') {
        return QString::fromUtf8(message);
    }
    return QString::fromUtf8(ippErrorString(cupsLastError()));
}

// The scheduler may ask for a password; nobody is there to type one, so the
// request fails with the scheduler's message instead of waiting on a terminal.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// A request about the queue, from this user.
ipp_t* queueRequest(ipp_op_t operation, const QByteArray& queue) {
    ipp_t* request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
}

// Asks the scheduler itself for a job on the queue, so a queue that is gone
// or refuses jobs is reported in the scheduler's words.
Outcome createJob(http_t* http, const QByteArray& queue) {
    ipp_t* request = queueRequest(IPP_OP_CREATE_JOB, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "");
    ipp_t* response = cupsDoRequest(http, request, ("/printers/" + queue).constData());
    if (response == nullptr) {
        return {0, lastError(), cupsLastError(), false};
    }
    ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    const Outcome outcome{
        id != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING ? ippGetInteger(id, 0) : 0,
        lastError(), cupsLastError(), false};
    ippDelete(response);
    return outcome;
}

// The scheduler answers "not possible" while it holds as many unfinished
// jobs as it may (500 by default): a long run outpaces any printer. The job
// is asked for again until there is room or the wait is over.
Outcome createJobWhenThereIsRoom(http_t* http, const QByteArray& queue, Silence& silence) {
    QDeadlineTimer deadline(std::chrono::milliseconds(roomWaitMs.load()));
    Outcome created = createJob(http, queue);
    while (created.job <= 0 && created.status == IPP_STATUS_ERROR_NOT_POSSIBLE &&
           !deadline.hasExpired()) {
        if (abandonRequested.load()) {
            silence.abandoned = true;
            break;
        }
        if (cancelRequested.load()) {
            silence.cancelled = true;
            break;
        }
        QThread::msleep(kRoomPoll.count());
        created = createJob(http, queue);
    }
    return created;
}

// A connection of its own to the scheduler; null when it takes none within
// the wait.
http_t* connectToScheduler(std::chrono::milliseconds wait, const char* server = cupsServer(),
                           int port = ippPort()) {
    return httpConnect2(server, port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        static_cast<int>(wait.count()), nullptr);
}

// The scheduler's answer to a cancel of the job, or none when it gave none
// (libcups' last status is then the one before, perhaps a success).
std::optional<ipp_status_t> cancelJob(http_t* http, const QByteArray& queue, int job) {
    ipp_t* request = queueRequest(IPP_OP_CANCEL_JOB, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ipp_t* const response = cupsDoRequest(http, request, "/jobs/");
    if (response == nullptr) {
        return std::nullopt;
    }
    const ipp_status_t status = ippGetStatusCode(response);
    ippDelete(response);
    return status;
}

// Whether the scheduler takes a connection now.
bool schedulerIsThere() {
    http_t* http = connectToScheduler(std::chrono::seconds(5));
    if (http == nullptr) {
        return false;
    }
    httpClose(http);
    return true;
}

// Why a request came to nothing: the user's cancel, the scheduler's
// silence, the scheduler gone while it was asked (the connection broke, and
// no new one is taken), or what the scheduler itself said.
// A sheet the scheduler may have whole (it was all written) is unconfirmed
// when the wait for its word ends early. A failure is never told in words
// of success: a request that failed without the scheduler's error (libcups
// then says "successful-ok") is told in the program's own.
Outcome unanswered(const Outcome& outcome, const Silence& silence) {
    const bool written = !silence.cancellable;
    if (silence.abandoned) {
        return {0, QString::fromUtf8(texts::kAbandoned), outcome.status, !written, written};
    }
    if (silence.cancelled) {
        return {0, QString::fromLatin1(texts::kCancelled), outcome.status, true, false};
    }
    if (silence.timedOut) {
        return {0, noAnswerMessage(), outcome.status, false, written};
    }
    if (outcome.status >= IPP_STATUS_ERROR_INTERNAL && !schedulerIsThere()) {
        return {0, schedulerDown(), outcome.status, false, written};
    }
    if (outcome.status < IPP_STATUS_REDIRECTION_OTHER_SITE || outcome.error.isEmpty()) {
        return {0, QString::fromUtf8(texts::kNotTaken), outcome.status, false, written};
    }
    // Once the whole document is written, only the scheduler's own answer
    // says it does not have the sheet: an error libcups made up for an
    // answer it could not read ("Unable to finish request", the scheduler
    // restarted meanwhile) leaves the sheet unsure.
    if (written && !silence.documentAnswered) {
        return {0, inSchedulersWords(texts::kSheetUnanswered, outcome.error), outcome.status, false,
                true};
    }
    // The scheduler said no: it does not have the sheet.
    return {0, inSchedulersWords(meaningOf(outcome.status), outcome.error), outcome.status, false,
            false};
}

// Jobs begun for sheets that were stopped, whose cancel the scheduler did
// not answer: a thread beside the program asks again every second until the
// scheduler answers, so that no empty job waits there once it resumes.
class PendingCancels {
    struct PendingJob {
        QByteArray server;
        int port = 0;
        QByteArray queue;
        int job = 0;
    };

  public:
    ~PendingCancels() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    // The job is the scheduler's that this thread talks to: it is cancelled
    // there, and never at another that may have started since.
    void add(const QByteArray& queue, int job) {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({QByteArray(cupsServer()), ippPort(), queue, job});
        if (!running_) {
            if (worker_.joinable()) {
                worker_.join();
            }
            running_ = true;
            worker_ = std::thread([this] { run(); });
        }
    }

    bool empty() {
        const std::lock_guard lock(mutex_);
        return jobs_.empty();
    }

  private:
    void run() {
        cupsSetPasswordCB2(noPassword, nullptr);
        std::unique_lock lock(mutex_);
        while (!stopping_ && !jobs_.empty()) {
            wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
            if (stopping_) {
                break;
            }
            auto jobs = jobs_;
            lock.unlock();
            decltype(jobs) left;
            for (const PendingJob& pending : jobs) {
                if (!cancelAtScheduler(pending)) {
                    left.push_back(pending);
                }
            }
            lock.lock();
            // Jobs added meanwhile stay too.
            jobs_.erase(jobs_.begin(), jobs_.begin() + static_cast<std::ptrdiff_t>(jobs.size()));
            jobs_.insert(jobs_.begin(), left.begin(), left.end());
        }
        running_ = false;
    }

    // True once the scheduler has answered: the job is cancelled, or it is
    // gone or finished already.
    bool cancelAtScheduler(const PendingJob& pending) {
        Silence silence;
        silence.cancellable = false;
        silence.restart(std::chrono::seconds(2));
        http_t* const http =
            connectToScheduler(std::chrono::seconds(1), pending.server.constData(), pending.port);
        if (http == nullptr) {
            return false;
        }
        httpSetTimeout(http, kCancelPollSeconds, giveUpWhenStopping, this);
        const std::optional<ipp_status_t> answer = cancelJob(http, pending.queue, pending.job);
        httpClose(http);
        return answer &&
               (*answer < IPP_STATUS_REDIRECTION_OTHER_SITE ||
                *answer == IPP_STATUS_ERROR_NOT_FOUND || *answer == IPP_STATUS_ERROR_NOT_POSSIBLE);
    }

    // The scheduler gets two seconds to answer a cancel.
    static int giveUpWhenStopping(http_t*, void* data) {
        auto* self = static_cast<PendingCancels*>(data);
        const std::lock_guard lock(self->mutex_);
        if (self->stopping_) {
            return 0;
        }
        return ++self->pollsThisCancel_ % 20 != 0 ? 1 : 0;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<PendingJob> jobs_;
    std::thread worker_;
    bool running_ = false;
    bool stopping_ = false;
    int pollsThisCancel_ = 0;
};

PendingCancels& pendingCancels() {
    static PendingCancels cancels;
    return cancels;
}

std::function<void()> documentWritten;

// Only the scheduler's answer says it has the document. An answer that never
// came leaves libcups' last status as the request before it left it, which
// may be a success: it is never taken for one.
bool schedulerTookIt(http_t* http, const QByteArray& queue, Silence& silence) {
    ipp_t* const response = cupsGetResponse(http, ("/printers/" + queue).constData());
    silence.documentAnswered = response != nullptr;
    const bool took =
        response != nullptr && ippGetStatusCode(response) < IPP_STATUS_REDIRECTION_OTHER_SITE;
    ippDelete(response);
    return took;
}

// The document goes in three steps; true when the scheduler has all of it.
bool sendDocument(http_t* http, const QByteArray& queue, int job, const QByteArray& pdf,
                  Silence& silence) {
    if (cupsStartDocument(http, queue.constData(), job, "", CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        return false;
    }
    // From the first byte of the document on, the scheduler may end up with
    // all of it whatever this side does (it may take the end of the
    // connection for the end of the document): a stop is no longer a
    // cancel, and the sheet counts as unsure until the scheduler says it has
    // it.
    silence.cancellable = false;
    if (cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size())) !=
        HTTP_STATUS_CONTINUE) {
        return false;
    }
    if (documentWritten) {
        documentWritten();
    }
    return schedulerTookIt(http, queue, silence);
}

// A job left without its document is cancelled, if the scheduler still
// answers; one that has gone silent is not waited for again.
// A scheduler that does not answer the cancel gets it again once it does.
void cancelHalfSent(http_t* http, const QByteArray& queue, int job, Silence& silence) {
    if (silence.timedOut || silence.abandoned) {
        pendingCancels().add(queue, job);
        return;
    }
    silence.cancellable = false;
    silence.restart(kCancelWait);
    const std::optional<ipp_status_t> answer = cancelJob(http, queue, job);
    if (silence.timedOut || silence.abandoned || !answer || *answer >= IPP_STATUS_ERROR_INTERNAL) {
        pendingCancels().add(queue, job);
    }
}

// Runs on its own thread: libcups keeps its last error per thread, and a
// fresh thread reads the scheduler's address afresh. The connection is the
// sheet's own, so that a scheduler that stops answering is given up on.
Outcome send(const QByteArray& queue, const QByteArray& pdf) {
    cupsSetPasswordCB2(noPassword, nullptr);
    Silence silence;
    silence.since.start();
    http_t* const http = connectToScheduler(silence.wait);
    if (http == nullptr) {
        return {0, schedulerDown(), cupsLastError(), false};
    }
    const auto closeConnection = qScopeGuard([http] { httpClose(http); });
    httpSetTimeout(http, kSilencePollSeconds, keepWaiting, &silence);
    const Outcome created = createJobWhenThereIsRoom(http, queue, silence);
    if (created.job <= 0) {
        return unanswered(created, silence);
    }
    if (!sendDocument(http, queue, created.job, pdf, silence)) {
        const Outcome failed = unanswered({0, lastError(), cupsLastError(), false}, silence);
        // A sheet the scheduler may have whole is its own: it may print.
        if (!failed.unconfirmed) {
            cancelHalfSent(http, queue, created.job, silence);
        }
        return failed;
    }
    return {created.job, {}, IPP_STATUS_OK, false};
}

// The printer as the scheduler tells it.
struct PrinterState {
    bool answered = false;
    bool stopped = false;
    QString message;
    QStringList reasons;
};

PrinterState printerState(http_t* http, const QByteArray& queue) {
    ipp_t* request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    static const char* const wanted[] = {"printer-state", "printer-state-message",
                                         "printer-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  std::size(wanted), nullptr, wanted);
    ipp_t* const response = cupsDoRequest(http, request, "/");
    PrinterState state;
    if (response == nullptr || ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        ippDelete(response);
        return state;
    }
    state.answered = true;
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) {
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) {
        state.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            const QString reason = QString::fromUtf8(ippGetString(a, i, nullptr));
            if (reason != QLatin1String("none")) {
                state.reasons << reason;
            }
        }
    }
    ippDelete(response);
    return state;
}

// The run's jobs the queue has not finished: those waiting (pending, held,
// or stopped with the printer) and those printing.
struct Unfinished {
    int waiting = 0;
    int printing = 0;
};

// None when the scheduler does not answer.
std::optional<Unfinished> unfinishedOf(http_t* http, const QByteArray& queue,
                                       const QSet<int>& jobs) {
    ipp_t* request = queueRequest(IPP_OP_GET_JOBS, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 "not-completed");
    static const char* const wanted[] = {"job-id", "job-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  std::size(wanted), nullptr, wanted);
    ipp_t* const response = cupsDoRequest(http, request, "/");
    if (response == nullptr || ippGetStatusCode(response) >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
        ippDelete(response);
        return std::nullopt;
    }
    // Each job's attributes come as a group: its id, then its state.
    Unfinished unfinished;
    int job = 0;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr;
         a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        if (name == nullptr) {
            job = 0;
        } else if (std::strcmp(name, "job-id") == 0) {
            job = ippGetInteger(a, 0);
        } else if (std::strcmp(name, "job-state") == 0 && jobs.contains(job)) {
            const int state = ippGetInteger(a, 0);
            if (state == IPP_JSTATE_PROCESSING) {
                ++unfinished.printing;
            } else if (state < IPP_JSTATE_CANCELED) {
                ++unfinished.waiting;
            }
        }
    }
    ippDelete(response);
    return unfinished;
}

// On its own thread, as send.
// A run of one sheet shows no progress while it would wait: its printer is
// looked at once, and the sheet told as held only if it is stopped then.
HeldSheets follow(const QByteArray& queue, const QSet<int>& jobs) {
    cupsSetPasswordCB2(noPassword, nullptr);
    QDeadlineTimer deadline(std::chrono::milliseconds(jobs.size() > 1 ? followMs.load() : 0));
    http_t* const http = connectToScheduler(std::chrono::seconds(1));
    if (http == nullptr) {
        return {};
    }
    const auto closeConnection = qScopeGuard([http] { httpClose(http); });
    Silence silence;
    silence.cancellable = false;
    silence.restart(std::chrono::milliseconds(qint64(kFollowAnswerSeconds * 1000)));
    httpSetTimeout(http, kSilencePollSeconds, keepWaiting, &silence);
    while (!abandonRequested.load()) {
        silence.restart(silence.wait);
        const PrinterState printer = printerState(http, queue);
        const std::optional<Unfinished> unfinished = unfinishedOf(http, queue, jobs);
        if (!printer.answered || !unfinished || unfinished->waiting + unfinished->printing == 0) {
            return {};
        }
        // A stopped printer may still finish the sheet it was printing:
        // that one is waited for, within the time, and is not held.
        const bool settled = unfinished->printing == 0 || deadline.hasExpired();
        if (printer.stopped && settled && unfinished->waiting > 0) {
            return {unfinished->waiting, printer.message, printer.reasons};
        }
        if (deadline.hasExpired()) {
            return {};
        }
        QThread::msleep(kFollowPoll.count());
    }
    return {};
}

}  // namespace

void setJobFollowing(std::chrono::milliseconds time) {
    followMs = time.count();
}

HeldSheets heldSheets(const QString& queue, const QList<int>& jobs) {
    if (jobs.isEmpty()) {
        return {};
    }
    abandonRequested = false;
    HeldSheets held;
    QEventLoop loop;
    const QSet<int> ids(jobs.begin(), jobs.end());
    std::unique_ptr<QThread> follower(
        QThread::create([&held, name = queue.toUtf8(), &ids] { held = follow(name, ids); }));
    QObject::connect(follower.get(), &QThread::finished, &loop, &QEventLoop::quit);
    follower->start();
    loop.exec();
    follower->wait();
    return held;
}

void setWaitForRoom(std::chrono::milliseconds wait) {
    roomWaitMs = wait.count();
}

void setWaitForAnswer(std::chrono::milliseconds wait) {
    answerWaitMs = wait.count();
}

void cancelHandOver() {
    cancelRequested = true;
}

void abandonHandOver() {
    abandonRequested = true;
}

void test::setOnDocumentWritten(std::function<void()> action) {
    documentWritten = std::move(action);
}

bool waitForPendingCancels(std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!pendingCancels().empty() && !deadline.hasExpired()) {
        QThread::msleep(50);
    }
    return pendingCancels().empty();
}

int submitPdf(const QString& queue, const QByteArray& pdf) {
    cancelRequested = false;
    abandonRequested = false;
    Outcome outcome;
    QEventLoop loop;
    std::unique_ptr<QThread> sender(
        QThread::create([&outcome, name = queue.toUtf8(), &pdf] { outcome = send(name, pdf); }));
    QObject::connect(sender.get(), &QThread::finished, &loop, &QEventLoop::quit);
    sender->start();
    loop.exec();
    sender->wait();
    if (outcome.cancelled) {
        throw ECancelled(outcome.error.toStdString());
    }
    if (outcome.unconfirmed) {
        throw EUnconfirmed(outcome.error.toStdString());
    }
    if (outcome.job <= 0) {
        throw EPrinter(outcome.error.toStdString());
    }
    return outcome.job;
}

}  // namespace printing
