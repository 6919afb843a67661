/*
 * Makes, runs and removes a throwaway PostgreSQL cluster, and runs programs against it. In the
 * constructor, create() makes the folder, starts the watchdog, runs initdb and writes the
 * settings; start() follows only if that worked. The programs go through runTool(), which cleans
 * their environment, switches user where asked and puts a failure's text in error_. folder_ holds
 * the data, the log and the socket, and while it is empty the destructor has no server to stop.
 * The watchdog shares only a pipe with this process and clears up when the destructor cannot.
 */
#include "office/tests/support/TestServer.h"

#include <algorithm>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace office::test {
namespace {

// The role initdb makes, named again in kHba, so the two change together. kServerUser is an
// account of the system that has the same name.
constexpr char kSuperuser[] = "postgres";
constexpr char kServerUser[] = "postgres";
constexpr int kToolTimeoutMs = 120000;

// Appended to the cluster's postgresql.conf; later lines win.
constexpr char kSettings[] = R"conf(
listen_addresses = ''
unix_socket_directories = '%1'
port = %2
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 16MB
max_connections = 50
)conf";

// The first line that matches decides, so the superuser's line has to stand before the one for
// all.
constexpr char kHba[] =
    "local all postgres trust\n"
    "local all all scram-sha-256\n";

// Waits on its standard input, the read end of a pipe whose only write end
// the test's process holds: "done" when the server was stopped as it should
// be; end of file when the process died, and then the server is stopped at
// once (SIGQUIT), waited for until its pid file is gone, and the folder ($1)
// removed.
constexpr char kWatchdog[] = R"sh(
cd /
if IFS= read -r word && [ "$word" = done ]; then exit 0; fi
pid=$(head -n 1 "$1/data/postmaster.pid" 2>/dev/null) || pid=""
if [ -n "$pid" ] && kill -QUIT "$pid"; then
    n=0
    while [ -e "$1/data/postmaster.pid" ] && [ $n -lt 300 ]; do sleep 0.1; n=$((n + 1)); done
fi
rm -rf "$1"
)sh";

QString binFolder() {
    const QString preferred = QStringLiteral("/usr/lib/postgresql/15/bin");
    if (QFileInfo(preferred + QStringLiteral("/initdb")).isExecutable()) {
        return preferred;
    }
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compares digits as numbers, so that 9.6 comes before 15; as plain text it would come after
    // and pass for the newest.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto version = versions.crbegin(); version != versions.crend(); ++version) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*version);
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) {
            return bin;
        }
    }
    // Nothing was found: initdb then fails to start, and error() names the path that was tried.
    return preferred;
}

bool writeFile(const QString& path, const QByteArray& text, QIODevice::OpenMode mode) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | mode) && file.write(text) == text.size();
}

// A field of a password file line: ':' and '\' escaped.
QString passField(QString text) {
    // The backslash goes first; the other way round, the one put before a colon would be doubled
    // too. For example, a:b\c becomes a\:b\\c.
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char(':'), QLatin1String("\\:"));
}

}  // namespace

TestServer::TestServer() : bin_(binFolder()) {
    ok_ = create() && start();
}

TestServer::~TestServer() {
    if (!folder_.isEmpty()) {
        const QString pidFile = data_ + QStringLiteral("/postmaster.pid");
        // There is no pid file after stop(), or when the server never started, and then there is
        // nothing to stop.
        if (QFile::exists(pidFile)) {
            pgCtl({QStringLiteral("-w"), QStringLiteral("stop"), QStringLiteral("-m"),
                   QStringLiteral("immediate")});
        }
        // Should pg_ctl have failed, the server is told to quit at once; it
        // removes its pid file as it ends (a process ended may linger
        // unreaped, so the file is what tells).
        QFile file(pidFile);
        if (file.open(QIODevice::ReadOnly)) {
            const pid_t pid = file.readLine().trimmed().toInt();
            file.close();
            // A line that is no number gives 0, and kill() with 0 would signal this process's own
            // group.
            if (pid > 0 && ::kill(pid, SIGQUIT) == 0) {
                // Waits up to 300 times 0.1 seconds, half a minute, before the folder goes.
                for (int i = 0; i < 300 && QFile::exists(pidFile); ++i) {
                    ::usleep(100000);
                }
            }
        }
        QDir(folder_).removeRecursively();
    }
    // Told last: should the process die anywhere above, the watchdog still sees the end of file
    // and clears up.
    if (watchdog_ >= 0) {
        const char done[] = "done\n";
        [[maybe_unused]] const ssize_t written = ::write(watchdog_, done, sizeof done - 1);
        ::close(watchdog_);
    }
}

