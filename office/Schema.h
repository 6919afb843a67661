#pragma once

namespace office {

class Connection;

// The version of the office database's tables that this program knows.
inline constexpr int kSchemaVersion = 9;

// The class of the program's advisory locks on the server (the first key of
// pg_advisory_lock): with the book's row id as the second key, a book held
// by one desk; with 0, the tables being made or upgraded. The server's own
// functions (ortavel.tomar, ortavel.devolver) name the same number, as the
// tables were made with it.
inline constexpr int kLockClass = 20306;

// Creates the program's tables in its schema ("ortavel") or brings them up
// to kSchemaVersion, all in one transaction (all or nothing), so that desks
// starting together make them once. A database a newer program prepared is refused.
void ensureSchema(Connection& connection);

}  // namespace office
