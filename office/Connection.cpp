#include "office/Connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "office/Keyring.h"
#include "office/LibPq.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"

namespace office {
namespace {

// How long a desk waits for the server to answer a connection, in seconds.
constexpr int kConnectSeconds = 5;

// TCP keepalives, on the desk's end and asked of the server's: idle
// seconds before the first probe, seconds between probes, and how many
// unanswered probes end the connection.
constexpr int kKeepalivesIdle = 5;
constexpr int kKeepalivesInterval = 2;
constexpr int kKeepalivesCount = 3;

// How long the desk waits on the server without running the event loop:
// most answers come within it.
constexpr int kQuickMs = 50;

QString serverWords(const char* message) {
    return QString::fromUtf8(message).trimmed();
}

// The server's settings for the desk's session, given as the connection
// starts: its statements' deadlines, and its own watch on the connection
// (so that a desk cut off gives its books back soon).
QByteArray serverOptions() {
    return QStringLiteral(
               "-c statement_timeout=%1s -c lock_timeout=%2s -c tcp_keepalives_idle=%3 "
               "-c tcp_keepalives_interval=%4 -c tcp_keepalives_count=%5 "
               "-c tcp_user_timeout=%6")
        .arg(Connection::kStatementSeconds)
        .arg(Connection::kLockSeconds)
        .arg(kKeepalivesIdle)
        .arg(kKeepalivesInterval)
        .arg(kKeepalivesCount)
        .arg(Connection::kSilenceSeconds * 1000)
        .toLatin1();
}

// A password file that libpq would not read: others may read it.
struct IgnoredFile {
    QString path;
    QString mode;  // as chmod writes it: "0644"
};

// The file libpq looks in for the password (the connection's passfile,
// else PGPASSFILE, else ~/.pgpass), when it exists and libpq ignores it for
// its mode, as libpq itself checks it.
IgnoredFile ignoredPasswordFile(pg_conn* conn) {
    QByteArray path;
    if (PQconninfoOption* options = libpq().PQconninfo(conn)) {
        for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
            if (std::strcmp(option->keyword, "passfile") == 0 && option->val != nullptr) {
                path = option->val;
            }
        }
        libpq().PQconninfoFree(options);
    }
    if (path.isEmpty()) {
        path = qgetenv("PGPASSFILE");
    }
    if (path.isEmpty()) {
        path = QFile::encodeName(QDir::homePath()) + "/.pgpass";
    }
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) == 0) {
        return {};
    }
    return {QFile::decodeName(path),
            QStringLiteral("%1").arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'))};
}

// The waits the user may answer meanwhile (WaitWithUser), and the event
// loop of the wait going on.
struct UserWaits {
    int open = 0;
    bool abandoned = false;
    QEventLoop* loop = nullptr;
};

UserWaits& userWaits() {
    static UserWaits waits;
    return waits;
}

enum class Ready { Yes, Silent, Abandoned };

bool pollFor(int socket, bool forWriting, QDeadlineTimer deadline) {
    pollfd watched{socket, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, static_cast<int>(deadline.remainingTime()));
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

// A socket that libpq has closed (-1) counts as ready: libpq tells why.
Ready awaitSocket(int socket, bool forWriting, int ms) {
    UserWaits& waits = userWaits();
    if (socket < 0) {
        return Ready::Yes;
    }
    if (waits.abandoned) {
        return Ready::Abandoned;
    }
    if (pollFor(socket, forWriting, QDeadlineTimer(std::min(ms, kQuickMs)))) {
        return Ready::Yes;
    }
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread() ||
        ms <= kQuickMs) {
        return pollFor(socket, forWriting, QDeadlineTimer(std::max(0, ms - kQuickMs)))
                   ? Ready::Yes
                   : Ready::Silent;
    }
    QEventLoop loop;
    QSocketNotifier notifier(static_cast<qintptr>(socket),
                             forWriting ? QSocketNotifier::Write : QSocketNotifier::Read);
    bool ready = false;
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
        ready = true;
        loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(ms - kQuickMs);
    QEventLoop* outer = waits.loop;
    waits.loop = &loop;
    loop.exec(waits.open > 0 ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    waits.loop = outer;
    if (waits.abandoned) {
        if (outer != nullptr) {
            outer->quit();
        }
        return Ready::Abandoned;
    }
    return ready ? Ready::Yes : Ready::Silent;
}

}  // namespace

WaitWithUser::WaitWithUser() {
    ++userWaits().open;
}

WaitWithUser::~WaitWithUser() {
    UserWaits& waits = userWaits();
    if (--waits.open == 0) {
        waits.abandoned = false;
    }
}

void WaitWithUser::abandon() {
    UserWaits& waits = userWaits();
    waits.abandoned = true;
    if (waits.loop != nullptr) {
        waits.loop->quit();
    }
}

