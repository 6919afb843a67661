#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include "office/tests/support/TestServer.h"
#include "settings/OfficeSettings.h"
#include "settings/tests/StoreFixture.h"

namespace office::test {

// A desk of an office, for one test: a fresh store of its own whose office
// settings point at a server of the test's own (database kDatabase, role
// kRole with password kPassword, found by libpq in the password file that
// PGPASSFILE names).
class OfficeFixture {
  public:
    static constexpr char kDatabase[] = "escritorio";
    static constexpr char kRole[] = "ortavel";
    static constexpr char kPassword[] = "segredo-de-teste";

    explicit OfficeFixture(const QString& desk = QStringLiteral("Posto A"));
    // The desk's connection ends before the server does.
    ~OfficeFixture();

    bool ok() const { return ok_; }
    QString error() const { return server_.error(); }
    TestServer& server() { return server_; }
    settings::test::StoreFixture& store() { return store_; }
    settings::OfficeSettings officeSettings() const { return settings_; }

    // The desk's settings pointed at 127.0.0.1:port (a relay to the server,
    // over TCP) and kept, the role's password in a new password file for
    // that address; empty settings when the file could not be made.
    settings::OfficeSettings overTcp(int port);

    // The environment of another desk's process, named desk: a store of its
    // own with the same office.
    QProcessEnvironment deskEnvironment(const QString& desk);

    // The office's tables taken back to version, as a program of that
    // version left them: each later upgrade step undone, the newest first,
    // by the server's superuser (the desks' role may not). True on success.
    bool rollBackTo(int version);
    // Taken back to version, then upgraded by the office's setup script, as
    // the office's administrator upgrades them.
    bool upgradeFrom(int version);

  private:
    TestServer server_;
    settings::test::StoreFixture store_;
    settings::OfficeSettings settings_;
    QTemporaryDir desks_;
    QString passFile_;
    bool ok_ = false;
};

}  // namespace office::test
