#include "printing/CupsJob.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>

#include <cups/cups.h>

#include <atomic>
#include <memory>

#include "printing/PrinterException.h"

namespace printing {

namespace {

struct Outcome {
    int job = 0;
    QString error;
    ipp_status_t status = IPP_STATUS_OK;
    bool cancelled = false;
};

constexpr std::chrono::milliseconds kRoomPoll{250};
std::atomic<std::chrono::milliseconds::rep> roomWaitMs{60000};
std::atomic<std::chrono::milliseconds::rep> answerWaitMs{60000};
// How often a silent scheduler is looked at again.
constexpr double kSilencePollSeconds = 0.1;
// How long a scheduler may take to cancel a job the user stopped.
constexpr std::chrono::milliseconds kCancelWait{5000};

// Set by cancelHandOver, cleared as each sheet starts.
std::atomic<bool> cancelRequested{false};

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
    return QString::fromUtf8(messages::kNoAnswer)
        .arg(std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::milliseconds(answerWaitMs.load()))
                 .count());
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

// Asks the scheduler itself for a job on the queue, so a queue that is gone
// or refuses jobs is reported in the scheduler's words.
Outcome createJob(http_t* http, const QByteArray& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "");
    ipp_t* response = cupsDoRequest(http, request, ("/printers/" + queue).constData());
    if (response == nullptr) {
        return {0, QString::fromLatin1(messages::kNoScheduler), cupsLastError(), false};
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
http_t* connectToScheduler(std::chrono::milliseconds wait) {
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                        static_cast<int>(wait.count()), nullptr);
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
Outcome unanswered(const Outcome& outcome, const Silence& silence) {
    if (silence.cancelled) {
        return {0, QString::fromLatin1(messages::kCancelled), outcome.status, true};
    }
    if (silence.timedOut) {
        return {0, noAnswerMessage(), outcome.status, false};
    }
    if (outcome.status >= IPP_STATUS_ERROR_INTERNAL && !schedulerIsThere()) {
        return {0, QString::fromLatin1(messages::kNoScheduler), outcome.status, false};
    }
    return outcome;
}

// The document goes in three steps; true when the scheduler has all of it.
bool sendDocument(http_t* http, const QByteArray& queue, int job, const QByteArray& pdf,
                  Silence& silence) {
    if (cupsStartDocument(http, queue.constData(), job, "", CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size())) !=
            HTTP_STATUS_CONTINUE) {
        return false;
    }
    // Written whole: from here the sheet is the scheduler's, cancel or not.
    silence.cancellable = false;
    return cupsFinishDocument(http, queue.constData()) == IPP_STATUS_OK;
}

// A job left without its document is cancelled, if the scheduler still
// answers; one that has gone silent is not waited for again.
void cancelHalfSent(http_t* http, const QByteArray& queue, int job, Silence& silence) {
    if (silence.timedOut) {
        return;
    }
    silence.cancellable = false;
    silence.restart(kCancelWait);
    cupsCancelJob2(http, queue.constData(), job, 0);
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
        return {0, QString::fromLatin1(messages::kNoScheduler), cupsLastError(), false};
    }
    const auto closeConnection = qScopeGuard([http] { httpClose(http); });
    httpSetTimeout(http, kSilencePollSeconds, keepWaiting, &silence);
    const Outcome created = createJobWhenThereIsRoom(http, queue, silence);
    if (created.job <= 0) {
        return unanswered(created, silence);
    }
    if (!sendDocument(http, queue, created.job, pdf, silence)) {
        const Outcome failed = unanswered({0, lastError(), cupsLastError(), false}, silence);
        cancelHalfSent(http, queue, created.job, silence);
        return failed;
    }
    return {created.job, {}, IPP_STATUS_OK, false};
}

}  // namespace

void setWaitForRoom(std::chrono::milliseconds wait) {
    roomWaitMs = wait.count();
}

void setWaitForAnswer(std::chrono::milliseconds wait) {
    answerWaitMs = wait.count();
}

void cancelHandOver() {
    cancelRequested = true;
}

int submitPdf(const QString& queue, const QByteArray& pdf) {
    cancelRequested = false;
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
    if (outcome.job <= 0) {
        throw EPrinter(outcome.error.toStdString());
    }
    return outcome.job;
}

}  // namespace printing
