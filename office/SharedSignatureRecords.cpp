// The electronic signatures made at the office's desks, as the register
// records them, in "ortavel.assinaturas_registadas".

#include "office/SharedSignatureRecords.h"

#include "office/Connection.h"
#include "office/OfficeRegister.h"
#include "office/Session.h"

namespace office {

using settings::RecordedSignature;

namespace {

// Shared by recordSignature() and the copy, which must pass the five values in the same order:
// source hash in hex, signer, seconds since the epoch, written file's hash in hex, number of
// signatures.
constexpr char kInsert[] = "SELECT ortavel.registar_assinatura($1, $2, $3, $4, $5)";

// The rows' columns, in order, as a signature recorded.
QList<RecordedSignature> recordsOf(const Result& rows) {
    QList<RecordedSignature> records;
    for (int row = 0; row < rows.rows(); ++row) {
        RecordedSignature signature;
        signature.signedFrom = QByteArray::fromHex(rows.text(row, 0).toLatin1());
        signature.signer = rows.text(row, 1);
        signature.at = QDateTime::fromSecsSinceEpoch(rows.integer64(row, 2), Qt::UTC);
        signature.signedFile = QByteArray::fromHex(rows.text(row, 3).toLatin1());
        signature.signatures = rows.integer(row, 4);
        records << signature;
    }
    return records;
}

// recordsOf() reads these columns by position, so a change of order here must be made there too.
// The text ends in a space so that a WHERE or ORDER BY can follow directly.
constexpr char kColumns[] =
    "SELECT sha256_origem, assinante, extract(epoch FROM data)::bigint, sha256_assinado, "
    "assinaturas FROM ortavel.assinaturas_registadas ";

}  // namespace

// The time goes in as whole seconds, any milliseconds dropped, and comes back in UTC.
void OfficeRegister::recordSignature(const RecordedSignature& signature) {
    connection().exec(kInsert,
                      {QString::fromLatin1(signature.signedFrom.toHex()), signature.signer,
                       qint64(signature.at.toSecsSinceEpoch()),
                       QString::fromLatin1(signature.signedFile.toHex()), signature.signatures});
}

// The joined QByteArray is a temporary that lives until the whole expression ends, so the pointer
// stays valid while exec() runs.
QList<RecordedSignature> OfficeRegister::readSignatureRecords(const QByteArray& signedFrom) {
    return recordsOf(connection().exec(
        (QByteArray(kColumns) + "WHERE sha256_origem = $1 ORDER BY id").constData(),
        {QString::fromLatin1(signedFrom.toHex())}));
}

QList<RecordedSignature> OfficeRegister::readEverySignatureRecord() {
    return recordsOf(connection().exec((QByteArray(kColumns) + "ORDER BY id").constData()));
}

// Looks each of the desk's records up before adding it, inside the caller's transaction.
void copySignatureRecordsToOffice(Connection& db) {
    for (const RecordedSignature& signature : settings::deskRegister().readEverySignatureRecord()) {
        const QString from = QString::fromLatin1(signature.signedFrom.toHex());
        const QString written = QString::fromLatin1(signature.signedFile.toHex());
        const qint64 at = signature.at.toSecsSinceEpoch();
        // The five values must match together: the same signer on the same file a second later
        // counts as another signature and is added.
        const Result there = db.exec(
            "SELECT 1 FROM ortavel.assinaturas_registadas WHERE sha256_origem = $1 AND "
            "assinante = $2 AND data = to_timestamp($3) AND sha256_assinado = $4 AND "
            "assinaturas = $5",
            {from, signature.signer, at, written, signature.signatures});
        if (there.rows() == 0) {
            db.exec(kInsert, {from, signature.signer, at, written, signature.signatures});
        }
    }
}

}  // namespace office
