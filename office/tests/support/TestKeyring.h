#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace office::test {

// A desktop keyring of one test's own: a message bus of its own (dbus-daemon
// --session) in a temporary folder, and on it a GNOME keyring daemon
// (gnome-keyring-daemon --components=secrets) serving the Secret Service,
// its login keyring made and unlocked with kUnlock, its files in the same
// folder (its own HOME and XDG folders). The test's process is pointed at
// the bus (DBUS_SESSION_BUS_ADDRESS) while it lives.
//
// Limits:
// - The library that speaks to the keyring keeps its first bus for the
//   process: one TestKeyring, and one kind of it, a test program.
// - Without secrets, the bus runs alone: a desktop without a keyring.
// - Both daemons end with the test's process, however it ends.
class TestKeyring {
  public:
    static constexpr char kUnlock[] = "desbloquear-o-porta-chaves";
    enum class Kind { WithSecrets, WithoutSecrets };

    explicit TestKeyring(Kind kind = Kind::WithSecrets);
    ~TestKeyring();
    TestKeyring(const TestKeyring&) = delete;
    TestKeyring& operator=(const TestKeyring&) = delete;

    bool ok() const { return ok_; }
    QString error() const { return error_; }

    // The folder everything lives in, and the keyring daemon's own files
    // in it (its XDG_DATA_HOME).
    QString folder() const { return dir_.path(); }
    QString keyringFiles() const { return dir_.path() + QStringLiteral("/data"); }

  private:
    bool startBus();
    bool startSecrets();
    bool secretsServed();

    QTemporaryDir dir_;
    QProcess bus_;
    QProcess secrets_;
    QString address_;
    QByteArray previousAddress_;
    bool hadAddress_ = false;
    bool ok_ = false;
    QString error_;
};

}  // namespace office::test
