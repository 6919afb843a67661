#pragma once

#include <QString>
#include <QStringList>

namespace office::test {

// A PostgreSQL server of one test's own: a fresh cluster in a new folder
// under /tmp, reached only through the Unix socket in that folder (no TCP),
// started by the constructor and stopped, its folder removed, by the
// destructor.
//
// Its superuser is the role "postgres", which logs in over the socket
// without a password; every other role must give its password (SCRAM).
// Made with the PostgreSQL 15 programs of the system
// (/usr/lib/postgresql/15/bin, else the newest /usr/lib/postgresql/*/bin).
//
// Limits:
// - The server runs as the calling user, or as the system user "postgres"
//   when that is root (initdb and postgres refuse root); the folder is then
//   that user's, which root still reaches. Anyone else of the machine
//   cannot reach the socket.
// - It is made for speed, not to keep data: no fsync, no synchronous
//   commits, small shared buffers; locale C.UTF-8, encoding UTF8.
// - The port is fixed (kPort): servers of tests running side by side differ
//   by their socket folders.
// - Should the test's process die before its destructor runs (a crash, a
//   kill at a timeout), a watchdog (a shell of its own session, waiting on
//   a pipe the process holds) stops the server at once and removes the
//   folder. Nothing is left behind only when the machine itself goes down.
// - The programs' environment drops the caller's PG* variables (PGHOST,
//   PGPASSFILE...), so they reach this server alone.
class TestServer {
  public:
    static constexpr int kPort = 5432;

    // Starts it; on failure ok() is false and error() says why.
    TestServer();
    // Stops it at once (pg_ctl stop -m immediate) and removes its folder.
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool ok() const { return ok_; }
    // Why the last thing that failed (starting, stopping, psql, setUpOffice)
    // did: the command and what it said.
    QString error() const { return error_; }

    // The folder of the socket: the connection's "host".
    QString socketDir() const { return folder_; }
    int port() const { return kPort; }

    // pg_ctl -w stop -m fast, start and restart -m fast: true when done.
    bool stop();
    bool start();
    bool restart();

    // Runs sql, given to psql on its standard input (-v ON_ERROR_STOP=1 -X
    // -q, unaligned rows without headers: -A -t), as the superuser in
    // database db; true when psql exits with 0. What psql wrote, both its
    // outputs, goes to *out when given.
    bool psql(const QString& sql, const QString& db = QStringLiteral("postgres"),
              QString* out = nullptr);

    // The desks that used the office in database db forgotten (none known
    // before the tables first held them), so that the next test's desk,
    // new to the office, may take any name; true on success.
    bool forgetDesks(const QString& db);

    // A database and a login role for the program, made by the program's
    // setup script (scripts/office-database) as an office's administrator
    // would, the role's password password; true on success.
    bool setUpOffice(const QString& database, const QString& role, const QString& password);

    // Runs the setup script (scripts/office-database) towards this server
    // as its superuser, arguments after its -h, -p and -U, with environment
    // (NAME=value entries) added to the caller's, the PG* variables dropped;
    // PATH, unless environment sets it, finds this server's programs first.
    // True when the script exits with 0; what it wrote goes to *out.
    bool officeDatabase(const QStringList& arguments, const QStringList& environment,
                        QString* out = nullptr);
    // The folder of this server's programs (psql, pg_ctl...).
    QString programFolder() const { return bin_; }

    // A new libpq password file (mode 0600) in the folder with the one line
    // for this server, database, role and password; its path, for
    // PGPASSFILE.
    QString passwordFile(const QString& database, const QString& role,
                         const QString& password) const;

  private:
    bool pgCtl(const QStringList& arguments, int timeoutMs = 60000);
    bool runTool(const QString& program, const QStringList& arguments, bool asServerUser,
                 int timeoutMs, const QByteArray& input = {}, QString* out = nullptr,
                 const QStringList& environment = {});
    QString tool(const QString& name) const;
    bool create();
    void startWatchdog();

    QString bin_;
    QString folder_;
    QString data_;
    bool asPostgres_ = false;
    bool ok_ = false;
    QString error_;
    int watchdog_ = -1;
};

}  // namespace office::test
