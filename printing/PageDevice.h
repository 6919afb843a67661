#pragma once

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

#include "printing/PagePainter.h"
#include "printing/PagePlacement.h"
#include "printing/PrintDevice.h"
#include "printing/ReplacingFile.h"

namespace Poppler {
class Document;
}

namespace printing {

class TPrinter;

// The page every sheet is drawn for: the default printer's paper, margins and
// resolution, or, with no printer to ask, an A4 sheet at 600 pixels per inch
// that is printable to its edges.
struct PageSetup {
    QPageLayout layout;
    int resolution = 600;
    bool fromPrinter = false;
};
PageSetup pageSetupOf(TPrinter& printer);

// The devices below are made in the PDF module (PdfLibrary.h), and the
// program holds them by what it asks of them: a printer whose sheets are
// drawn on a painter of its own (PageDevice), and a printer whose sheets
// make a file (PdfFileDevice).
class PaintedDevice : public virtual PrintDevice {
  public:
    // Where the sheets are drawn from now on, and how its lines are; none
    // draws nothing.
    virtual void drawOn(QPainter* painter,
                        PagePainter::Rules rules = PagePainter::Rules::AsPrinted) = 0;
};
class FileDevice : public virtual PrintDevice {
  public:
    // Ends the document and puts it in place.
    virtual void commit() = 0;
};

// A printer with no printer behind it: its page and resolution are given, and
// each sheet is drawn, exactly as the printer draws it, on a painter of the
// caller's whose coordinates are pixels of that resolution from the
// printable area's corner. It draws pages of a user's PDF with Poppler.
class PageDevice : public PaintedDevice {
  public:
    explicit PageDevice(const PageSetup& page);
    ~PageDevice() override;

    void drawOn(QPainter* painter,
                PagePainter::Rules rules = PagePainter::Rules::AsPrinted) override {
        painter_ = painter;
        rules_ = rules;
    }

    void select() override {}
    QPaintDevice& context() override { return context_; }
    int pixelsPerInch() const override { return resolution_; }
    QSize printableSize() const override;
    QPageLayout pageLayout() const override { return layout_; }
    int textWidth(const QString& text, const QFont& font) override;
    void beginPage() override {}
    void textOut(QPoint at, const QString& text, const QFont& font, const QColor& color) override;
    void line(QPoint from, QPoint to) override;
    // The page rendered at the resolution the painter shows it at.
    void placePage(const QRect& area, const PlacedPage& page) override;
    void endPage() override {}

  private:
    const QImage& rendered(const PlacedPage& page, QSize size);

    QPageLayout layout_;
    int resolution_;
    QImage context_;
    PagePainter pagePainter_;
    QPainter* painter_ = nullptr;
    PagePainter::Rules rules_ = PagePainter::Rules::AsPrinted;
    // The document last drawn from, and its page last rendered.
    std::shared_ptr<const PdfDocument> renderedDocument_;
    std::unique_ptr<Poppler::Document> poppler_;
    int renderedPage_ = -1;
    QImage image_;
};

// What a PDF file of sheets is besides its pages: PDF/A-1b (the default) or
// not, and its subject (none by default).
struct PdfFileOptions {
    bool pdfA = true;
    QString subject;
};

// A PDF file of one page a sheet, written beside its place and put there only
// by commit, so that a failure leaves whatever the place held untouched. The
// fonts are embedded; title names the document. Pages of a user's PDF placed
// on a sheet are kept with it and put on the file's page at commit, as the
// printer puts them on the sheet it prints. A file asked to be PDF/A-1b is
// written as one, and says so, unless a user's PDF placed on it has
// pdfAFaults: it is then written as a plain PDF that makes no such claim.
// Raises EPdfFile, with a message for the user, when the file cannot be made
// or written.
class PdfFileDevice : public PageDevice, public FileDevice {
  public:
    PdfFileDevice(const QString& path, const QString& title, const PageSetup& page,
                  const PdfFileOptions& options = {});
    ~PdfFileDevice() override;

    void beginPage() override;
    void placePage(const QRect& area, const PlacedPage& page) override;
    void commit() override;

  private:
    QString path_;
    PdfFileOptions options_;
    ReplacingFile file_;
    QBuffer document_;  // the document, until it is complete
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QList<QList<Placement>> placements_;  // a list for each page begun
};

}  // namespace printing