bool TestServer::create() {
    QByteArray pattern("/tmp/ortavel-pg-XXXXXX");
    // Fills in the X's in place and makes the folder with mode 0700, which keeps other users from
    // the socket.
    if (::mkdtemp(pattern.data()) == nullptr) {
        error_ = QStringLiteral("cannot make a folder in /tmp");
        return false;
    }
    folder_ = QFile::decodeName(pattern);
    data_ = folder_ + QStringLiteral("/data");
    // Started as soon as the folder has its name, before anything that could be left running.
    startWatchdog();

    // Settled before the first runTool(), which reads it to choose the user.
    asPostgres_ = ::geteuid() == 0;
    if (asPostgres_) {
        const passwd* user = ::getpwnam(kServerUser);
        if (user == nullptr || ::chown(pattern.constData(), user->pw_uid, user->pw_gid) != 0) {
            error_ = QStringLiteral(
                         "as root, the server runs as the user postgres, which is "
                         "missing or cannot be given %1")
                         .arg(folder_);
            return false;
        }
    }
    // The trust given here never reaches a running server: kHba replaces that file before the
    // first start.
    if (!runTool(tool(QStringLiteral("initdb")),
                 {QStringLiteral("-D"), data_, QStringLiteral("-U"), kSuperuser,
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("--no-sync")},
                 true, kToolTimeoutMs)) {
        return false;
    }
    // Both files are the server user's already; written over in place, they stay so.
    const QByteArray settings = QString::fromLatin1(kSettings).arg(folder_).arg(kPort).toUtf8();
    // The settings are appended, so initdb's own stay where kSettings names none. The access rules
    // are replaced, as initdb's lines would otherwise match first.
    if (!writeFile(data_ + QStringLiteral("/postgresql.conf"), settings, QIODevice::Append) ||
        !writeFile(data_ + QStringLiteral("/pg_hba.conf"), kHba, QIODevice::Truncate)) {
        error_ = QStringLiteral("cannot write the configuration in %1").arg(data_);
        return false;
    }
    return true;
}

