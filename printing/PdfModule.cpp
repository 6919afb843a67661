// The entry point of the PDF module that pdfLibrary loads: the library made
// of qpdf and Poppler.

#include "printing/PageMarks.h"
#include "printing/PdfLibrary.h"

namespace printing {

// Holds no state: each call goes straight to a function or makes a new device, which the caller
// owns.
class PdfModule final : public PdfLibrary {
  public:
    std::shared_ptr<const PdfDocument> open(const QString& path) override {
        // fromFile is private to PdfDocument, which names this class a friend. Calling
        // PdfDocument::open here would come back through pdfLibrary and never end.
        return PdfDocument::fromFile(path);
    }
    std::shared_ptr<const PdfDocument> openData(QByteArray bytes, const QString& path) override {
        return PdfDocument::fromData(std::move(bytes), path);
    }
    QByteArray placePages(const QByteArray& sheets, const QList<QList<Placement>>& placements,
                          const QPageLayout& layout, int resolution,
                          const PdfFinish& finish) override {
        // The qualifier is needed: this member hides the free function of the same name.
        return printing::placePages(sheets, placements, layout, resolution, finish);
    }
    std::unique_ptr<PaintedDevice> pageDevice(const PageSetup& page) override {
        return std::make_unique<PageDevice>(page);
    }
    std::unique_ptr<FileDevice> pdfFileDevice(const QString& path, const QString& title,
                                              const PageSetup& page,
                                              const PdfFileOptions& options) override {
        return std::make_unique<PdfFileDevice>(path, title, page, options);
    }
    void replaceFile(const QString& path, const QByteArray& contents) override {
        printing::replaceFile(path, contents);
    }
    QList<PdfAFault> pdfAFaults(const PdfDocument& document) override { return faultsOf(document); }
    PageMarks pageMarks(const PdfDocument& document, int page) override {
        return printing::pageMarks(document, page);
    }
};

}  // namespace printing

// C linkage keeps the symbol's name as kFactory spells it, and default visibility exports it even
// from a module built with hidden symbols. The caller owns the object; loadPdfLibrary puts it in a
// unique_ptr.
extern "C" __attribute__((visibility("default"))) printing::PdfLibrary*
ortavel_create_pdf_library() {
    return new printing::PdfModule();
}
