#include "CupsDevice.h"

#include <QPrinterInfo>
#include <QScopeGuard>

#include <cups/cups.h>

#include "CupsJob.h"
#include "PrinterException.h"

namespace printing {

namespace {

constexpr int kResolutionWhenNoneAnnounced = 1200;

// The queue's default vertical resolution in pixels per inch; 0 when the
// queue is not there.
int defaultResolutionOf(const QString& queue) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (dest == nullptr) {
        return 0;
    }
    const auto freeDest = qScopeGuard([dest] { cupsFreeDests(1, dest); });
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (info == nullptr) {
        return kResolutionWhenNoneAnnounced;
    }
    const auto freeInfo = qScopeGuard([info] { cupsFreeDestInfo(info); });
    ipp_attribute_t* resolution =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
    if (resolution == nullptr || ippGetValueTag(resolution) != IPP_TAG_RESOLUTION) {
        return kResolutionWhenNoneAnnounced;
    }
    int yres = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    ippGetResolution(resolution, 0, &yres, &units);
    if (units == IPP_RES_PER_CM) {
        yres = qRound(yres * 2.54);
    }
    return yres >= 72 ? yres : kResolutionWhenNoneAnnounced;
}

}  // namespace

CupsDevice::CupsDevice() = default;

CupsDevice::~CupsDevice() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

// Takes the default destination's name and looks it up, exactly, among the
// installed printers, then takes that queue's page and resolution. A lookup
// that fails leaves the printer unchosen, to be tried again at the next need.
void CupsDevice::select() {
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!installed_) {
        installed_ = QPrinterInfo::availablePrinterNames();
    }
    if (name.isEmpty() || !installed_->contains(name, Qt::CaseSensitive)) {
        throw EPrinter(messages::kNoDefaultPrinter);
    }
    auto printer =
        std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    const int resolution = printer->isValid() ? defaultResolutionOf(name) : 0;
    if (resolution == 0) {
        throw EPrinter(messages::kPrinterNotValid);
    }
    printer->setFullPage(false);
    printer->setPageMargins(printer->pageLayout().minimumMargins(), printer->pageLayout().units());
    printer->setResolution(resolution);
    layout_ = printer->pageLayout();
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

void CupsDevice::endPage() {
    painter_.end();
    writer_.reset();
    document_.close();
    const QByteArray pdf = document_.data();
    document_.setData(QByteArray());
    lastJob_ = submitPdf(queue_, pdf);
}

}  // namespace printing
