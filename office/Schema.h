#pragma once

namespace office {

class Connection;

// The version of the office database's tables that this program knows.
inline constexpr int kSchemaVersion = 3;

// Creates the program's tables in its schema ("ortavel") or brings them up
// to kSchemaVersion, all in one transaction (all or nothing), so that desks
// starting together make them once. A database a newer program prepared is refused.
void ensureSchema(Connection& connection);

}  // namespace office
