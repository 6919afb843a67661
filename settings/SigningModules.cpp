/*
 * Keeps a list of module paths as a count and numbered entries under one registry key; reading and
 * adding both go through readModules.
 */
#include "settings/SigningModules.h"

#include "settings/Companies.h"
#include "settings/IndexedEntries.h"
#include "settings/Registry.h"

namespace settings {
namespace {

constexpr char kModuleName[] = "Modulo";

QStringList readModules(Registry& registry) {
    QStringList paths;
    if (!registry.OpenKey(QLatin1String(kAssinaturaKey), false)) {
        return paths;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, 1);
    for (int i = 0; i < count; ++i) {
        const QString path = registry.ReadString(indexed(kModuleName, i));
        // The comparison is exact, so paths that differ only in case both stay.
        if (!path.isEmpty() && !paths.contains(path)) {
            paths << path;
        }
    }
    return paths;
}

}  // namespace

QStringList readSigningModules() {
    Registry registry;
    QStringList paths = readModules(registry);
    registry.CloseKey();
    return paths;
}

void addSigningModule(const QString& path) {
    Registry registry;
    registry.BeginUpdate();
    // Read after BeginUpdate, so the count and index written below come from the list seen within
    // the update.
    QStringList paths = readModules(registry);
    if (!paths.contains(path)) {
        paths << path;
        registry.OpenKey(QLatin1String(kAssinaturaKey), true);
        registry.WriteInteger(QLatin1String(kEntryCountName), int(paths.size()));
        // With two paths read, the new one makes the count 3 and takes index 2.
        registry.WriteString(indexed(kModuleName, int(paths.size()) - 1), path);
    }
    registry.CommitUpdate();
    registry.CloseKey();
}

}  // namespace settings
