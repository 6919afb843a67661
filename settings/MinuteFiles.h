#pragma once

#include <QByteArray>
#include <QString>

// The bytes of the placed minutes, kept apart from the store so that they
// weigh on no other save: one file each in the folder "atas" beside the
// store (0700), named by the SHA-256 of its bytes ("<64 hex digits>.pdf"), so
// that the same bytes are one file. A file is written whole or not at all
// and never changed once there.
namespace settings {

QString minutesFolder();
QString minuteFilePath(const QString& contentHash);
// The SHA-256 of the bytes, in lower-case hexadecimal.
QString contentHashOf(const QByteArray& bytes);

// Puts the bytes in their file, unless it is there already; returns their
// hash. Raises ERegistryException, naming a full disk or a folder that may
// not be written, when the file cannot be written.
QString keepMinuteBytes(const QByteArray& bytes);

// The bytes of the file of that hash. Raises ERegistryException when the
// file is missing or its bytes are not those its name says.
QByteArray readMinuteBytes(const QString& contentHash);

}  // namespace settings
