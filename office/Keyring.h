#pragma once

#include <QByteArray>
#include <QString>

#include "settings/OfficeSettings.h"

namespace office {

// The desk's password for the office database, in the desktop's keyring
// (the Secret Service), kept under the database it opens (server, port,
// database, user) and never in the program's own files. The calls go
// through the office module (SecretService.h), loaded as for a connection.

// Keeps password for the database that office opens. False when there is
// no keyring or it refused: why is then its words (never the password).
// Raises EOffice when the office module cannot be loaded.
bool keepInKeyring(const settings::OfficeSettings& office, const QString& password, QString& why);

// The password a connection is given: the one typed when there is one;
// else the keyring's, when the desk kept it there (office.keyring) and the
// keyring has it; else none, and libpq looks in its password file. To be
// wiped (wipe) once used.
QByteArray connectionPassword(const settings::OfficeSettings& office, const QString& typed);

// Forgets the password kept for that database, if any; a keyring that
// cannot be reached is left as it is.
void forgetInKeyring(const settings::OfficeSettings& office) noexcept;

// Whether a and b open the same database (server, port, database, user),
// which is what a password is kept under.
bool samePlace(const settings::OfficeSettings& a, const settings::OfficeSettings& b);

// Overwrites a password's bytes, then empties it.
void wipe(QByteArray& password) noexcept;

}  // namespace office
