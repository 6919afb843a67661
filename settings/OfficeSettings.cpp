/*
 * Keeps where this desk finds the office database under one registry key, and the desk's own
 * identity under another. An office counts as set only while both host and database are more than
 * blanks: readOfficeSettings tests for that, and clearOfficeSettings ends it by emptying those two
 * values. Each write stands between BeginUpdate and CommitUpdate. Clearing the office does not
 * touch the identity, which has its own key.
 */
#include "settings/OfficeSettings.h"

#include <QUuid>

#include "settings/Registry.h"

namespace settings {
namespace {

constexpr char kHostName[] = "Servidor";
constexpr char kPortName[] = "Porta";
constexpr char kDatabaseName[] = "BaseDados";
constexpr char kUserName[] = "Utilizador";
constexpr char kSslName[] = "TLS";
constexpr char kDeskName[] = "Posto";
constexpr char kKeyringName[] = "PortaChaves";
// Beside the office's settings, which it outlives.
constexpr char kDeskKey[] = "\\Software\\KELMARO Lda\\ORV\\Posto";
constexpr char kDeskIdentityName[] = "Id";

}  // namespace

std::optional<OfficeSettings> readOfficeSettings() {
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kEscritorioKey), false)) {
        return std::nullopt;
    }
    registry.ReadWholeKey();
    OfficeSettings office;
    office.host = registry.ReadString(QLatin1String(kHostName));
    office.port = registry.ReadInteger(QLatin1String(kPortName));
    office.database = registry.ReadString(QLatin1String(kDatabaseName));
    office.user = registry.ReadString(QLatin1String(kUserName));
    office.sslMode = registry.ReadString(QLatin1String(kSslName));
    office.desk = registry.ReadString(QLatin1String(kDeskName));
    // An absent value counts as no keyring and is not read.
    office.keyring = registry.ValueExists(QLatin1String(kKeyringName)) &&
                     registry.ReadInteger(QLatin1String(kKeyringName)) != 0;
    registry.CloseKey();
    // Blanks are ignored only for this test: a host saved as " srv " is returned with its blanks.
    if (office.host.trimmed().isEmpty() || office.database.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return office;
}

void writeOfficeSettings(const OfficeSettings& office) {
    Registry registry;
    // One update covers all seven values, so that a new host is not left beside the old database
    // or user when a write fails.
    registry.BeginUpdate();
    registry.OpenKey(QLatin1String(kEscritorioKey), true);
    registry.WriteString(QLatin1String(kHostName), office.host);
    registry.WriteInteger(QLatin1String(kPortName), office.port);
    registry.WriteString(QLatin1String(kDatabaseName), office.database);
    registry.WriteString(QLatin1String(kUserName), office.user);
    registry.WriteString(QLatin1String(kSslName), office.sslMode);
    registry.WriteString(QLatin1String(kDeskName), office.desk);
    registry.WriteInteger(QLatin1String(kKeyringName), office.keyring ? 1 : 0);
    registry.CommitUpdate();
    registry.CloseKey();
}

void clearOfficeSettings() {
    Registry registry;
    registry.BeginUpdate();
    // When the key does not open there is nothing to empty, and nothing is committed. The port,
    // user, TLS mode, desk name and keyring flag stay as they were stored.
    if (registry.OpenKey(QLatin1String(kEscritorioKey), false)) {
        registry.WriteString(QLatin1String(kHostName), QString());
        registry.WriteString(QLatin1String(kDatabaseName), QString());
        registry.CommitUpdate();
    }
    registry.CloseKey();
}

QString deskIdentity() {
    {
        // The block ends this Registry before the one that writes is made. A missing key, a
        // missing value and an empty one all lead on to making an identity.
        Registry registry;
        if (registry.OpenKey(QLatin1String(kDeskKey), false)) {
            const QString kept = registry.ValueExists(QLatin1String(kDeskIdentityName))
                                     ? registry.ReadString(QLatin1String(kDeskIdentityName))
                                     : QString();
            registry.CloseKey();
            if (!kept.isEmpty()) {
                return kept;
            }
        }
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Registry registry;
    registry.BeginUpdate();
    registry.OpenKey(QLatin1String(kDeskKey), true);
    registry.WriteString(QLatin1String(kDeskIdentityName), made);
    registry.CommitUpdate();
    registry.CloseKey();
    // Reached only after the commit, so an identity whose saving raised an exception is not handed
    // out.
    return made;
}

}  // namespace settings
