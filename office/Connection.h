#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

#include "settings/OfficeSettings.h"

struct pg_conn;
struct pg_result;

namespace office {

// One value bound to a statement's parameter: text, a number, or SQL NULL.
// Values only ever travel as parameters; no text becomes part of a statement.
class Param {
  public:
    Param(const QString& text) : value_(text.toUtf8()) {}
    Param(const char* text) : value_(text) {}
    Param(int number) : value_(QByteArray::number(number)) {}
    Param(qint64 number) : value_(QByteArray::number(number)) {}
    Param(bool on) : value_(on ? "t" : "f") {}
    Param(std::nullopt_t) : null_(true) {}
    // Binary data, as bytea's hex form.
    static Param bytes(const QByteArray& data);

    const char* data() const { return null_ ? nullptr : value_.constData(); }

  private:
    QByteArray value_;
    bool null_ = false;
};

// The rows a statement returned.
class Result {
  public:
    explicit Result(pg_result* result);
    ~Result();
    Result(Result&& other) noexcept;
    Result& operator=(Result&&) = delete;
    Result(const Result&) = delete;

    int rows() const;
    bool isNull(int row, int column) const;
    QString text(int row, int column) const;
    int integer(int row, int column) const;
    qint64 integer64(int row, int column) const;
    bool boolean(int row, int column) const;
    QByteArray bytes(int row, int column) const;

  private:
    friend class Connection;
    pg_result* result_;
};

// A connection to the office database through libpq, made from the desk's
// settings: the password is the one typed, or the desktop keyring's
// (Keyring.h), given to libpq as the connection's own; or else libpq finds
// it in its password file or service file. The first connection loads
// libpq, from the office module (LibPq.h).
//
// Nothing waits on the server without a deadline. The server is asked to
// end any statement after kStatementSeconds and any wait for a lock after
// kLockSeconds, and to watch the desk's connection as the desk watches the
// server's (TCP keepalives and a user timeout, on both ends); the desk
// drives the connection without blocking, and gives it up when the server
// sends nothing for kSilenceSeconds (a silent network, a server that froze).
// While the desk waits on the server past a moment, the program's event
// loop runs: its windows repaint and its timers fire, and, inside a
// WaitWithUser, the user's keys and clicks reach them too.
class Connection {
  public:
    // Connects, or raises EOffice telling why in the user's words (also when
    // the office module cannot be loaded).
    // password, when not empty, is the one a user typed.
    explicit Connection(const settings::OfficeSettings& office,
                        const QString& password = QString());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // How long the server lets a statement run, and a statement wait for a
    // lock, before it ends it; how long the desk waits on a server that
    // sends nothing before it gives the connection up.
    static constexpr int kStatementSeconds = 8;
    static constexpr int kLockSeconds = 5;
    static constexpr int kSilenceSeconds = 10;

    // Runs one statement with its parameters ($1, $2, ...) bound; raises
    // EOffice when the server refuses it, the connection is gone, the
    // server is silent for kSilenceSeconds (the connection is then given
    // up: lost() tells so), or the wait is abandoned (WaitWithUser). A
    // statement asked for while this connection waits on another (from a
    // window's timer, meanwhile) is refused with EOffice, and the one
    // waited on goes on.
    Result exec(const char* sql, std::initializer_list<Param> params = {});
    // Runs the program's own statements, several at once, with no value
    // bound: its fixed scripts alone.
    void run(const char* script);
    // Inside one transaction: all or nothing.
    void begin();
    void commit();
    void rollback() noexcept;

    // Whether the server is known to be gone, from what has already
    // arrived (or the connection was given up): no statement is sent to
    // find out.
    bool lost();
    // Whether the connection is encrypted (TLS): never over a Unix socket.
    bool tlsInUse() const;
    const settings::OfficeSettings& settings() const { return settings_; }
    // How many times the desk has waited on the server over this
    // connection: one round trip a statement or script sent.
    quint64 roundTrips() const { return roundTrips_; }

  private:
    [[noreturn]] void fail(const QString& what);
    void connect(const QString& password);
    [[noreturn]] void refuseConnection();
    // The statement sent, its results taken as they come: the first that
    // failed, or else the last.
    pg_result* answer();
    void refuseWhileWaiting() const;
    // The result of the statement just sent, or EOffice.
    Result answered(bool sent);
    // Until the socket is ready for reading or writing; raises EOffice, the
    // connection given up, at the deadline or when abandoned.
    void await(bool forWriting, int seconds);
    void giveUp() noexcept;

    settings::OfficeSettings settings_;
    pg_conn* conn_ = nullptr;
    quint64 roundTrips_ = 0;
    bool waiting_ = false;  // on the server, for a statement
};

// While one lives, a wait on the server lets the user's keys and clicks
// through to the windows, for a window that copes with them (its own
// "Cancelar" among them): abandon() then ends the wait at once, the
// statement or connection waited for failing with EOffice and given up,
// and so does any wait begun after it while one lives.
class WaitWithUser {
  public:
    WaitWithUser();
    ~WaitWithUser();
    WaitWithUser(const WaitWithUser&) = delete;
    WaitWithUser& operator=(const WaitWithUser&) = delete;
    void abandon();
};

// One transaction on the connection: begun as it is made, rolled back as
// it ends unless committed first.
class Transaction {
  public:
    explicit Transaction(Connection& db) : db_(db) { db_.begin(); }
    ~Transaction() { db_.rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() { db_.commit(); }

  private:
    Connection& db_;
};

// Where the settings point, for messages: "servidor:porta/base".
QString placeOf(const settings::OfficeSettings& office);

}  // namespace office