Param Param::bytes(const QByteArray& data) {
    return Param(QString::fromLatin1("\\x" + data.toHex()));
}

Result::Result(pg_result* result) : result_(result) {}

Result::~Result() {
    libpq().PQclear(result_);
}

Result::Result(Result&& other) noexcept : result_(other.result_) {
    other.result_ = nullptr;
}

int Result::rows() const {
    return libpq().PQntuples(result_);
}

bool Result::isNull(int row, int column) const {
    return libpq().PQgetisnull(result_, row, column) != 0;
}

QString Result::text(int row, int column) const {
    return QString::fromUtf8(libpq().PQgetvalue(result_, row, column),
                             libpq().PQgetlength(result_, row, column));
}

int Result::integer(int row, int column) const {
    return static_cast<int>(integer64(row, column));
}

qint64 Result::integer64(int row, int column) const {
    return QByteArray(libpq().PQgetvalue(result_, row, column)).toLongLong();
}

bool Result::boolean(int row, int column) const {
    return libpq().PQgetvalue(result_, row, column)[0] == 't';
}

QByteArray Result::bytes(int row, int column) const {
    std::size_t length = 0;
    unsigned char* data = libpq().PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(libpq().PQgetvalue(result_, row, column)), &length);
    if (data == nullptr) {
        return {};
    }
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    libpq().PQfreemem(data);
    return bytes;
}

QString placeOf(const settings::OfficeSettings& office) {
    return QStringLiteral("%1:%2/%3").arg(office.host).arg(office.port).arg(office.database);
}

Connection::Connection(const settings::OfficeSettings& office, const QString& password)
    : settings_(office) {
    connect(password);
}

// Started and driven without blocking, so that a server that accepts the
// connection and then says nothing is given up at the deadline.
void Connection::connect(const QString& password) {
    const QByteArray host = settings_.host.toUtf8();
    const QByteArray port = QByteArray::number(settings_.port);
    const QByteArray database = settings_.database.toUtf8();
    const QByteArray user = settings_.user.toUtf8();
    const QByteArray sslMode = settings_.sslMode.isEmpty() ? "prefer" : settings_.sslMode.toUtf8();
    const QByteArray connectTimeout = QByteArray::number(kConnectSeconds);
    const QByteArray keepalivesIdle = QByteArray::number(kKeepalivesIdle);
    const QByteArray keepalivesInterval = QByteArray::number(kKeepalivesInterval);
    const QByteArray keepalivesCount = QByteArray::number(kKeepalivesCount);
    const QByteArray userTimeout = QByteArray::number(kSilenceSeconds * 1000);
    const QByteArray options = serverOptions();
    QByteArray secret = connectionPassword(settings_, password);
    // No word of the settings reaches a connection string: each goes as the
    // value of its own keyword.
    const char* keywords[] = {"host",
                              "port",
                              "dbname",
                              "user",
                              "sslmode",
                              "connect_timeout",
                              "application_name",
                              "client_encoding",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              "options",
                              "password",
                              nullptr};
    const char* values[] = {host.constData(),
                            port.constData(),
                            database.constData(),
                            user.isEmpty() ? nullptr : user.constData(),
                            sslMode.constData(),
                            connectTimeout.constData(),
                            "Ortavel",
                            "UTF8",
                            "1",
                            keepalivesIdle.constData(),
                            keepalivesInterval.constData(),
                            keepalivesCount.constData(),
                            userTimeout.constData(),
                            options.constData(),
                            secret.isEmpty() ? nullptr : secret.constData(),
                            nullptr};
    conn_ = libpq().PQconnectStartParams(keywords, values, 0);
    wipe(secret);
    if (conn_ == nullptr) {
        throw std::bad_alloc();
    }
    PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
    while (libpq().PQstatus(conn_) != CONNECTION_BAD && polled != PGRES_POLLING_OK &&
           polled != PGRES_POLLING_FAILED) {
        await(polled == PGRES_POLLING_WRITING, kConnectSeconds);
        polled = libpq().PQconnectPoll(conn_);
    }
    if (libpq().PQstatus(conn_) != CONNECTION_OK) {
        refuseConnection();
    }
    // Statements sent are written without blocking as well: a statement too
    // long for the socket's buffer waits for it like any answer.
    libpq().PQsetnonblocking(conn_, 1);
}

