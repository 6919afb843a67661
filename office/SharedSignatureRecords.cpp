// The electronic signatures made at the office's desks, as the register
// records them, in "ortavel.assinaturas_registadas".

#include "office/Connection.h"
#include "office/OfficeRegister.h"
#include "office/Session.h"

namespace office {

using settings::RecordedSignature;

void OfficeRegister::recordSignature(const RecordedSignature& signature) {
    connection().exec(
        "INSERT INTO ortavel.assinaturas_registadas (sha256_origem, assinante, data, "
        "sha256_assinado, assinaturas) VALUES ($1, $2, to_timestamp($3), $4, $5)",
        {QString::fromLatin1(signature.signedFrom.toHex()), signature.signer,
         qint64(signature.at.toSecsSinceEpoch()), QString::fromLatin1(signature.signedFile.toHex()),
         signature.signatures});
}

QList<RecordedSignature> OfficeRegister::readSignatureRecords(const QByteArray& signedFrom) {
    const Result rows = connection().exec(
        "SELECT assinante, extract(epoch FROM data)::bigint, sha256_assinado, assinaturas "
        "FROM ortavel.assinaturas_registadas WHERE sha256_origem = $1 ORDER BY id",
        {QString::fromLatin1(signedFrom.toHex())});
    QList<RecordedSignature> records;
    for (int row = 0; row < rows.rows(); ++row) {
        RecordedSignature signature;
        signature.signedFrom = signedFrom;
        signature.signer = rows.text(row, 0);
        signature.at = QDateTime::fromSecsSinceEpoch(rows.integer64(row, 1), Qt::UTC);
        signature.signedFile = QByteArray::fromHex(rows.text(row, 2).toLatin1());
        signature.signatures = rows.integer(row, 3);
        records << signature;
    }
    return records;
}

}  // namespace office
