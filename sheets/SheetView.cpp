/*
 * Shows one sheet with all its geometry derived from the page setup and a single scale. setScale
 * resizes the widget and requests a repaint; paintEvent then hands the sheet function a painter
 * already moved, scaled and clipped. The two scale queries only compute a value, which takes
 * effect once passed to setScale.
 */
#include "sheets/SheetView.h"

#include <QPainter>

#include <algorithm>

namespace sheets {

namespace {

// The grey round the paper, in screen pixels.
constexpr int kMargin = 12;

}  // namespace

SheetView::SheetView(const printing::PageSetup& page, std::function<void(QPainter&)> drawSheet,
                     QWidget* parent)
    : QWidget(parent), page_(page), drawSheet_(std::move(drawSheet)) {
    setScale(realSizeScale());
}

void SheetView::setScale(double scale) {
    scale_ = scale;
    const QSizeF paper = QSizeF(page_.layout.fullRectPixels(page_.resolution).size()) * scale_;
    resize(qCeil(paper.width()) + 2 * kMargin, qCeil(paper.height()) + 2 * kMargin);
    update();
}

double SheetView::realSizeScale() const {
    // A 96 dpi screen and a 600 dpi page give 0.16.
    return double(logicalDpiX()) / page_.resolution;
}

double SheetView::fittingScale(QSize area) const {
    const QSize paper = page_.layout.fullRectPixels(page_.resolution).size();
    const double across = double(area.width() - 2 * kMargin) / paper.width();
    const double down = double(area.height() - 2 * kMargin) / paper.height();
    // The smaller ratio fits both sides. The floor keeps the scale positive, as paintEvent divides
    // by it: an area 20 wide leaves 20 - 24 = -4.
    return std::max(std::min(across, down), 0.01);
}

QRectF SheetView::paperRect() const {
    const QSize paper = page_.layout.fullRectPixels(page_.resolution).size();
    return QRectF(kMargin, kMargin, paper.width() * scale_, paper.height() * scale_);
}

QRectF SheetView::printableRect() const {
    const QRect area = page_.layout.paintRectPixels(page_.resolution);
    return QRectF(paperRect().topLeft() + QPointF(area.topLeft()) * scale_,
                  QSizeF(area.size()) * scale_);
}

void SheetView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(paperRect(), Qt::white);
    const QRectF printable = printableRect();
    painter.setPen(QPen(Qt::gray, 0, Qt::DashLine));
    // Half a pixel outwards, so the dashes stay off the printed area.
    painter.drawRect(printable.adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Moved before scaling, because the corner is in screen pixels.
    painter.translate(printable.topLeft());
    painter.scale(scale_, scale_);
    // What falls outside the printable area is lost, as at the printer's edges.
    painter.setClipRect(QRectF(QPointF(0, 0), printable.size() / scale_));
    drawSheet_(painter);
}

}  // namespace sheets
