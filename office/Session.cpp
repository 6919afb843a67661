#include "office/Session.h"

#include <QSysInfo>

#include <memory>
#include <stdexcept>

#include "office/Connection.h"
#include "office/Schema.h"
#include "settings/Companies.h"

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

}  // namespace

std::optional<settings::OfficeSettings> officeSettings() {
    State& s = state();
    if (!s.settingsRead) {
        s.settings = settings::readOfficeSettings();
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
    s.connection.reset();
    s.held.clear();
    const std::optional<settings::OfficeSettings> office = officeSettings();
    if (!office) {
        throw std::logic_error("no office database is set");
    }
    auto made = std::make_unique<Connection>(*office);
    ensureSchema(*made);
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
        return office->desk.trimmed();
    }
    return QSysInfo::machineHostName();
}

void disconnect() noexcept {
    State& s = state();
    s.connection.reset();
    s.held.clear();
    ++s.number;
}

QString keyOf(const QString& name) {
    return settings::companyNameKey(name);
}

}  // namespace office