void Connection::refuseConnection() {
    const QString words = serverWords(libpq().PQerrorMessage(conn_));
    const QString who =
        settings_.user.isEmpty() ? QString::fromUtf8(libpq().PQuser(conn_)) : settings_.user;
    QString message;
    if (libpq().PQconnectionNeedsPassword(conn_)) {
        const IgnoredFile ignored = ignoredPasswordFile(conn_);
        message = ignored.path.isEmpty()
                      ? QString::fromUtf8(texts::kNeedsPassword).arg(placeOf(settings_), who)
                      : QString::fromUtf8(texts::kPasswordFileIgnored)
                            .arg(placeOf(settings_), who, ignored.path, ignored.mode);
    } else if (words.contains(QLatin1String("password authentication failed"))) {
        message = QString::fromUtf8(texts::kPasswordRefused).arg(placeOf(settings_), who);
    } else {
        message = QString::fromUtf8(texts::kUnreachable).arg(placeOf(settings_), words);
    }
    giveUp();
    throw EOffice(message);
}

Connection::~Connection() {
    libpq().PQfinish(conn_);
}

void Connection::giveUp() noexcept {
    libpq().PQfinish(conn_);
    conn_ = nullptr;
}

bool Connection::tlsInUse() const {
    return conn_ != nullptr && libpq().PQsslInUse(conn_) != 0;
}

void Connection::fail(const QString& what) {
    const char* text = libpq().PQstatus(conn_) == CONNECTION_BAD ? texts::kLost : texts::kRefused;
    throw EOffice(QString::fromUtf8(text).arg(placeOf(settings_), what));
}

void Connection::await(bool forWriting, int seconds) {
    const int socket = libpq().PQsocket(conn_);
    switch (awaitSocket(socket, forWriting, seconds * 1000)) {
        case Ready::Yes:
            return;
        case Ready::Silent:
            giveUp();
            throw EOffice(QString::fromUtf8(texts::kSilent).arg(placeOf(settings_)).arg(seconds));
        case Ready::Abandoned:
            break;
    }
    giveUp();
    throw EOffice(QString::fromUtf8(texts::kWaitAbandoned).arg(placeOf(settings_)));
}

pg_result* Connection::answer() {
    struct Waiting {
        bool& waiting;
        ~Waiting() { waiting = false; }
    } waiting{waiting_};
    waiting_ = true;
    int flushed = 0;
    while ((flushed = libpq().PQflush(conn_)) == 1) {
        await(true, kSilenceSeconds);
    }
    if (flushed < 0) {
        fail(serverWords(libpq().PQerrorMessage(conn_)));
    }
    pg_result* kept = nullptr;
    try {
        for (;;) {
            while (libpq().PQisBusy(conn_)) {
                await(false, kSilenceSeconds);
                if (libpq().PQconsumeInput(conn_) == 0) {
                    fail(serverWords(libpq().PQerrorMessage(conn_)));
                }
            }
            pg_result* next = libpq().PQgetResult(conn_);
            if (next == nullptr) {
                break;
            }
            if (kept != nullptr && libpq().PQresultStatus(kept) == PGRES_FATAL_ERROR) {
                libpq().PQclear(next);
                continue;
            }
            libpq().PQclear(kept);
            kept = next;
        }
    } catch (...) {
        libpq().PQclear(kept);
        throw;
    }
    return kept;
}

Result Connection::exec(const char* sql, std::initializer_list<Param> params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Param& param : params) {
        values.push_back(param.data());
    }
    refuseWhileWaiting();
    ++roundTrips_;
    return answered(libpq().PQsendQueryParams(conn_, sql, static_cast<int>(values.size()), nullptr,
                                              values.data(), nullptr, nullptr, 0) != 0);
}

void Connection::run(const char* script) {
    refuseWhileWaiting();
    ++roundTrips_;
    answered(libpq().PQsendQuery(conn_, script) != 0);
}

void Connection::refuseWhileWaiting() const {
    if (waiting_) {
        throw EOffice(QString::fromUtf8(texts::kStillWaiting).arg(placeOf(settings_)));
    }
}

Result Connection::answered(bool sent) {
    if (!sent) {
        fail(serverWords(libpq().PQerrorMessage(conn_)));
    }
    Result result(answer());
    const ExecStatusType status = libpq().PQresultStatus(result.result_);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(serverWords(libpq().PQerrorMessage(conn_)));
    }
    return result;
}

void Connection::begin() {
    exec("BEGIN");
}

void Connection::commit() {
    exec("COMMIT");
}

// A connection that cannot roll back now is given up: the server rolls
// back as it ends.
void Connection::rollback() noexcept {
    if (waiting_ || libpq().PQstatus(conn_) != CONNECTION_OK ||
        libpq().PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        return;
    }
    try {
        run("ROLLBACK");
    } catch (const std::exception&) {
        giveUp();
    }
}

// A server that ends a connection says why, then closes it: the first read
// takes its words, the second finds the end. Nothing is read while a
// statement waits for its answer.
bool Connection::lost() {
    for (int read = 0; read < 2 && !waiting_ && libpq().PQstatus(conn_) == CONNECTION_OK; ++read) {
        libpq().PQconsumeInput(conn_);
    }
    return libpq().PQstatus(conn_) != CONNECTION_OK;
}

}  // namespace office
