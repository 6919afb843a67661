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
class Connection {
  public:
    // Connects, or raises EOffice telling why in the user's words (also when
    // the office module cannot be loaded). password, when not empty, is
    // the one a user typed.
    explicit Connection(const settings::OfficeSettings& office,
                        const QString& password = QString());
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement with its parameters ($1, $2, ...) bound; raises
    // EOffice when the server refuses it or the connection is gone.
    Result exec(const char* sql, std::initializer_list<Param> params = {});
    // Runs the program's own statements, several at once, with no value
    // bound: its fixed scripts alone.
    void run(const char* script);
    // Inside one transaction: all or nothing.
    void begin();
    void commit();
    void rollback() noexcept;

    // Whether the server is known to be gone, from what has already
    // arrived: no statement is sent to find out.
    bool lost();
    const settings::OfficeSettings& settings() const { return settings_; }
    // How many times the desk has waited on the server over this
    // connection: one round trip a statement or script sent.
    quint64 roundTrips() const { return roundTrips_; }

  private:
    [[noreturn]] void fail(const QString& what);

    settings::OfficeSettings settings_;
    pg_conn* conn_ = nullptr;
    quint64 roundTrips_ = 0;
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
