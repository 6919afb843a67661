#include "CupsJob.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <cups/cups.h>

#include <atomic>
#include <memory>

#include "PrinterException.h"

namespace printing {

namespace {

struct Outcome {
    int job = 0;
    QString error;
    ipp_status_t status = IPP_STATUS_OK;
};

constexpr std::chrono::milliseconds kRoomPoll{250};
std::atomic<std::chrono::milliseconds::rep> roomWaitMs{60000};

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
        return {0, QString::fromLatin1(messages::kNoScheduler), cupsLastError()};
    }
    ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    const Outcome outcome{
        id != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING ? ippGetInteger(id, 0) : 0,
        lastError(), cupsLastError()};
    ippDelete(response);
    return outcome;
}

// The scheduler answers "not possible" while it holds as many unfinished
// jobs as it may (500 by default): a long run outpaces any printer. The job
// is asked for again until there is room or the wait is over.
Outcome createJobWhenThereIsRoom(http_t* http, const QByteArray& queue) {
    QDeadlineTimer deadline(std::chrono::milliseconds(roomWaitMs.load()));
    Outcome created = createJob(http, queue);
    while (created.job <= 0 && created.status == IPP_STATUS_ERROR_NOT_POSSIBLE &&
           !deadline.hasExpired()) {
        QThread::msleep(kRoomPoll.count());
        created = createJob(http, queue);
    }
    return created;
}

// Runs on its own thread: libcups keeps its connection and last error per
// thread, and a fresh thread reads the scheduler's address afresh.
Outcome send(const QByteArray& queue, const QByteArray& pdf) {
    cupsSetPasswordCB2(noPassword, nullptr);
    http_t* const http = CUPS_HTTP_DEFAULT;
    const Outcome created = createJobWhenThereIsRoom(http, queue);
    const int job = created.job;
    if (job <= 0) {
        return created;
    }
    if (cupsStartDocument(http, queue.constData(), job, "", CUPS_FORMAT_PDF, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size())) !=
            HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(http, queue.constData()) != IPP_STATUS_OK) {
        const Outcome failed{0, lastError(), cupsLastError()};
        cupsCancelJob2(http, queue.constData(), job, 0);
        return failed;
    }
    return {job, {}, IPP_STATUS_OK};
}

}  // namespace

void setWaitForRoom(std::chrono::milliseconds wait) {
    roomWaitMs = wait.count();
}

int submitPdf(const QString& queue, const QByteArray& pdf) {
    Outcome outcome;
    QEventLoop loop;
    std::unique_ptr<QThread> sender(
        QThread::create([&outcome, name = queue.toUtf8(), &pdf] { outcome = send(name, pdf); }));
    QObject::connect(sender.get(), &QThread::finished, &loop, &QEventLoop::quit);
    sender->start();
    loop.exec();
    sender->wait();
    if (outcome.job <= 0) {
        throw EPrinter(outcome.error.toStdString());
    }
    return outcome.job;
}

}  // namespace printing
