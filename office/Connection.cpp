#include "office/Connection.h"

#include <vector>

#include "office/Keyring.h"
#include "office/LibPq.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"

namespace office {
namespace {

// How long a desk waits for the server to answer a connection, in seconds.
constexpr char kConnectTimeout[] = "5";

QString serverWords(const char* message) {
    return QString::fromUtf8(message).trimmed();
}

}  // namespace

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
    const QByteArray host = office.host.toUtf8();
    const QByteArray port = QByteArray::number(office.port);
    const QByteArray database = office.database.toUtf8();
    const QByteArray user = office.user.toUtf8();
    const QByteArray sslMode = office.sslMode.isEmpty() ? "prefer" : office.sslMode.toUtf8();
    QByteArray secret = connectionPassword(office, password);
    // No word of the settings reaches a connection string: each goes as the
    // value of its own keyword.
    const char* keywords[] = {
        "host",     "port", "dbname", "user", "sslmode", "connect_timeout", "application_name",
        "password", nullptr};
    const char* values[] = {host.constData(),
                            port.constData(),
                            database.constData(),
                            user.isEmpty() ? nullptr : user.constData(),
                            sslMode.constData(),
                            kConnectTimeout,
                            "Ortavel",
                            secret.isEmpty() ? nullptr : secret.constData(),
                            nullptr};
    conn_ = libpq().PQconnectdbParams(keywords, values, 0);
    wipe(secret);
    if (libpq().PQstatus(conn_) == CONNECTION_OK) {
        libpq().PQsetClientEncoding(conn_, "UTF8");
        return;
    }
    const QString words = serverWords(libpq().PQerrorMessage(conn_));
    const QString who =
        office.user.isEmpty() ? QString::fromUtf8(libpq().PQuser(conn_)) : office.user;
    QString message;
    if (libpq().PQconnectionNeedsPassword(conn_)) {
        message = QString::fromUtf8(texts::kNeedsPassword).arg(placeOf(office), who);
    } else if (words.contains(QLatin1String("password authentication failed"))) {
        message = QString::fromUtf8(texts::kPasswordRefused).arg(placeOf(office), who);
    } else {
        message = QString::fromUtf8(texts::kUnreachable).arg(placeOf(office), words);
    }
    libpq().PQfinish(conn_);
    conn_ = nullptr;
    throw EOffice(message);
}

Connection::~Connection() {
    libpq().PQfinish(conn_);
}

void Connection::fail(const QString& what) {
    const char* text = libpq().PQstatus(conn_) == CONNECTION_BAD ? texts::kLost : texts::kRefused;
    throw EOffice(QString::fromUtf8(text).arg(placeOf(settings_), what));
}

Result Connection::exec(const char* sql, std::initializer_list<Param> params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Param& param : params) {
        values.push_back(param.data());
    }
    ++roundTrips_;
    Result result(libpq().PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr,
                                       values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = libpq().PQresultStatus(result.result_);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(serverWords(libpq().PQerrorMessage(conn_)));
    }
    return result;
}

void Connection::run(const char* script) {
    ++roundTrips_;
    Result result(libpq().PQexec(conn_, script));
    const ExecStatusType status = libpq().PQresultStatus(result.result_);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        fail(serverWords(libpq().PQerrorMessage(conn_)));
    }
}

void Connection::begin() {
    exec("BEGIN");
}

void Connection::commit() {
    exec("COMMIT");
}

void Connection::rollback() noexcept {
    if (libpq().PQstatus(conn_) == CONNECTION_OK &&
        libpq().PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        ++roundTrips_;
        libpq().PQclear(libpq().PQexec(conn_, "ROLLBACK"));
    }
}

// A server that ends a connection says why, then closes it: the first read
// takes its words, the second finds the end.
bool Connection::lost() {
    for (int read = 0; read < 2 && libpq().PQstatus(conn_) == CONNECTION_OK; ++read) {
        libpq().PQconsumeInput(conn_);
    }
    return libpq().PQstatus(conn_) != CONNECTION_OK;
}

}  // namespace office
