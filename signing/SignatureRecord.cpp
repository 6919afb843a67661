/*
 * Counts the form's listed fields whose value is a dictionary with a string /Contents: a field not
 * yet signed adds nothing, nor does one with a document time stamp. checkFile returns the count
 * beside the file's digest.
 */
#include "signing/SignatureRecord.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <vector>

namespace signing::nss {

int signatureCount(const QByteArray& bytes) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.constData(), size_t(bytes.size()));
        QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
        // Without a form this is null, no array, so the loop runs over nothing.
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

}  // namespace signing::nss
