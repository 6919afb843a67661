/*
 * Paints a narrow upright book spine: leather ground, gilt rules and raised bands, an open-book
 * emblem, a dark label with the name set sideways, and a small ornament. The parts go down back to
 * front with one painter, so the order of the calls decides what covers what. The rounding shade
 * comes last because it has to tint the finished spine, gilt and label included.
 */
#include "resources/draw/Logo.h"

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "resources/draw/Drawing.h"

namespace draw {

namespace {

// A small open book, gilt, centred on c with the given half width.
void drawBookEmblem(QPainter& p, QPointF c, double half, const QBrush& brush, const QColor& lines) {
    // Vertical measures scale with h: with half = 15.5, h is 13.95 and the fold ends 6.98 below c.
    const double h = half * 0.9;
    QPainterPath pages;
    // A negative s mirrors the left page. Both outlines start at the foot of the fold and close
    // along it, so they meet without overlapping.
    for (const double side : {-1.0, 1.0}) {
        const double s = side * half;
        pages.moveTo(c.x(), c.y() + h * 0.5);
        pages.cubicTo(c.x() + s * 0.3, c.y() + h * 0.3, c.x() + s * 0.7, c.y() + h * 0.3, c.x() + s,
                      c.y() + h * 0.42);
        pages.lineTo(c.x() + s, c.y() - h * 0.42);
        pages.cubicTo(c.x() + s * 0.7, c.y() - h * 0.55, c.x() + s * 0.3, c.y() - h * 0.6, c.x(),
                      c.y() - h * 0.38);
        pages.closeSubpath();
    }
    p.fillPath(pages, brush);
    // The floor of 0.6 takes over when half drops below about 10.9; at 15.5 the pen is 0.85 wide.
    const double pen = std::max(0.6, half * 0.055);
    p.setPen(QPen(lines, pen));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pages);
    p.drawLine(QPointF(c.x(), c.y() - h * 0.38), QPointF(c.x(), c.y() + h * 0.5));
    for (int i = 0; i < 3; ++i) {
        const double y = c.y() - h * 0.2 + i * h * 0.2;
        for (const double side : {-1.0, 1.0}) {
            p.drawLine(QPointF(c.x() + side * half * 0.22, y - h * 0.05),
                       QPointF(c.x() + side * half * 0.78, y));
        }
    }
}

}  // namespace

QImage drawLogo() {
    constexpr int kWidth = 45;
    constexpr int kHeight = 242;
    QImage img = blankPicture(kWidth, kHeight, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, kWidth, kHeight);
    const QColor leather(0x74, 0x1d, 0x26);

    QLinearGradient base(0, 0, 0, kHeight);
    base.setColorAt(0.0, leather.lighter(110));
    base.setColorAt(1.0, leather.darker(125));
    p.fillRect(r, base);

    auto rule = [&](double y, double t) { p.fillRect(QRectF(0, y, kWidth, t), kGold); };
    // y is the middle of the band, which takes 12 pixels with its rules: band(22) shades 18.5 to
    // 25.5 and puts gilt at 16 to 17 and 27 to 28.
    auto band = [&](double y) {
        QLinearGradient g(0, y - 3.5, 0, y + 3.5);
        g.setColorAt(0.0, leather.darker(230));
        g.setColorAt(0.3, leather.lighter(155));
        g.setColorAt(0.55, leather.lighter(118));
        g.setColorAt(1.0, leather.darker(250));
        p.fillRect(QRectF(0, y - 3.5, kWidth, 7), g);
        rule(y - 6.0, 1.0);
        rule(y + 5.0, 1.0);
    };
    rule(4, 1.2);
    rule(7, 0.8);
    // Placed from the lower end to mirror the top pair: 234.2 to 235 and 236.8 to 238.
    rule(kHeight - 7.8, 0.8);
    rule(kHeight - 5.2, 1.2);
    band(22);
    band(70);
    band(213);

    // Emblem compartment.
    drawBookEmblem(p, QPointF(kWidth / 2.0, 46.5), 15.5, gilt(QPointF(0, 35), QPointF(0, 58)),
                   kGoldDeep.darker(150));

    // Name label.
    const QRectF label(6.5, 81, kWidth - 13, 121);
    QLinearGradient labelGrad(label.topLeft(), label.bottomLeft());
    labelGrad.setColorAt(0.0, QColor(0x2a, 0x1a, 0x16));
    labelGrad.setColorAt(1.0, QColor(0x17, 0x0e, 0x0c));
    p.fillRect(label, labelGrad);
    p.setPen(QPen(withAlpha(kGold, 230), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawRect(label.adjusted(2, 2, -2, -2));
    drawCentredText(p, label.center(), -90.0,
                    makeFont("Liberation Serif", 21, QFont::Bold, false, 2.6), "KELMARO",
                    label.height() - 14,
                    QBrush(gilt(QPointF(label.left(), 0), QPointF(label.right(), 0))));

    drawFleuron(p, QPointF(kWidth / 2.0, 227), 3.0);

    roundSpine(p, r,
               {{0.0, QColor(0, 0, 0, 150)},
                {0.16, QColor(0, 0, 0, 20)},
                {0.36, QColor(255, 236, 200, 40)},
                {0.55, QColor(255, 236, 200, 0)},
                {0.82, QColor(0, 0, 0, 50)},
                {1.0, QColor(0, 0, 0, 160)}});
    // Painting is closed before the image leaves the function, so the caller gets one with no
    // active painter.
    p.end();
    return img;
}

}  // namespace draw
