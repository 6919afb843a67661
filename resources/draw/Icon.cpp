/*
 * Paints a closed book in layers from back to front: back board, page block, cloth front board
 * with leather and gilt, title label and ribbon. Coordinates belong to a grid of 72 units that the
 * painter scales to the requested size, so line widths shrink and grow with the shapes. Later
 * layers hide most of the earlier ones, so the order of the steps decides what stays visible. The
 * area around the book remains transparent.
 */
#include "resources/draw/Icon.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "resources/draw/Drawing.h"

namespace draw {

QImage drawIcon(int size) {
    constexpr double kGrid = 72.0;
    QImage img = blankPicture(size, size, Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // kGrid is a double, so the division keeps its fraction: size 48 gives a scale of about 0.667.
    p.scale(size / kGrid, size / kGrid);

    const QColor leather(0x5a, 0x24, 0x16);
    const QColor cloth(0x8e, 0x22, 0x2e);

    // Back board and page block, seen below and to the right of the front board.
    QPainterPath back;
    back.addRoundedRect(QRectF(11, 8, 54, 60), 3, 3);
    p.fillPath(back, leather.darker(150));
    QPainterPath pages;
    // The front board ends at (59, 60), the pages at (62, 64) and the back board at (65, 68),
    // which leaves rims of 3 on the right and 4 below.
    pages.addRoundedRect(QRectF(10, 6, 52, 58), 2, 2);
    QLinearGradient paper(0, 6, 0, 64);
    paper.setColorAt(0.0, QColor(0xf3, 0xe8, 0xcb));
    paper.setColorAt(1.0, QColor(0xd6, 0xc6, 0x9f));
    p.fillPath(pages, paper);
    p.setPen(QPen(QColor(0xb0, 0x9a, 0x70), 0.6));
    for (int i = 1; i <= 2; ++i) {
        // At x = 59.9 and 60.8, and y = 61.9 and 62.8, the lines fall into the rim of pages that
        // the front board leaves uncovered.
        p.drawLine(QPointF(59.0 + i * 0.9, 9), QPointF(59.0 + i * 0.9, 61.5));
        p.drawLine(QPointF(13, 61.0 + i * 0.9), QPointF(59.5, 61.0 + i * 0.9));
    }

    // Front board.
    const QRectF front(7, 3, 52, 57);
    QPainterPath board;
    board.addRoundedRect(front, 2.5, 2.5);
    QLinearGradient clothGrad(front.topLeft(), front.bottomRight());
    clothGrad.setColorAt(0.0, cloth.lighter(128));
    clothGrad.setColorAt(1.0, cloth.darker(135));
    p.fillPath(board, clothGrad);

    // Leather corners.
    p.save();
    // Trims the corner triangles and the square-ended spine to the rounded board, so it stays set
    // until both are painted.
    p.setClipPath(board);
    for (const QPointF& corner : {front.topRight(), front.bottomRight()}) {
        QPainterPath tri;
        const double s = 13.0;
        // Points the triangle into the board: down from the top corner, up from the bottom one.
        const double dy = corner.y() < front.center().y() ? s : -s;
        tri.moveTo(corner);
        tri.lineTo(corner.x() - s, corner.y());
        tri.lineTo(corner.x(), corner.y() + dy);
        tri.closeSubpath();
        p.fillPath(tri, leather);
        p.setPen(QPen(withAlpha(kGold, 230), 0.8));
        p.drawLine(QPointF(corner.x() - s, corner.y()), QPointF(corner.x(), corner.y() + dy));
    }

    // Leather spine turned over the board.
    const QRectF spine(front.left(), front.top(), 13, front.height());
    QLinearGradient spineGrad(spine.topLeft(), spine.topRight());
    spineGrad.setColorAt(0.0, leather.darker(160));
    spineGrad.setColorAt(0.4, leather.lighter(135));
    spineGrad.setColorAt(1.0, leather);
    p.fillRect(spine, spineGrad);
    p.fillRect(QRectF(spine.right(), spine.top(), 1.0, spine.height()), kGold);
    const QBrush gold(gilt(QPointF(0, 0), QPointF(0, 3)));
    for (const double y : {8.0, 14.0, 49.0, 55.0}) {
        p.fillRect(QRectF(spine.left(), y, spine.width(), 1.2), kGold);
    }
    p.restore();

    // Title label.
    const QRectF label(27, 19, 24, 17);
    p.fillRect(label.adjusted(-1.5, -1.5, 1.5, 1.5), gold);
    QLinearGradient labelGrad(label.topLeft(), label.bottomLeft());
    labelGrad.setColorAt(0.0, QColor(0xfa, 0xf1, 0xda));
    labelGrad.setColorAt(1.0, QColor(0xe6, 0xd6, 0xae));
    p.fillRect(label, labelGrad);
    // Bars take the place of lettering. All three are centred on the label's middle at x = 39, the
    // first as 30.5 + 17 / 2.
    p.fillRect(QRectF(30.5, 23.5, 17, 1.6), QColor(0x3a, 0x2a, 0x22));
    p.fillRect(QRectF(32.5, 28, 13, 1.2), QColor(0x3a, 0x2a, 0x22, 190));
    p.fillRect(QRectF(33.5, 31.5, 11, 1.2), QColor(0x3a, 0x2a, 0x22, 190));

    // Board edge highlight.
    p.setPen(QPen(QColor(255, 220, 200, 70), 0.8));
    p.setBrush(Qt::NoBrush);
    // Runs from x = 21, where the gilt line beside the spine ends, to 45, just short of the
    // leather corner that begins at 46.
    p.drawLine(QPointF(front.left() + 14, front.top() + 0.6),
               QPointF(front.right() - 14, front.top() + 0.6));

    // Ribbon bookmark hanging from the page block.
    QPainterPath ribbon;
    // Starts below the front board's edge at y = 60 and crosses the pages and the back board. The
    // point at 68.6 cuts the notch between the two tips, which end at 71, inside the grid.
    ribbon.moveTo(41, 62);
    ribbon.lineTo(41, 71);
    ribbon.lineTo(43.5, 68.6);
    ribbon.lineTo(46, 71);
    ribbon.lineTo(46, 62);
    ribbon.closeSubpath();
    QLinearGradient ribbonGrad(41, 0, 46, 0);
    ribbonGrad.setColorAt(0.0, kGoldDeep);
    ribbonGrad.setColorAt(0.5, kGold.lighter(110));
    ribbonGrad.setColorAt(1.0, kGoldDeep);
    p.fillPath(ribbon, ribbonGrad);
    p.end();
    return img;
}

}  // namespace draw
