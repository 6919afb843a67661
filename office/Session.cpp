/*
 * Keeps the desk's single office connection, with the settings it is made from and the books held
 * on it, in one state shared by all the functions here. Settings are read at first need and
 * remembered; a connection is made on demand, its tables checked and the desk announced before
 * anyone can use it. Losing, replacing or ending a connection empties the set of held books, and
 * the connection's number moves on so that callers can tell an old hold from a current one.
 */
#include "office/Session.h"

#include <QDateTime>
#include <QSysInfo>

#include <memory>
#include <stdexcept>

#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"
#include "office/Schema.h"
#include "settings/Companies.h"
#include "settings/RegistryException.h"

namespace office {
namespace {

struct State {
    bool settingsRead = false;
    std::optional<settings::OfficeSettings> settings;
    std::unique_ptr<Connection> connection;
    quint64 number = 0;
    QSet<int> held;
};

State& state() {
    static State s;
    return s;
}

// The office told which of its connections is this desk's. A store that
// cannot be read now leaves it untold: the desk's books are then told to
// the others as held by a connection of its role.
void noteDesk(Connection& db) {
    QString identity;
    try {
        identity = settings::deskIdentity();
    } catch (const settings::ERegistryException&) {
        return;
    }
    db.exec("SELECT ortavel.ligar_posto($1, $2, $3)", {identity, deskName(), keyOf(deskName())});
}

}  // namespace

std::optional<settings::OfficeSettings> officeSettings() {
    State& s = state();
    if (!s.settingsRead) {
        s.settings = settings::readOfficeSettings();
        // Set only after the read succeeds, so a read that throws is tried again at the next call.
        s.settingsRead = true;
    }
    return s.settings;
}

bool enabled() {
    return officeSettings().has_value();
}

Connection& connection() {
    State& s = state();
    if (s.connection != nullptr && !s.connection->lost()) {
        return *s.connection;
    }
    // The holds belonged to the lost connection, so they go with it, even if no new one can be
    // made.
    s.connection.reset();
    s.held.clear();
    const std::optional<settings::OfficeSettings> office = officeSettings();
    if (!office) {
        throw std::logic_error("no office database is set");
    }
    auto made = std::make_unique<Connection>(*office);
    checkSchema(*made);
    noteDesk(*made);
    // Stored only after both steps above: if either throws, no half-prepared connection remains
    // and the number stays as it was.
    s.connection = std::move(made);
    ++s.number;
    return *s.connection;
}

bool connectionLost() {
    State& s = state();
    return s.connection == nullptr || s.connection->lost();
}

void settingsChanged() {
    disconnect();
    state().settingsRead = false;
}

quint64 connectionNumber() {
    return state().number;
}

QSet<int>& heldBooks() {
    return state().held;
}

QString deskName() {
    const std::optional<settings::OfficeSettings> office = officeSettings();
    if (office && !office->desk.trimmed().isEmpty()) {
        // A name of blanks only counts as unset and gives the machine's name.
        return office->desk.trimmed();
    }
    return QSysInfo::machineHostName();
}

void claimDeskName(Connection& db, const QString& name) {
    const Result other = db.exec("SELECT dono, ligado FROM ortavel.reclamar_posto($1, $2, $3)",
                                 {settings::deskIdentity(), name, keyOf(name)});
    // No row means the name was granted; a row describes the desk that has it, with a time in
    // seconds since the epoch.
    if (other.rows() == 0) {
        return;
    }
    throw EOffice(QString::fromUtf8(texts::kDeskNameTaken)
                      .arg(name, QDateTime::fromSecsSinceEpoch(other.integer64(0, 1))
                                     .toLocalTime()
                                     .toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
}

void disconnect() noexcept {
    State& s = state();
    s.connection.reset();
    s.held.clear();
    // Counts here too: after connection 1, ending gives 2 and the next connection is 3.
    ++s.number;
}

QString keyOf(const QString& name) {
    return settings::companyNameKey(name);
}

}  // namespace office
