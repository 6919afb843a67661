#include "signing/SignatureRecord.h"

#include <QSet>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>

#include "settings/Registry.h"
#include "signing/Cades.h"

namespace signing::nss {

namespace {

// Each record (a value of recordsKey) holds, in UTF-8, a line for each signature made on the file
// its name names: the signer (percent-encoded), the time (seconds since
// 1970, UTC), the signed file's SHA-256 and its number of signatures,
// tab-separated.
QString nameOf(const QByteArray& sha256) {
    return QString::fromLatin1(sha256.toHex());
}

QByteArray lineOf(const RecordedSignature& signature) {
    return signature.signer.toUtf8().toPercentEncoding() + '\t' +
           QByteArray::number(signature.at.toSecsSinceEpoch()) + '\t' +
           signature.signedFile.toHex() + '\t' + QByteArray::number(signature.signatures);
}

QList<RecordedSignature> recordsOf(const QByteArray& data) {
    QList<RecordedSignature> records;
    for (const QByteArray& line : data.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 4) {
            continue;
        }
        RecordedSignature signature;
        signature.signer = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[0]));
        signature.at = QDateTime::fromSecsSinceEpoch(fields[1].toLongLong(), Qt::UTC);
        signature.signedFile = QByteArray::fromHex(fields[2]);
        signature.signatures = fields[3].toInt();
        records << signature;
    }
    return records;
}

QByteArray sha256(const QByteArray& bytes) {
    return cades::hash(cades::Digest::Sha256, bytes);
}

}  // namespace

void recordSignature(const QByteArray& signedFrom, const RecordedSignature& signature) {
    settings::Registry registry;
    registry.BeginUpdate();
    registry.OpenKey(recordsKey(), true);
    const QString name = nameOf(sha256(signedFrom));
    QByteArray data = registry.ReadBinaryData(name);
    if (!data.isEmpty()) {
        data += '\n';
    }
    registry.WriteBinaryData(name, data + lineOf(signature));
    registry.CommitUpdate();
    registry.CloseKey();
}

int signatureCount(const QByteArray& bytes) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.constData(), size_t(bytes.size()));
        QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
        QPDFObjectHandle fields = form.isDictionary() ? form.getKey("/Fields") : form;
        int count = 0;
        for (QPDFObjectHandle field :
             fields.isArray() ? fields.getArrayAsVector() : std::vector<QPDFObjectHandle>()) {
            QPDFObjectHandle value = field.isDictionary() ? field.getKey("/V") : field;
            if (value.isDictionary() && value.getKey("/Contents").isString() &&
                !value.getKey("/SubFilter").isNameAndEquals("/ETSI.RFC3161")) {
                ++count;
            }
        }
        return count;
    } catch (const std::exception&) {
        return 0;
    }
}

QList<RecordedSignature> missingSignatures(const QByteArray& bytes) {
    // A file without signatures is told unsigned as it is, whatever was
    // made of it: the original beside its signed copies is one.
    QList<RecordedSignature> missing;
    const int held = signatureCount(bytes);
    settings::Registry registry;
    if (held == 0 || !registry.OpenKey(recordsKey(), false)) {
        return missing;
    }
    QList<QByteArray> files{sha256(bytes)};
    QSet<QByteArray> seen;
    while (!files.isEmpty()) {
        const QByteArray file = files.takeFirst();
        if (seen.contains(file)) {
            continue;
        }
        seen.insert(file);
        for (const RecordedSignature& signature :
             recordsOf(registry.ReadBinaryData(nameOf(file)))) {
            if (signature.signatures > held) {
                missing << signature;
                files << signature.signedFile;
            }
        }
    }
    registry.CloseKey();
    std::stable_sort(missing.begin(), missing.end(),
                     [](const RecordedSignature& a, const RecordedSignature& b) {
                         return a.signatures < b.signatures;
                     });
    return missing;
}

}  // namespace signing::nss
