/*
 * Brings up a private D-Bus session bus and, unless told otherwise, a GNOME keyring daemon on it,
 * for the life of one object. The constructor makes the folders, starts the bus, then the daemon,
 * and points this process's own environment at the bus only once all of it is up. startBus() has
 * to come first, since it fills address_, which startSecrets() and secretsServed() hand to the
 * programs they start. A start that fails leaves its reason in error_ and ok_ false.
 */
#include "office/tests/support/TestKeyring.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

namespace office::test {
namespace {

// Milliseconds for one wait, not for the whole start: the waits for a process, for the address
// line and for the service's name add up.
constexpr int kWaitMs = 30000;

// The bus's configuration: a session bus on a socket in the folder (%1),
// open to the user's own processes, that starts no service by itself (the
// system's service files would start a keyring of the user's).
constexpr char kBusConfig[] = R"xml(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)xml";

// Each daemon ends with the test's process.
void endWithParent(QProcess& process) {
    // Runs in the child between fork and exec, so it has to be set before start(). The kernel
    // sends the signal when the thread that started the child ends, so that thread must outlive
    // the object.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}  // namespace

TestKeyring::TestKeyring(Kind kind) {
    // Unset and set to nothing both read as an empty value, so which it was is kept apart for the
    // destructor.
    hadAddress_ = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    previousAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!dir_.isValid()) {
        error_ = QStringLiteral("cannot make a temporary folder");
        return;
    }
    for (const char* sub : {"home", "data", "config", "cache", "runtime"}) {
        QDir(dir_.path()).mkpath(QString::fromLatin1(sub));
    }
    QFile::setPermissions(dir_.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Stops at the first failure: no keyring daemon without a bus. WithoutSecrets succeeds with
    // the bus alone.
    ok_ = startBus() && (kind == Kind::WithoutSecrets || startSecrets());
    if (ok_) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }
}

TestKeyring::~TestKeyring() {
    // The keyring daemon goes first, while its bus is still there. One that never started is
    // NotRunning and passed over. dir_ is declared before both processes, so the folder is removed
    // after them.
    for (QProcess* process : {&secrets_, &bus_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
    if (hadAddress_) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_);
    } else {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

bool TestKeyring::startBus() {
    const QString config = dir_.path() + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QString::fromLatin1(kBusConfig).arg(dir_.path()).toUtf8()) < 0) {
        error_ = QStringLiteral("cannot write ") + config;
        return false;
    }
    // Flushes QFile's buffer, so that dbus-daemon finds the whole text.
    file.close();
    endWithParent(bus_);
    // Without a fork the daemon stays this QProcess's own child, which terminate() and the death
    // signal reach.
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!bus_.waitForStarted(kWaitMs)) {
        error_ = QStringLiteral("dbus-daemon: ") + bus_.errorString();
        return false;
    }
    // The address may come in pieces, so this waits for a whole line; it also ends when the daemon
    // exits or stays silent for kWaitMs.
    while (!bus_.canReadLine() && bus_.waitForReadyRead(kWaitMs)) {
    }
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    if (address_.isEmpty()) {
        error_ = QStringLiteral("dbus-daemon gave no address: ") +
                 QString::fromLocal8Bit(bus_.readAllStandardError());
        return false;
    }
    return true;
}

bool TestKeyring::startSecrets() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Given outright, since this process's own variable changes only after this method has
    // succeeded.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    env.insert(QStringLiteral("HOME"), dir_.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), keyringFiles());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path() + QStringLiteral("/runtime"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    secrets_.setProcessEnvironment(env);
    secrets_.setWorkingDirectory(dir_.path());
    secrets_.setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(secrets_);
    // The unlocking password comes on its standard input, which it reads
    // to the end.
    secrets_.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                    QStringLiteral("--components=secrets")});
    if (!secrets_.waitForStarted(kWaitMs)) {
        error_ = QStringLiteral("gnome-keyring-daemon: ") + secrets_.errorString();
        return false;
    }
    // Written without a newline, which would count as part of the password. Closing the channel
    // gives the end of input.
    secrets_.write(kUnlock);
    secrets_.waitForBytesWritten(kWaitMs);
    secrets_.closeWriteChannel();
    // Counts the sleeps alone: at most 30000 / 100 = 300 tries, the time of each dbus-send on top.
    for (int waited = 0; waited < kWaitMs; waited += 100) {
        if (secretsServed()) {
            return true;
        }
        if (secrets_.state() == QProcess::NotRunning) {
            break;
        }
        QThread::msleep(100);
    }
    error_ = QStringLiteral("gnome-keyring-daemon did not serve the Secret Service: ") +
             QString::fromLocal8Bit(secrets_.readAll());
    return false;
}

// Whether the bus has the Secret Service's name, asked with dbus-send.
bool TestKeyring::secretsServed() {
    QProcess ask;
    // NameHasOwner is answered by the bus itself. A dbus-send that fails or runs out of time
    // counts as not served, and startSecrets() asks again.
    ask.start(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--bus=") + address_, QStringLiteral("--print-reply"),
         QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
         QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
         QStringLiteral("string:org.freedesktop.secrets")});
    return ask.waitForFinished(kWaitMs) && ask.readAllStandardOutput().contains("boolean true");
}

}  // namespace office::test
