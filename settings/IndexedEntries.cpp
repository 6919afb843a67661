/*
 * Names the numbered values of a list kept in one registry key, and bounds its stored count before
 * it is used.
 */
#include "settings/IndexedEntries.h"

#include <algorithm>

#include "settings/Companies.h"
#include "settings/Registry.h"

namespace settings {

QString indexed(const QString& name, int index) {
    return name + QString::number(index);
}

QString indexed(const char* name, int index) {
    return indexed(QLatin1String(name), index);
}

int entryCount(Registry& registry, int perEntry) {
    const int stored = registry.ReadInteger(QLatin1String(kEntryCountName));
    return entryCount(stored, stored > kMaxStoredLines ? registry.ValueCount() : 0, perEntry);
}

int entryCount(int stored, int values, int perEntry) {
    if (stored > kMaxStoredLines) {
        // With 3 values per entry, 3000 values allow 1000 entries, or kMaxStoredLines when that is
        // larger.
        stored = std::min(stored, std::max(kMaxStoredLines, values / perEntry));
    }
    return std::max(stored, 0);
}

}  // namespace settings
