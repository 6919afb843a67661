#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "settings/SigningModules.h"

// What this desk records of each signature it makes, in its store: who
// signed, when, the signed file's SHA-256 and how many signatures it holds,
// filed under the SHA-256 of the file that was signed. A file cut back to
// an earlier revision is byte for byte the file a later signature was made
// on: what was recorded from it tells the signatures it no longer holds.
namespace signing::nss {

// The store's key of the records, below the signing's; each value is named
// by the hexadecimal SHA-256 of a file signed.
inline QString recordsKey() {
    return QString::fromLatin1(settings::kAssinaturaKey) + QStringLiteral("\\Registo");
}

struct RecordedSignature {
    QString signer;
    QDateTime at;
    QByteArray signedFile;  // the SHA-256 of the file written
    int signatures = 0;     // the signatures it holds
};

// Records that signedFrom (the bytes signed) became the signed file.
// Raises ERegistryException when the store cannot be written.
void recordSignature(const QByteArray& signedFrom, const RecordedSignature& signature);

// The signatures (not document time stamps) of the PDF file bytes; 0 for
// one that cannot be read.
int signatureCount(const QByteArray& bytes);

// The recorded signatures the file bytes, which holds signatures, does
// not hold: those made on it, and on the files they made, in turn, in the
// order they were made. None for a file without signatures (the original
// of a signed copy, unsigned as it says).
QList<RecordedSignature> missingSignatures(const QByteArray& bytes);

}  // namespace signing::nss
