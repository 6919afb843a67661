#include "printing/CupsDevice.h"

#include <QPrinterInfo>

#include <utility>

#include "printing/CupsJob.h"
#include "printing/PdfLibrary.h"
#include "printing/PdfSpaces.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/QueueDefaults.h"

namespace printing {

CupsDevice::CupsDevice() = default;

CupsDevice::~CupsDevice() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

// Takes the default destination's name and looks it up, exactly, among the
// installed printers, then takes that queue's paper and resolution. The list
// of printers is read at the first lookup and again whenever the name is not
// in it, so a printer added (or a scheduler started) since is found. A lookup
// that fails leaves the printer unchosen, to be tried again at the next need.
void CupsDevice::select() {
    const QString name = QPrinterInfo::defaultPrinterName();
    const auto isInstalled = [&] { return installed_->contains(name, Qt::CaseSensitive); };
    if (!installed_ || !isInstalled()) {
        installed_ = QPrinterInfo::availablePrinterNames();
    }
    if (name.isEmpty() || !isInstalled()) {
        throw EPrinter(texts::kNoDefaultPrinter);
    }
    auto printer =
        std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    const int resolution = printer->isValid() ? defaultResolutionOf(name) : 0;
    if (resolution == 0) {
        throw EPrinter(texts::kPrinterNotValid);
    }
    const QPageLayout page = defaultPageOf(name);
    printer->setFullPage(false);
    printer->setPageLayout(page);
    printer->setResolution(resolution);
    layout_ = page;
    resolution_ = resolution;
    queue_ = name;
    printer_ = std::move(printer);
}

QPaintDevice& CupsDevice::context() {
    return *printer_;
}

QSize CupsDevice::printableSize() const {
    return layout_.paintRectPixels(resolution_).size();
}

int CupsDevice::textWidth(const QString& text, const QFont& font) {
    return pagePainter_.textWidth(text, font);
}

void CupsDevice::beginPage() {
    document_.setData(QByteArray());
    document_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&document_);
    writer_->setResolution(resolution_);
    writer_->setPageLayout(layout_);
    placements_.clear();
    painter_.begin(writer_.get());
    // What falls outside the printable area is lost, as at the printer's edges.
    painter_.setClipRect(QRect(QPoint(0, 0), printableSize()));
}

void CupsDevice::textOut(QPoint at, const QString& text, const QFont& font, const QColor& color) {
    pagePainter_.textOut(painter_, at, text, font, color);
}

void CupsDevice::line(QPoint from, QPoint to) {
    PagePainter::line(painter_, from, to);
}

void CupsDevice::placePage(const QRect& area, const PlacedPage& page) {
    placements_ << Placement{area, page};
}

void CupsDevice::endPage() {
    painter_.end();
    writer_.reset();
    QByteArray sheet = takePdf(document_);
    if (!placements_.isEmpty()) {
        sheet = pdfLibrary().placePages(sheet, {std::exchange(placements_, {})}, layout_,
                                        resolution_, {});
    }
    lastJob_ = submitPdf(queue_, sheet);
}

HeldSheets CupsDevice::heldSheets(const QList<int>& jobs) {
    return printing::heldSheets(queue_, jobs);
}

void CupsDevice::abort() {
    cancelHandOver();
}

void CupsDevice::abandon() {
    abandonHandOver();
}

}  // namespace printing
