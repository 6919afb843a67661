/*
 * Appends each signature as a line of text to the registry value named by the hash of the file it
 * was made on, and turns such values back into records. Writing and both ways of reading share one
 * line format, so lineOf and recordsOf must change together. The hash signed from is not in the
 * line: readers take it from the value's name or from their caller.
 */
#include "settings/SignatureRecords.h"

#include "settings/Companies.h"
#include "settings/Registry.h"

namespace settings {
namespace {

QString nameOf(const QByteArray& sha256) {
    return QString::fromLatin1(sha256.toHex());
}

// Percent-encoding keeps a tab or line break in the signer from splitting the record: "A", tab,
// "B" is stored as "A%09B". Fractions of a second are dropped, so a time read back may differ from
// the one given.
QByteArray lineOf(const RecordedSignature& signature) {
    return signature.signer.toUtf8().toPercentEncoding() + '\t' +
           QByteArray::number(signature.at.toSecsSinceEpoch()) + '\t' +
           signature.signedFile.toHex() + '\t' + QByteArray::number(signature.signatures);
}

QList<RecordedSignature> recordsOf(const QByteArray& signedFrom, const QByteArray& data) {
    QList<RecordedSignature> records;
    for (const QByteArray& line : data.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // Empty data splits into one empty line of one field, so it yields no records; a malformed
        // line is passed over without losing the others.
        if (fields.size() != 4) {
            continue;
        }
        RecordedSignature signature;
        signature.signedFrom = signedFrom;
        signature.signer = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[0]));
        signature.at = QDateTime::fromSecsSinceEpoch(fields[1].toLongLong(), Qt::UTC);
        signature.signedFile = QByteArray::fromHex(fields[2]);
        signature.signatures = fields[3].toInt();
        records << signature;
    }
    return records;
}

}  // namespace

void recordSignature(const RecordedSignature& signature) {
    Registry registry;
    registry.BeginUpdate();
    registry.OpenKey(signatureRecordsKey(), true);
    const QString name = nameOf(signature.signedFrom);
    QByteArray data = registry.ReadBinaryData(name);
    // The value is rewritten whole, earlier lines first; the break goes only between records.
    if (!data.isEmpty()) {
        data += '\n';
    }
    registry.WriteBinaryData(name, data + lineOf(signature));
    // Noted before the commit, on the same registry, so the event belongs to the record's own
    // update.
    noteEvent(
        registry, "assinatura registada", QString(), QString(),
        {QString::fromLatin1(signature.signedFrom.toHex()), signature.signer,
         QString::number(signature.at.toSecsSinceEpoch()),
         QString::fromLatin1(signature.signedFile.toHex()), QString::number(signature.signatures)});
    registry.CommitUpdate();
    registry.CloseKey();
}

QList<RecordedSignature> readSignatureRecords(const QByteArray& signedFrom) {
    Registry registry;
    if (!registry.OpenKey(signatureRecordsKey(), false)) {
        return {};
    }
    const QString name = nameOf(signedFrom);
    const QList<RecordedSignature> records =
        registry.ValueExists(name) ? recordsOf(signedFrom, registry.ReadBinaryData(name))
                                   : QList<RecordedSignature>();
    registry.CloseKey();
    return records;
}

QList<RecordedSignature> readEverySignatureRecord() {
    Registry registry;
    QList<RecordedSignature> records;
    if (!registry.OpenKey(signatureRecordsKey(), false)) {
        return records;
    }
    registry.ReadEachValue([&records](QByteArrayView name, std::uint32_t, QByteArrayView data) {
        // Undoes nameOf: the hexadecimal name becomes the raw hash again.
        records << recordsOf(QByteArray::fromHex(name.toByteArray()), data.toByteArray());
    });
    registry.CloseKey();
    return records;
}

}  // namespace settings
