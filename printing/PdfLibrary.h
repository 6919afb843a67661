#pragma once

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>

#include "printing/PageDevice.h"
#include "printing/PagePlacement.h"
#include "printing/PdfAFaults.h"
#include "printing/PdfDocument.h"

namespace printing {

// The PDF libraries (qpdf, which reads a user's PDF and places its pages on
// sheets, and Poppler, which draws them on a screen), as the program reaches
// them: in a module of the program's own, loaded at its first need, so that
// the program starts without them. Each function does what the one of the
// same name does (PdfDocument::open, placePages, replaceFile, pdfAFaults, pageMarks) or makes the
// device named.
class PdfLibrary {
  public:
    virtual ~PdfLibrary() = default;

    virtual std::shared_ptr<const PdfDocument> open(const QString& path) = 0;
    virtual std::shared_ptr<const PdfDocument> openData(QByteArray bytes, const QString& path) = 0;
    virtual QByteArray placePages(const QByteArray& sheets,
                                  const QList<QList<Placement>>& placements,
                                  const QPageLayout& layout, int resolution,
                                  const PdfFinish& finish) = 0;
    virtual std::unique_ptr<PaintedDevice> pageDevice(const PageSetup& page) = 0;
    virtual std::unique_ptr<FileDevice> pdfFileDevice(const QString& path, const QString& title,
                                                      const PageSetup& page,
                                                      const PdfFileOptions& options) = 0;
    virtual void replaceFile(const QString& path, const QByteArray& contents) = 0;
    virtual QList<PdfAFault> pdfAFaults(const PdfDocument& document) = 0;
    virtual PageMarks pageMarks(const PdfDocument& document, int page) = 0;

    // The module's file name.
    static constexpr char kFileName[] = "libortavel-pdf.so";
    // The function that makes the library, which the module exports:
    // PdfLibrary* ortavel_create_pdf_library().
    static constexpr char kFactory[] = "ortavel_create_pdf_library";
};

// The library of the first of candidates that is a PDF module that loads.
// Raises EPrinter, saying where the module was looked for or why it would
// not load, when there is none.
std::unique_ptr<PdfLibrary> loadPdfLibrary(const QStringList& candidates);

// The library from the module beside the program, or where it is installed,
// loaded at the first call and kept until the program ends. Raises EPrinter
// as loadPdfLibrary does while there is none, and is tried again at the next
// call; the rest of the program works on without it.
PdfLibrary& pdfLibrary();

}  // namespace printing
