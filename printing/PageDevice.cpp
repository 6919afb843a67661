/*
 * Draws sheets in printer pixels on a painter set by drawOn, and builds on that a device whose
 * sheets become a PDF file. For the file, beginPage starts a page in memory and points the
 * inherited text and line drawing at it, while placePage only records what goes where. commit then
 * ends the drawing, merges the recorded pages and the subject into the PDF if there are some, and
 * puts the file in place. beginPage must come before the first placePage, which adds to the last
 * page's list.
 */
#include "printing/PageDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <poppler-qt6.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "printing/PdfAFaults.h"
#include "printing/PdfSpaces.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"

namespace printing {

namespace {

constexpr char kCreator[] = "Ortavel";

// Whether every user's PDF placed on the sheets can be on a PDF/A-1b file.
bool keepPdfA(const QList<QList<Placement>>& placements) {
    // Documents are told apart by address, so one placed on many sheets is examined once.
    QSet<const PdfDocument*> checked;
    for (const QList<Placement>& page : placements) {
        for (const Placement& placement : page) {
            const PdfDocument* document = placement.page.document.get();
            if (!checked.contains(document)) {
                checked.insert(document);
                if (!faultsOf(*document).isEmpty()) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

PageDevice::PageDevice(const PageSetup& page)
    : layout_(page.layout), resolution_(page.resolution), context_(1, 1, QImage::Format_RGB32) {
    // An inch is 0.0254 m: 600 pixels per inch become 23622 dots per metre, which round back to
    // 600 when the image is asked for its resolution.
    const int dotsPerMeter = qRound(resolution_ / 0.0254);
    context_.setDotsPerMeterX(dotsPerMeter);
    context_.setDotsPerMeterY(dotsPerMeter);
}

PageDevice::~PageDevice() = default;

QSize PageDevice::printableSize() const {
    return layout_.paintRectPixels(resolution_).size();
}

int PageDevice::textWidth(const QString& text, const QFont& font) {
    // Measuring needs no painter, so text can be laid out before drawOn.
    return pagePainter_.textWidth(text, font);
}

void PageDevice::textOut(QPoint at, const QString& text, const QFont& font, const QColor& color) {
    if (painter_ != nullptr) {
        pagePainter_.textOut(*painter_, at, text, font, color);
    }
}

void PageDevice::line(QPoint from, QPoint to) {
    if (painter_ != nullptr) {
        PagePainter::line(*painter_, from, to, rules_);
    }
}

void PageDevice::placePage(const QRect& area, const PlacedPage& page) {
    if (painter_ == nullptr) {
        return;
    }
    const QRectF target = placedPageRect(area, page.document->pageSize(page.page), resolution_);
    // The painter may scale printer pixels down, so the page is rendered at the size it covers on
    // the painter's device: a target 4800 wide at a scale of 1/6 needs 800 pixels. At least one
    // pixel a side keeps the image from being empty.
    const QRectF shown = painter_->combinedTransform().mapRect(target);
    const QSize size(std::max(1, qRound(shown.width())), std::max(1, qRound(shown.height())));
    painter_->drawImage(target, rendered(page, size));
}

// The page at size, rendered again only when it is another page or size;
// the document is read again only when it is another.
const QImage& PageDevice::rendered(const PlacedPage& page, QSize size) {
    if (page.document != renderedDocument_) {
        // Cleared before loading, so that if the new document is refused, the next call does not
        // take it, or the one before, as ready in poppler_.
        renderedDocument_.reset();
        poppler_ = Poppler::Document::loadFromData(page.document->bytes());
        if (poppler_ == nullptr || poppler_->isLocked()) {
            const QString file = QDir::toNativeSeparators(page.document->path());
            throw EPdfInput(QString::fromUtf8(texts::kPdfInputDamaged).arg(file).toStdString());
        }
        poppler_->setRenderHint(Poppler::Document::Antialiasing);
        poppler_->setRenderHint(Poppler::Document::TextAntialiasing);
        // What the page leaves unpainted shows the sheet, as at the printer:
        // rendered with no paper at all, in an image with alpha (a transparent
        // paper colour alone renders it black).
        poppler_->setRenderHint(Poppler::Document::IgnorePaperColor);
        poppler_->setPaperColor(Qt::transparent);
        renderedDocument_ = page.document;
        // No page has this number, so the first page of a new document is rendered even when its
        // number and size match the image kept.
        renderedPage_ = -1;
    }
    if (page.page != renderedPage_ || image_.size() != size) {
        const std::unique_ptr<Poppler::Page> shown = poppler_->page(page.page);
        const QSizeF points = page.document->pageSize(page.page);
        // Points are 1/72 inch: 595 points shown on 1190 pixels need 144 pixels per inch. Each
        // axis has its own resolution, as the rounded size may not keep the page's exact
        // proportions.
        image_ = shown->renderToImage(72.0 * size.width() / points.width(),
                                      72.0 * size.height() / points.height());
        renderedPage_ = page.page;
    }
    return image_;
}

PdfFileDevice::PdfFileDevice(const QString& path, const QString& title, const PageSetup& page,
                             const PdfFileOptions& options)
    : PageDevice(page), path_(path), options_(options), file_(path) {
    checkPlace(path);
    if (!file_.isOpen()) {
        failWriting(path_, file_.error());
    }
    // The sheets are gathered in memory, because placed pages and the subject are added only once
    // the PDF is complete.
    document_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&document_);
    // Makes the painter's unit one pixel of the page's resolution, the unit that all the drawing
    // calls use.
    writer_->setResolution(page.resolution);
    writer_->setPageLayout(page.layout);
    writer_->setTitle(title);
    writer_->setCreator(QString::fromLatin1(kCreator));
    if (options_.pdfA) {
        writer_->setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    }
}

// Without commit, the file written so far is dropped.
PdfFileDevice::~PdfFileDevice() {
    // The painter has to end while the writer it draws on still exists.
    if (painter_.isActive()) {
        painter_.end();
    }
}

void PdfFileDevice::beginPage() {
    // Beginning the painter opens the first page itself; newPage is for the later ones, or the
    // file would start with a blank sheet.
    if (!painter_.isActive()) {
        if (!painter_.begin(writer_.get())) {
            failFile(path_, texts::kPdfNotWritten, QStringLiteral("PDF"));
        }
    } else {
        writer_->newPage();
    }
    // Added even if nothing will be placed, so that list k belongs to page k at commit.
    placements_.append(QList<Placement>());
    // What falls outside the printable area is lost, as at the printer's edges.
    painter_.setClipRect(QRect(QPoint(0, 0), printableSize()));
    drawOn(&painter_);
}

void PdfFileDevice::placePage(const QRect& area, const PlacedPage& page) {
    // The inherited version would draw an image; recording the page lets commit put it in as PDF
    // content.
    placements_.last() << Placement{area, page};
}

void PdfFileDevice::commit() {
    // Text and lines sent after this are dropped instead of reaching a painter that has ended.
    drawOn(nullptr);
    if (painter_.isActive()) {
        painter_.end();
    }
    // The writer points at document_, so it goes before the finished bytes are taken.
    writer_.reset();
    QByteArray pdf = takePdf(document_);
    const bool placed = std::any_of(placements_.cbegin(), placements_.cend(),
                                    [](const QList<Placement>& page) { return !page.isEmpty(); });
    // Sheets with pages placed, a long book's, go straight into the file.
    if (placed || !options_.subject.isEmpty()) {
        // One user's PDF with faults is enough to turn pdfA off for the whole file. The result is
        // an errno value, 0 on success.
        const int error =
            placePagesInto(file_.fd(), pdf, placements_, pageLayout(), pixelsPerInch(),
                           {options_.subject, options_.pdfA && keepPdfA(placements_)});
        if (error != 0) {
            failWriting(path_, error);
        }
        // The bytes already went in through the descriptor, so none are passed here, unlike in
        // commit below.
        if (!file_.commitWritten()) {
            failWriting(path_, file_.error());
        }
        return;
    }
    if (!file_.commit(pdf)) {
        failWriting(path_, file_.error());
    }
}

}  // namespace printing
