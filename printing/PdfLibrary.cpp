/*
 * Gives the rest of the program its way into the PDF module, which does the work on the PDFs
 * themselves. The first call through pdfLibrary loads the module, and the one library object it
 * makes then serves the later calls. A page's marks are kept in the document after the first
 * reading.
 */
#include "printing/PdfLibrary.h"

#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/ProgramModule.h"

namespace printing {

std::unique_ptr<PdfLibrary> loadPdfLibrary(const QStringList& candidates) {
    QString why;
    const auto create =
        reinterpret_cast<PdfLibrary* (*)()>(loadModule(candidates, PdfLibrary::kFactory, why));
    if (create == nullptr) {
        throw EPrinter(QString::fromUtf8(texts::kNoPdfModule).arg(why).toStdString());
    }
    return std::unique_ptr<PdfLibrary>(create());
}

PdfLibrary& pdfLibrary() {
    // When loading throws, the static stays uninitialised, so the next call runs the initialiser
    // again.
    static const std::unique_ptr<PdfLibrary> library =
        loadPdfLibrary(moduleCandidates(PdfLibrary::kFileName));
    return *library;
}

// A user's PDF is read by qpdf, in the module.
std::shared_ptr<const PdfDocument> PdfDocument::open(const QString& path) {
    return pdfLibrary().open(path);
}

std::shared_ptr<const PdfDocument> PdfDocument::openData(QByteArray bytes, const QString& path) {
    return pdfLibrary().openData(std::move(bytes), path);
}

PageMarks PdfDocument::marks(int k) const {
    if (!marks_[k]) {
        marks_[k] = pdfLibrary().pageMarks(*this, k);
    }
    return *marks_[k];
}

QList<PdfAFault> pdfAFaults(const PdfDocument& document) {
    return pdfLibrary().pdfAFaults(document);
}

}  // namespace printing
