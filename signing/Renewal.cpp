/*
 * Renews the validation of a signed PDF: it collects the certificates its signature fields carry,
 * fetches their status anew, and adds that and then a new time stamp to the bytes. All of this
 * happens in memory and the file is replaced as the last step, so a failure or a stop before then
 * leaves it as it was.
 */
#include "signing/Renewal.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "printing/PdfDocument.h"
#include "printing/PdfLibrary.h"
#include "signing/Http.h"
#include "signing/Revocation.h"
#include "signing/SignatureUpdate.h"
#include "signing/SigningException.h"
#include "signing/SigningModule.h"
#include "signing/SigningTexts.h"
#include "signing/TimeStamp.h"
#include "signing/TimeStampCheck.h"

namespace signing::nss {

namespace {

// What each signature field of the file holds in its /Contents (a CMS
// signature, or a document time stamp's token), and whether one is a
// document time stamp.
struct Contents {
    QList<QByteArray> items;
    bool archived = false;
};

Contents contentsOf(const QByteArray& bytes) {
    Contents found;
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("document", bytes.constData(), size_t(bytes.size()));
    QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
    // Without an /AcroForm dictionary, form itself is passed on and fails the array test, so the
    // result is empty and not archived.
    QPDFObjectHandle fields = form.isDictionary() ? form.getKey("/Fields") : form;
    if (!fields.isArray()) {
        return found;
    }
    for (QPDFObjectHandle field : fields.getArrayAsVector()) {
        QPDFObjectHandle value = field.isDictionary() ? field.getKey("/V") : field;
        // A field not yet signed has no /V dictionary and is passed over.
        if (!value.isDictionary() || !value.getKey("/Contents").isString()) {
            continue;
        }
        found.items << QByteArray::fromStdString(value.getKey("/Contents").getStringValue());
        found.archived =
            found.archived || value.getKey("/SubFilter").isNameAndEquals("/ETSI.RFC3161");
    }
    return found;
}

}  // namespace

QByteArray renewedValidation(const QByteArray& file, const QString& service, const QString& name) {
    Contents contents;
    try {
        contents = contentsOf(file);
    } catch (const std::exception&) {
        // qpdf reports a file it cannot read by throwing; the caller gets an ESigning with the
        // document's name instead.
        throw ESigning(QString::fromUtf8(texts::kSigningFailed).arg(name).toStdString());
    }
    if (!contents.archived) {
        throw ESigning(QString::fromUtf8(texts::kNotArchived).arg(name).toStdString());
    }
    // Every certificate the signatures, their time stamps and the
    // document's carry.
    QList<QByteArray> certificates;
    for (const QByteArray& item : contents.items) {
        // Bytes that are no signed PKCS #7 structure add nothing here, and repeated certificates
        // are dropped by fetchValidationData.
        certificates << certificatesOfToken(item) << certificatesOfToken(stampOf(item).token);
    }
    // The validation data goes in first, so that the time stamp made next covers it.
    const QByteArray validated = withValidationData(file, fetchValidationData(certificates), name);
    return withDocumentTimeStamp(validated, service, cades::Digest::Sha256, name);
}

void renewValidation(const QString& path, const QString& service, const Stop& stop) {
    const FetchStop fetchStop(stop);
    const std::shared_ptr<const printing::PdfDocument> pdf = printing::PdfDocument::open(path);
    const QByteArray renewed = renewedValidation(pdf->bytes(), service, pdf->fileName());
    // The last chance to cancel: fetches ask the stop themselves, but nothing asks it once the
    // file is being replaced.
    if (stop && stop()) {
        throw ECancelled(texts::kNetworkCancelled);
    }
    printing::pdfLibrary().replaceFile(path, renewed);
}

}  // namespace signing::nss