void TestServer::startWatchdog() {
    int ends[2];
    // Close-on-exec keeps the write end out of the programs started later. A copy held by the
    // server would keep the pipe open after this process died, and the watchdog would wait on.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    // All the child needs is made before it is forked: from then on it only
    // makes calls that are safe in the child of a process with threads.
    const QByteArray folder = QFile::encodeName(folder_);
    // What follows the script becomes $0 and $1, so the folder is the script's $1.
    const char* const argv[] = {"sh", "-c", kWatchdog, "watchdog", folder.constData(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        // In a session of its own, its parent gone at once: none of the
        // signals that end the test's process and its children reach it.
        ::setsid();
        // The middle process ends at once, so the shell is no child of the test's and needs no
        // reaping by it; the waitpid() below collects the middle one.
        if (::fork() != 0) {
            ::_exit(0);
        }
        // The copies dup2() makes outlive the exec, the pipe's originals do not: the shell keeps
        // the read end as its standard input and loses the write end, which would hold off its own
        // end of file.
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(ends[0], 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv("/bin/sh", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(ends[0]);
    if (child < 0) {
        ::close(ends[1]);
        return;
    }
    ::waitpid(child, nullptr, 0);
    // Kept open until the destructor; its closing without a word is what sets the watchdog off.
    watchdog_ = ends[1];
}

QString TestServer::tool(const QString& name) const {
    return bin_ + QLatin1Char('/') + name;
}

// Runs program to its end; only a normal exit with 0 is success. A success leaves error_ as it
// was, so error() may still tell of an earlier call.
bool TestServer::runTool(const QString& program, const QStringList& arguments, bool asServerUser,
                         int timeoutMs, const QByteArray& input, QString* out,
                         const QStringList& environment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // keys() returns a list of its own, so removing from env inside the loop is sound.
    for (const QString& key : env.keys()) {
        if (key.startsWith(QLatin1String("PG"))) {
            env.remove(key);
        }
    }
    // Comes after the cleaning, so these entries win over inherited ones. Cut at the first equals
    // sign: NAME=a=b sets NAME to a=b.
    for (const QString& entry : environment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setProcessEnvironment(env);
    // The caller's current folder may be closed to the user postgres; this one is that user's own.
    process.setWorkingDirectory(folder_);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // asPostgres_ is true only for root, which may switch users. The double dash ends setpriv's
    // options, so the program's own are left to it.
    if (asServerUser && asPostgres_) {
        QStringList switched{QStringLiteral("--reuid=") + kServerUser,
                             QStringLiteral("--regid=") + kServerUser,
                             QStringLiteral("--init-groups"), QStringLiteral("--"), program};
        process.start(QStringLiteral("setpriv"), switched + arguments);
    } else {
        process.start(program, arguments);
    }
    if (process.waitForStarted()) {
        process.write(input);
        // Closed even after empty input, so that a program reading it meets the end instead of
        // waiting for the timeout.
        process.closeWriteChannel();
    }
    // A program still running at the timeout is killed when process goes out of scope.
    const bool finished = process.waitForFinished(timeoutMs);
    const QString output = QString::fromLocal8Bit(process.readAll());
    if (out != nullptr) {
        *out = output;
    }
    const bool done =
        finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!done) {
        // One arg() call fills all four places in a single pass, so a %1 within the arguments or
        // the output stays as it is.
        error_ = QStringLiteral("%1 %2: %3\n%4")
                     .arg(program, arguments.join(QLatin1Char(' ')),
                          finished ? QStringLiteral("exit %1").arg(process.exitCode())
                                   : process.errorString(),
                          output);
    }
    return done;
}

bool TestServer::pgCtl(const QStringList& arguments, int timeoutMs) {
    // Run as the server's user, since pg_ctl refuses root.
    return runTool(tool(QStringLiteral("pg_ctl")),
                   QStringList{QStringLiteral("-D"), data_} + arguments, true, timeoutMs);
}

bool TestServer::start() {
    // With -w, pg_ctl returns once the server takes connections. Without -l the server would
    // inherit the output pipe that runTool() reads.
    return pgCtl({QStringLiteral("-w"), QStringLiteral("start"), QStringLiteral("-l"),
                  folder_ + QStringLiteral("/log")},
                 kToolTimeoutMs);
}

bool TestServer::stop() {
    // Fast ends the open sessions but shuts down in order, so the next start needs no recovery,
    // unlike the destructor's immediate.
    return pgCtl({QStringLiteral("-w"), QStringLiteral("stop"), QStringLiteral("-m"),
                  QStringLiteral("fast")},
                 kToolTimeoutMs);
}

bool TestServer::restart() {
    return pgCtl({QStringLiteral("-w"), QStringLiteral("restart"), QStringLiteral("-m"),
                  QStringLiteral("fast"), QStringLiteral("-l"), folder_ + QStringLiteral("/log")},
                 kToolTimeoutMs);
}

bool TestServer::forgetDesks(const QString& db) {
    // to_regclass gives null for a missing table, and the DELETE is not looked at until it is
    // reached, so a database without the table is no error.
    return psql(QStringLiteral("DO $$BEGIN IF to_regclass('ortavel.postos') IS NOT NULL THEN "
                               "DELETE FROM ortavel.postos; END IF; END$$"),
                db);
}

bool TestServer::psql(const QString& sql, const QString& db, QString* out) {
    // Runs as the calling user, since the trust line goes by role and not by system account.
    // Without ON_ERROR_STOP psql would exit with 0 after a failed statement.
    return runTool(tool(QStringLiteral("psql")),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                    QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-h"), folder_, QStringLiteral("-p"), QString::number(kPort),
                    QStringLiteral("-U"), kSuperuser, QStringLiteral("-d"), db},
                   false, kToolTimeoutMs, sql.toUtf8(), out);
}

bool TestServer::setUpOffice(const QString& database, const QString& role,
                             const QString& password) {
    // The script finds the psql of this server first.
    const QString path = bin_ + QLatin1Char(':') + qEnvironmentVariable("PATH");
    // The password goes by the environment: as an argument it would show in the list of processes
    // and, on failure, in error_.
    return runTool(
        QStringLiteral(ORTAVEL_SOURCE_DIR "/scripts/office-database"),
        {QStringLiteral("-h"), folder_, QStringLiteral("-p"), QString::number(kPort),
         QStringLiteral("-U"), kSuperuser, database, role},
        false, kToolTimeoutMs, {}, nullptr,
        {QStringLiteral("ORTAVEL_ROLE_PASSWORD=") + password, QStringLiteral("PATH=") + path,
         QStringLiteral("ORTAVEL_OFFICE_SCHEMA=" ORTAVEL_OFFICE_SCHEMA)});
}

bool TestServer::officeDatabase(const QStringList& arguments, const QStringList& environment,
                                QString* out) {
    QStringList variables = environment;
    // Added only when the caller gave none: runTool() inserts the entries in order, so a second
    // PATH would replace the caller's.
    if (environment.filter(QRegularExpression(QStringLiteral("^PATH="))).isEmpty()) {
        variables << QStringLiteral("PATH=") + bin_ + QLatin1Char(':') +
                         qEnvironmentVariable("PATH");
    }
    if (environment.filter(QRegularExpression(QStringLiteral("^ORTAVEL_OFFICE_SCHEMA=")))
            .isEmpty()) {
        variables << QStringLiteral("ORTAVEL_OFFICE_SCHEMA=" ORTAVEL_OFFICE_SCHEMA);
    }
    return runTool(QStringLiteral(ORTAVEL_SOURCE_DIR "/scripts/office-database"),
                   QStringList{QStringLiteral("-h"), folder_, QStringLiteral("-p"),
                               QString::number(kPort), QStringLiteral("-U"), kSuperuser} +
                       arguments,
                   false, kToolTimeoutMs, {}, out, variables);
}

QString TestServer::passwordFile(const QString& database, const QString& role,
                                 const QString& password) const {
    QByteArray path = QFile::encodeName(folder_) + "/pgpass-XXXXXX";
    const int fd = ::mkstemp(path.data());  // made with mode 0600
    // An empty path is the only sign of failure; being const, the method leaves error_ alone.
    if (fd < 0) {
        return {};
    }
    // The order is libpq's: host, port, database, role, password. The host is the socket's folder,
    // as the connection must give it: /tmp/x:5432:db:clerk:a\:b for the password a:b.
    const QByteArray line = QStringList{passField(folder_), QString::number(kPort),
                                        passField(database), passField(role), passField(password)}
                                .join(QLatin1Char(':'))
                                .toUtf8() +
                            '\n';
    const bool written = ::write(fd, line.constData(), line.size()) == line.size();
    ::close(fd);
    return written ? QFile::decodeName(path) : QString();
}

}  // namespace office::test
