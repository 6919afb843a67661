#pragma once

#include <QString>

#include "settings/OfficeSettings.h"

namespace office {

// libpq's password file, where a desk without a keyring keeps its password
// for the office database: the file PGPASSFILE names, else ~/.pgpass.
QString passwordFilePath();

// Writes password into it for the database that office opens, in the one
// line libpq matches (servidor:porta:base:utilizador:palavra-passe, any user
// when none is set), in place of any line it held for that same database;
// every other line is kept. The file is written whole or not at all, and
// left readable by the user alone (0600), as libpq asks. Raises EOffice,
// saying why, when it cannot be written (the password never in the words).
void keepInPasswordFile(const settings::OfficeSettings& office, const QString& password);

}  // namespace office
