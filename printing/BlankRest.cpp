/*
 * Works out where a PDF page lands in a sheet's body and, from that same placement, which whole
 * printer pixels below its lowest mark stay blank.
 */
#include "printing/BlankRest.h"

#include <QtMath>

#include <algorithm>

#include "printing/PagePlacement.h"

namespace printing {

// Drawn alike by every device (the PDF module) and measured here.
QRectF placedPageRect(const QRect& area, const QSizeF& pageSize, int pixelsPerInch) {
    // Points are 72 to the inch: 595 points at 600 pixels per inch make about 4958.
    const QSizeF natural = pageSize * (pixelsPerInch / 72.0);
    // The 1.0 lets a page shrink to fit but not grow.
    const double scale =
        std::min({1.0, area.width() / natural.width(), area.height() / natural.height()});
    const QSizeF size = natural * scale;
    const double left = area.left() + (area.width() - size.width()) / 2;
    return QRectF(QPointF(left, area.top()), size);
}

QRect blankRest(const QRect& body, const PlacedPage& page, int pixelsPerInch) {
    const QSizeF size = page.document->pageSize(page.page);
    const QRectF placed = placedPageRect(body, size, pixelsPerInch);
    const PageMarks marks = page.document->marks(page.page);
    // With 80 points free below and 60 above, 80 <= 60 + 24 holds: a full page.
    if (marks.any && size.height() - marks.bottom <= marks.top + kFullPageSlack) {
        return {};
    }
    const double pixelsPerPoint = placed.height() / size.height();
    // Rounds inwards, leaving out pixels only partly on the page.
    const int left = qCeil(placed.left());
    const int right = qFloor(placed.right());  // past the last whole pixel
    const int top = qCeil(placed.top() + (marks.any ? marks.bottom * pixelsPerPoint : 0));
    const int bottom = qFloor(placed.bottom());
    return QRect(left, top, right - left, bottom - top) & body;
}

}  // namespace printing
