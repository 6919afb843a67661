#pragma once

#include <QByteArray>

namespace office {

class Connection;

// The version of the office database's tables that this program knows.
inline constexpr int kSchemaVersion = 11;

// The class of the program's advisory locks on the server (the first key of
// pg_advisory_lock): with the book's row id as the second key, a book held
// by one desk; with 0, the tables being made or upgraded; with -1, the
// log's chain appended to (ortavel.anotar). The server's own
// functions (ortavel.tomar, ortavel.devolver) name the same number, as the
// tables were made with it.
inline constexpr int kLockClass = 20306;

// Refuses a database whose tables are not those of kSchemaVersion: older
// ones (or none) are told with the command that makes or upgrades them,
// which the office's administrator runs (scripts/office-database, as
// installed), newer ones as a newer program's. A desk never makes nor
// changes the tables: its role may not.
void checkSchema(Connection& connection);

// A psql script that makes the program's tables in its schema ("ortavel",
// which must exist) or brings them up to kSchemaVersion from the version
// stored in ortavel.versao, refusing a newer one. Run by the office's setup
// script in its own transaction, as the schema's owner; the one text of the
// tables and their upgrades (ortavel-office-schema writes it).
QByteArray schemaScript();

}  // namespace office
