#pragma once

#include <QSet>
#include <QString>

#include <optional>

#include "settings/OfficeSettings.h"

namespace office {

class Connection;

// Whether this desk shares its companies, books and numbering through an
// office database: the settings that the store holds, read once and again
// after settingsChanged.
bool enabled();
std::optional<settings::OfficeSettings> officeSettings();

// The desk's one connection, made as needed: a connection found lost is
// replaced at the next use (the program reconnects by itself), and each new
// one has its tables checked. Raises EOffice when the server cannot be
// reached.
Connection& connection();

// Whether the current connection is known to be gone, from what has
// already arrived; nothing is sent and no new connection made.
bool connectionLost();

// The settings were changed or cleared: the next use reads them and
// connects anew.
void settingsChanged();

// Which connection is the current one: a book held on an earlier one is no
// longer held.
quint64 connectionNumber();
// The books (their numbering ids) that the current connection holds.
QSet<int>& heldBooks();

// The name other desks are told while this one holds a book: the one set,
// or else the machine's.
QString deskName();

// The name (as deskName() gives it) kept in the office as this desk's, on
// connection, unless another desk of the office holds it: EOffice then
// says so, and nothing changes.
void claimDeskName(Connection& db, const QString& name);

// Ends the connection, as the program ends.
void disconnect() noexcept;

// A name as the desks compare names: blanks around it dropped, letters
// folded.
QString keyOf(const QString& name);

}  // namespace office
