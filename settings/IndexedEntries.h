#pragma once

#include <QString>

namespace settings {

class Registry;

// Lists kept in one key as a count and numbered values: "Numero" holds the
// count N and each entry i = 0 ... N - 1 its values "<name><i>".

// "Empresa3".
QString indexed(const QString& name, int index);
QString indexed(const char* name, int index);

// The stored count of entries of perEntry values each, of the key open. A
// count of 0 or less reads as none; a count past kMaxStoredLines reads as at
// most that many, or as many as the key holds entries when that is more, as
// a term's lines do.
int entryCount(Registry& registry, int perEntry);
// The same rule for a count stored and the number of values the key holds.
int entryCount(int stored, int values, int perEntry);

}  // namespace settings
