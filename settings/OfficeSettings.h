#pragma once

#include <QString>

#include <optional>

namespace settings {

// Where this desk finds the office database that the desks of an office
// share: "Servidor" (a host name, an address, or the folder of a Unix
// socket), "Porta", "BaseDados", "Utilizador", "TLS" (libpq's sslmode) and
// "Posto" (the name other desks are told, while this one holds a book), and
// "PortaChaves" (1 when the password was kept in the desktop's keyring). No
// password is ever kept here: it is in the keyring, or libpq finds it in the
// user's password file.
inline constexpr char kEscritorioKey[] = "\\Software\\KELMARO Lda\\ORV\\Escritorio";

struct OfficeSettings {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString sslMode = QStringLiteral("prefer");
    QString desk;
    // Whether the desk's password is in the desktop's keyring, to be looked
    // up there at each connection (office/Keyring.h).
    bool keyring = false;

    bool operator==(const OfficeSettings&) const = default;
};

// The TLS modes offered, as libpq names them, least strict first.
inline constexpr const char* kSslModes[] = {"disable", "allow",     "prefer",
                                            "require", "verify-ca", "verify-full"};

// What the desk keeps, if an office database is set (a server and a
// database named).
std::optional<OfficeSettings> readOfficeSettings();
// Saves them, all or nothing.
void writeOfficeSettings(const OfficeSettings& office);
// Back to the desk's own store alone.
void clearOfficeSettings();

// This desk's own identity among the desks of an office (a UUID, "Id" of
// the key "\Software\KELMARO Lda\ORV\Posto"): made and kept at its first use, and kept when the
// desk leaves the office, so that the desk is known again by it whatever its name.
QString deskIdentity();

}  // namespace settings
