#include "signing/SigningModule.h"

#include <poppler-form.h>
#include <poppler-qt6.h>

#include <algorithm>

#include "printing/PdfDocument.h"
#include "signing/TimeStampCheck.h"

namespace signing::nss {
namespace {

using Bytes = SignatureReport::Bytes;
using Chain = SignatureReport::Chain;
using Validation = Poppler::SignatureValidationInfo;

Bytes bytesOf(Validation::SignatureStatus status) {
    switch (status) {
        case Validation::SignatureValid:
            return Bytes::Intact;
        case Validation::SignatureInvalid:
        case Validation::SignatureDigestMismatch:
            return Bytes::Altered;
        default:
            return Bytes::Unreadable;
    }
}

Chain chainOf(Validation::CertificateStatus status) {
    switch (status) {
        case Validation::CertificateTrusted:
            return Chain::Trusted;
        case Validation::CertificateUnknownIssuer:
            return Chain::UnknownIssuer;
        case Validation::CertificateUntrustedIssuer:
            return Chain::UntrustedIssuer;
        case Validation::CertificateRevoked:
            return Chain::Revoked;
        case Validation::CertificateExpired:
            return Chain::Expired;
        default:
            return Chain::NotChecked;
    }
}

// Where each revision of the file ends: after each end-of-file marker and
// the line end that follows it.
QList<qint64> revisionEnds(const QByteArray& bytes) {
    QList<qint64> ends;
    static const QByteArray marker("%%EOF");
    for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        qint64 end = at + marker.size();
        while (end < bytes.size() && (bytes[end] == '\r' || bytes[end] == '\n')) {
            ++end;
        }
        ends << end;
    }
    return ends;
}

// A signature's revision ends where its signed bytes end, give or take the
// line end after the marker.
bool endsRevision(qint64 signedEnd, qint64 revisionEnd) {
    return signedEnd <= revisionEnd && revisionEnd - signedEnd <= 2;
}

struct Found {
    SignatureReport report;
    qint64 signedEnd = 0;
};

}  // namespace

QList<SignatureReport> checkSignatures(const QString& path) {
    const std::shared_ptr<const printing::PdfDocument> pdf = printing::PdfDocument::open(path);
    openCertificateDb();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf->bytes());
    QList<Found> found;
    if (document) {
        for (const std::unique_ptr<Poppler::FormFieldSignature>& field : document->signatures()) {
            if (field->signatureType() == Poppler::FormFieldSignature::UnsignedSignature) {
                continue;
            }
            const Validation validation = field->validate(
                Poppler::FormFieldSignature::ValidateVerifyCertificate, QDateTime());
            Found one;
            one.report.signer = validation.signerName();
            if (validation.signingTime() > 0) {
                one.report.signedAt = QDateTime::fromSecsSinceEpoch(validation.signingTime());
            }
            one.report.bytes = bytesOf(validation.signatureStatus());
            one.report.chain = chainOf(validation.certificateStatus());
            if (field->signatureType() == Poppler::FormFieldSignature::EtsiCAdESdetached) {
                const StampFound stamp = stampOf(validation.signature());
                one.report.format = stamp.holds ? SignatureReport::Format::PadesBT
                                                : SignatureReport::Format::PadesBB;
                if (stamp.holds) {
                    one.report.timeStampedAt = stamp.time;
                    one.report.timeStampAuthority = stamp.authority;
                }
            }
            const QList<qint64> bounds = validation.signedRangeBounds();
            one.signedEnd = bounds.isEmpty() ? 0 : bounds.last();
            found << one;
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.signedEnd < b.signedEnd; });
    const QList<qint64> ends = revisionEnds(pdf->bytes());
    const auto bySignature = [&](qint64 end) {
        return std::any_of(found.begin(), found.end(),
                           [&](const Found& f) { return endsRevision(f.signedEnd, end); });
    };
    QList<SignatureReport> reports;
    for (Found& one : found) {
        // The bytes after the signed range that no later signature covers.
        const bool revisionsAfterAreSignatures =
            std::all_of(ends.begin(), ends.end(),
                        [&](qint64 end) { return end <= one.signedEnd + 2 || bySignature(end); });
        const bool tailIsRevision = !ends.isEmpty() && ends.last() == pdf->bytes().size();
        one.report.changedAfter = !revisionsAfterAreSignatures ||
                                  (!tailIsRevision && pdf->bytes().size() > one.signedEnd + 2);
        reports << one.report;
    }
    return reports;
}

}  // namespace signing::nss
