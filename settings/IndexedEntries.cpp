/*
 * Builds the names of numbered values and reads how many entries a key holds, capping an
 * implausible count before callers loop over it.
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
    int count = registry.ReadInteger(QLatin1String(kEntryCountName));
    if (count > kMaxStoredLines) {
        // With perEntry 4, a count of 1000000 over 400 values becomes 65536.
        count = std::min(count, std::max(kMaxStoredLines, registry.ValueCount() / perEntry));
    }
    return std::max(count, 0);
}

}  // namespace settings
