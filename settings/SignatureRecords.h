#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "settings/SigningModules.h"

// What the register records of each signature made: the file it was made
// on (its SHA-256, the revision before), who signed, when, the signed
// file's SHA-256 and how many signatures it holds. A file cut back to an
// earlier revision is byte for byte the file a later signature was made
// on: what was recorded from it tells the signatures it no longer holds
// (settings::Register::missingSignatures).
namespace settings {

// The desk store's key of the records, below the signing's; each value is
// named by the hexadecimal SHA-256 of a file signed, and holds, in UTF-8, a
// line for each signature made on it: the signer (percent-encoded), the
// time (seconds since 1970, UTC), the signed file's SHA-256 (hexadecimal)
// and its number of signatures, tab-separated.
inline QString signatureRecordsKey() {
    return QString::fromLatin1(kAssinaturaKey) + QStringLiteral("\\Registo");
}

struct RecordedSignature {
    QByteArray signedFrom;  // the SHA-256 of the file signed
    QString signer;
    QDateTime at;
    QByteArray signedFile;  // the SHA-256 of the file written
    int signatures = 0;     // the signatures it holds

    friend bool operator==(const RecordedSignature&, const RecordedSignature&) = default;
};

// In the desk's store: the signature recorded (raises ERegistryException
// when the store cannot be written), and those recorded as made on the
// file of that SHA-256, in the order they were recorded.
void recordSignature(const RecordedSignature& signature);
QList<RecordedSignature> readSignatureRecords(const QByteArray& signedFrom);
// Every signature the desk's store records, by the file signed (in no set
// order), those of each file in the order they were recorded.
QList<RecordedSignature> readEverySignatureRecord();

}  // namespace settings
