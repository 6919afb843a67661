#include "signing/SigningModule.h"

#include <poppler-form.h>
#include <poppler-qt6.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <map>

#include "printing/PdfDocument.h"
#include "signing/Cades.h"
#include "signing/ChainCheck.h"
#include "signing/Http.h"
#include "signing/Revocation.h"
#include "signing/SignatureRecord.h"
#include "signing/SigningException.h"
#include "signing/TimeStampCheck.h"

namespace signing::nss {
namespace {

using Bytes = SignatureReport::Bytes;
using Chain = SignatureReport::Chain;
using Validation = Poppler::SignatureValidationInfo;

// A signature that was checked and failed is Altered; one that could not be checked is Unreadable.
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

// Where each revision of the file ends: after each end-of-file marker and
// the line end that follows it.
QList<qint64> revisionEnds(const QByteArray& bytes) {
    QList<qint64> ends;
    static const QByteArray marker("%%EOF");
    for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        // A marker at 100 ends at 105; with "\r\n" after it the revision ends at 107. endsRevision
        // then accepts a signed range ending at 105, 106 or 107.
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

// The document's catalogue as its text, its validation data (/DSS) left
// out.
std::string catalogueWithoutDss(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot();
    std::string text;
    for (const std::string& key : root.getKeys()) {
        if (key != "/DSS") {
            text += key + ' ' + root.getKey(key).unparse() + '\n';
        }
    }
    return text;
}

// Whether the revision of bytes from previousEnd to end adds validation
// data alone (the certificates, OCSP responses and CRLs that PAdES keeps
// in the catalogue's /DSS): the objects it writes are new, or the
// catalogue, changed in its /DSS only. Such a revision changes nothing a
// signature covers.
bool addsValidationDataOnly(const QByteArray& bytes, qint64 previousEnd, qint64 end) {
    try {
        QPDF before;
        QPDF after;
        before.setSuppressWarnings(true);
        after.setSuppressWarnings(true);
        before.processMemoryFile("before", bytes.constData(), size_t(previousEnd));
        after.processMemoryFile("after", bytes.constData(), size_t(end));
        const std::map<QPDFObjGen, QPDFXRefEntry> old = before.getXRefTable();
        const std::map<QPDFObjGen, QPDFXRefEntry> table = after.getXRefTable();
        const QPDFObjGen root = after.getRoot().getObjGen();
        if (root != before.getRoot().getObjGen()) {
            return false;
        }
        bool catalogueWritten = false;
        for (const auto& [object, entry] : table) {
            qint64 offset = -1;
            if (entry.getType() == 1) {
                offset = entry.getOffset();
            } else if (entry.getType() == 2) {
                const auto stream = table.find(QPDFObjGen(entry.getObjStreamNumber(), 0));
                offset = stream == table.end() ? -1 : stream->second.getOffset();
            }
            if (offset < previousEnd || old.count(object) == 0) {
                continue;  // not written by this revision, or new
            }
            if (object != root) {
                return false;
            }
            catalogueWritten = true;
        }
        return !catalogueWritten || catalogueWithoutDss(before) == catalogueWithoutDss(after);
    } catch (const std::exception&) {
        return false;
    }
}

// Where the revision that last set validation data (the catalogue's /DSS,
// with certificates and OCSP responses or CRLs) ends; 0 when none did.
qint64 validationDataEnd(const QByteArray& bytes, const QList<qint64>& ends) {
    qint64 found = 0;
    for (const qint64 end : ends) {
        try {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            pdf.processMemoryFile("revision", bytes.constData(), size_t(end));
            QPDFObjectHandle dss = pdf.getRoot().getKey("/DSS");
            const auto holds = [&dss](const char* key) {
                return dss.isDictionary() && dss.getKey(key).isArray() &&
                       dss.getKey(key).getArrayNItems() > 0;
            };
            if (holds("/Certs") && (holds("/OCSPs") || holds("/CRLs"))) {
                return end;
            }
        } catch (const std::exception&) {
        }
    }
    return found;
}

// The validation data the file's catalogue holds in its /DSS; empty when
// it cannot be read.
ValidationData validationDataOf(const QByteArray& bytes) {
    ValidationData data;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.constData(), size_t(bytes.size()));
        QPDFObjectHandle dss = pdf.getRoot().getKey("/DSS");
        const std::pair<const char*, QList<QByteArray>*> kinds[] = {
            {"/Certs", &data.certificates}, {"/OCSPs", &data.ocsps}, {"/CRLs", &data.crls}};
        for (const auto& [key, items] : kinds) {
            QPDFObjectHandle list = dss.isDictionary() ? dss.getKey(key) : dss;
            if (!list.isArray()) {
                continue;
            }
            for (QPDFObjectHandle item : list.getArrayAsVector()) {
                if (item.isStream()) {
                    const std::shared_ptr<Buffer> stream = item.getStreamData();
                    *items << QByteArray(reinterpret_cast<const char*>(stream->getBuffer()),
                                         qsizetype(stream->getSize()));
                }
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    return data;
}

// Whether a document time stamp's covered bytes end at end.
bool isDocumentStamp(const QList<DocumentStampFound>& stamps, qint64 end) {
    return std::any_of(stamps.begin(), stamps.end(), [end](const DocumentStampFound& stamp) {
        return stamp.end > 0 && endsRevision(stamp.end, end);
    });
}

// A B-LT report made B-LTA when a document time stamp covers the
// validation data (which ends at validated), damaged when one that does
// fails; its renewal due when the last one's certificate expires.
void markArchived(SignatureReport& report, const QList<DocumentStampFound>& stamps,
                  qint64 validated) {
    bool covered = false;
    for (const DocumentStampFound& stamp : stamps) {
        if (stamp.end < validated) {
            continue;
        }
        covered = true;
        report.timeStampDamaged = report.timeStampDamaged || !stamp.holds;
        report.renewalDue = stamp.authorityExpires;
    }
    if (covered) {
        report.format = SignatureReport::Format::PadesBLTA;
    }
}

struct Found {
    SignatureReport report;
    qint64 signedEnd = 0;
    QByteArray cms;
    QByteArray certificate;  // the signer's, DER
};

// The check of the signature's bytes; its chain is checked apart
// (chainAt), without the network.
Validation validateBytes(const Poppler::FormFieldSignature& field) {
    // Its certificate's details are read only with a check of its chain,
    // whose status is left aside.
    return field.validate(Poppler::FormFieldSignature::ValidateVerifyCertificate |
                              Poppler::FormFieldSignature::ValidateWithoutOCSPRevocationCheck,
                          QDateTime());
}

// The status of the signer's chain, from the file's validation data and,
// when asked, from the network.
ValidationData statusOf(const ValidationData& dss, const QList<QByteArray>& chain,
                        Network network) {
    ValidationData status = dss;
    if (network == Network::Ask) {
        try {
            const ValidationData asked = askStatus(chain);
            status.certificates << asked.certificates;
            status.ocsps << asked.ocsps;
            status.crls << asked.crls;
        } catch (const EValidationData&) {
            // the file's word stands
        }
    }
    return status;
}

// The report's chain, now and at signing, revoked where the status says
// so: at signing only when revoked by then.
void markRevocation(SignatureReport& report, const Revocation& revocation) {
    if (!revocation.revokedAt.isValid()) {
        return;
    }
    report.revokedAt = revocation.revokedAt;
    report.chain = Chain::Revoked;
    const QDateTime signedAt =
        report.timeStampedAt.isValid() ? report.timeStampedAt : report.signedAt;
    if (!signedAt.isValid() || revocation.revokedAt <= signedAt) {
        report.chainAtSigning = Chain::Revoked;
    }
}

}  // namespace

CheckedFile checkFile(const QString& path, Network network, const Stop& stop) {
    const FetchStop fetchStop(stop);
    const std::shared_ptr<const printing::PdfDocument> pdf = printing::PdfDocument::open(path);
    openCertificateDb();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf->bytes());
    const QList<DocumentStampFound> stamps = documentStampsOf(pdf->bytes());
    QList<Found> found;
    if (document) {
        for (const std::unique_ptr<Poppler::FormFieldSignature>& field : document->signatures()) {
            if (field->signatureType() == Poppler::FormFieldSignature::UnsignedSignature) {
                continue;
            }
            const Validation validation = validateBytes(*field);
            Found one;
            one.report.signer = validation.signerName();
            if (validation.signingTime() > 0) {
                one.report.signedAt = QDateTime::fromSecsSinceEpoch(validation.signingTime());
            }
            one.report.bytes = bytesOf(validation.signatureStatus());
            const QList<qint64> bounds = validation.signedRangeBounds();
            one.signedEnd = bounds.isEmpty() ? 0 : bounds.last();
            one.cms = validation.signature();
            one.certificate = validation.certificateInfo().certificateData();
            if (one.certificate.isEmpty()) {
                one.certificate = signerCertificateOf(one.cms);
            }
            if (isDocumentStamp(stamps, one.signedEnd)) {
                continue;  // the file's, not a signer's
            }
            if (field->signatureType() == Poppler::FormFieldSignature::EtsiCAdESdetached) {
                const StampFound stamp = stampOf(validation.signature());
                one.report.format = stamp.present ? SignatureReport::Format::PadesBT
                                                  : SignatureReport::Format::PadesBB;
                one.report.timeStampDamaged = stamp.present && !stamp.holds;
                if (stamp.holds) {
                    one.report.timeStampedAt = stamp.time;
                    one.report.timeStampAuthority = stamp.authority;
                }
            }
            const QDateTime signingTime =
                one.report.timeStampedAt.isValid() ? one.report.timeStampedAt : one.report.signedAt;
            const QList<QByteArray> chain = certificatesOfToken(one.cms);
            one.report.chain = chainAt(one.certificate, chain, QDateTime());
            one.report.chainAtSigning = signingTime.isValid()
                                            ? chainAt(one.certificate, chain, signingTime)
                                            : one.report.chain;
            found << one;
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.signedEnd < b.signedEnd; });
    const QList<qint64> ends = revisionEnds(pdf->bytes());
    const auto bySignature = [&](qint64 end) {
        return isDocumentStamp(stamps, end) ||
               std::any_of(found.begin(), found.end(),
                           [&](const Found& f) { return endsRevision(f.signedEnd, end); });
    };
    // Each revision's end, and whether it adds validation data alone.
    QList<bool> validationData;
    for (qsizetype k = 0; k < ends.size(); ++k) {
        validationData << (k > 0 && !bySignature(ends[k]) &&
                           addsValidationDataOnly(pdf->bytes(), ends[k - 1], ends[k]));
    }
    const qint64 validated = validationDataEnd(pdf->bytes(), ends);
    const ValidationData dss = validationDataOf(pdf->bytes());
    QList<SignatureReport> reports;
    for (Found& one : found) {
        const QList<QByteArray> chain = certificatesOfToken(one.cms);
        one.report.validationInFile = covers(dss, chain);
        markRevocation(one.report,
                       revocationOf(statusOf(dss, chain, network), one.certificate, chain));
        // B-LT when the validation data, added after the signature, covers
        // its signer's chain.
        if (one.report.format == SignatureReport::Format::PadesBT && validated > one.signedEnd &&
            covers(dss, certificatesOfToken(one.cms))) {
            one.report.format = SignatureReport::Format::PadesBLT;
            markArchived(one.report, stamps, validated);
        }
        // The revisions after the signed range: each another signature, or
        // validation data.
        bool revisionsAfterAreSignatures = true;
        for (qsizetype k = 0; k < ends.size(); ++k) {
            if (ends[k] > one.signedEnd + 2 && !bySignature(ends[k]) && !validationData[k]) {
                revisionsAfterAreSignatures = false;
            }
        }
        const bool tailIsRevision = !ends.isEmpty() && ends.last() == pdf->bytes().size();
        one.report.changedAfter = !revisionsAfterAreSignatures ||
                                  (!tailIsRevision && pdf->bytes().size() > one.signedEnd + 2);
        reports << one.report;
    }
    return {reports, cades::hash(cades::Digest::Sha256, pdf->bytes()),
            signatureCount(pdf->bytes())};
}

}  // namespace signing::nss
