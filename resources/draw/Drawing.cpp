/*
 * Shared painting routines that draw with the caller's QPainter or return plain values, keeping no
 * state between calls. The spine painter combines most of them: it lays bands, rules and labels on
 * a leather ground, adds lettering and ornaments, and shades everything last so that the details
 * follow the rounding. Routines that move or clip the painter restore it before they return. They
 * draw in whatever coordinates the caller has set up, which is how a spine can be painted leaning.
 */
#include "resources/draw/Drawing.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <algorithm>

namespace draw {

// Works on a copy, so the shared colour constants stay unchanged.
QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QLinearGradient gilt(QPointF a, QPointF b) {
    QLinearGradient g(a, b);
    g.setColorAt(0.0, kGoldPale);
    g.setColorAt(0.35, kGold);
    g.setColorAt(0.62, kGoldDeep);
    g.setColorAt(1.0, kGold.lighter(112));
    return g;
}

QFont makeFont(const QString& family, int pixelSize, QFont::Weight weight, bool italic,
               double letterSpacing) {
    QFont f(family);
    // Must be a pixel size: the shrinking loops read pixelSize(), which is -1 for a font sized in
    // points.
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (letterSpacing != 0.0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

double textWidth(const QFont& f, const QString& text) {
    // Holds for absolute spacing, the kind makeFont sets; a percentage would be subtracted as if
    // it were pixels.
    return QFontMetricsF(f).horizontalAdvance(text) - f.letterSpacing();
}

// The font shrinks until the text fits into maxLength.
void drawCentredText(QPainter& p, QPointF centre, double angle, QFont f, const QString& text,
                     double maxLength, const QBrush& brush) {
    // f is a copy, so the caller's font keeps its size. The loop gives up at 6 pixels, and a text
    // that is still too long then exceeds maxLength.
    while (f.pixelSize() > 6 && textWidth(f, text) > maxLength)
        f.setPixelSize(f.pixelSize() - 1);
    const QFontMetricsF fm(f);
    QPainterPath path;
    // y grows downwards, so the baseline goes half a capital's height below the centre: capitals 8
    // high reach from -4 to 4.
    path.addText(-textWidth(f, text) / 2.0, fm.capHeight() / 2.0, f, text);
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.fillPath(path, brush);
    p.restore();
}

void drawFleuron(QPainter& p, QPointF c, double size) {
    QPainterPath lozenge;
    lozenge.moveTo(c.x(), c.y() - size);
    lozenge.lineTo(c.x() + size * 0.6, c.y());
    lozenge.lineTo(c.x(), c.y() + size);
    lozenge.lineTo(c.x() - size * 0.6, c.y());
    lozenge.closeSubpath();
    // The lower limit keeps the dots of small ornaments visible: size 2.2 would give a radius of
    // only 0.48.
    const double r = std::max(0.7, size * 0.22);
    const double d = size * 1.25;
    lozenge.addEllipse(QPointF(c.x() - d, c.y()), r, r);
    lozenge.addEllipse(QPointF(c.x() + d, c.y()), r, r);
    lozenge.addEllipse(QPointF(c.x(), c.y() - d * 1.35), r, r);
    lozenge.addEllipse(QPointF(c.x(), c.y() + d * 1.35), r, r);
    p.fillPath(lozenge, gilt(QPointF(c.x(), c.y() - d * 1.4), QPointF(c.x(), c.y() + d * 1.4)));
}

void drawSpine(QPainter& p, const QRectF& r, const SpineLook& look) {
    const QColor& leather = look.leather;
    QPainterPath body;
    body.addRoundedRect(r, 2.5, 2.5);
    p.save();
    // The fills below are plain rectangles; this clip gives them the rounded corners.
    p.setClipPath(body);

    QLinearGradient base(r.topLeft(), r.bottomLeft());
    base.setColorAt(0.0, leather.lighter(112));
    base.setColorAt(1.0, leather.darker(118));
    p.fillRect(r, base);

    const double top = r.top();
    const double h = r.height();
    const double left = r.left() + 1.0;
    const double width = r.width() - 2.0;
    const QBrush giltBrush(gilt(r.topLeft(), r.topLeft() + QPointF(0, 3)));

    auto rule = [&](double y, double thickness) {
        p.fillRect(QRectF(left, y, width, thickness), withAlpha(kGold, 230));
    };
    auto band = [&](double y) {
        const QRectF br(r.left(), y - 3.0, r.width(), 6.0);
        QLinearGradient g(br.topLeft(), br.bottomLeft());
        g.setColorAt(0.0, leather.darker(230));
        g.setColorAt(0.3, leather.lighter(150));
        g.setColorAt(0.55, leather.lighter(115));
        g.setColorAt(1.0, leather.darker(250));
        p.fillRect(br, g);
        rule(y - 5.5, 1.0);
        rule(y + 4.5, 1.0);
    };
    auto labelBox = [&](double y0, double y1) {
        const QRectF lr(r.left() + 4.0, y0, r.width() - 8.0, y1 - y0);
        QLinearGradient g(lr.topLeft(), lr.bottomLeft());
        g.setColorAt(0.0, look.label.lighter(125));
        g.setColorAt(1.0, look.label.darker(115));
        p.fillRect(lr, g);
        p.setPen(QPen(withAlpha(kGold, 220), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(lr.adjusted(1.5, 1.5, -1.5, -1.5));
        return lr;
    };

    // Head and tail rules.
    rule(top + 5.0, 1.0);
    rule(top + 7.5, 0.8);
    rule(r.bottom() - 8.0, 0.8);
    rule(r.bottom() - 6.0, 1.0);

    // Bands sit at fixed shares of the height: 26, 114, 140 and 166 below the top for h = 200. A
    // band with its rules reaches 5.5 either way, so the labels keep a distance of 9. That leaves
    // the volume label 0.13 * h - 18, here 8, and it needs h above about 138 to have any height.
    const double b1 = top + 0.13 * h;
    const double b2 = top + 0.57 * h;
    const double b3 = top + 0.70 * h;
    const double b4 = top + 0.83 * h;
    band(b1);
    band(b2);
    band(b3);
    band(b4);

    // Title label, lettered along the spine.
    const QRectF title = labelBox(b1 + 9.0, b2 - 9.0);
    // The text reads upwards, so the label's height limits its length and the spine's width its
    // letter size. A spine 28 wide gives 26 * 0.36 = 9.36, cut to 9; one 39 wide reaches the limit
    // of 12.
    drawCentredText(p, title.center(), -90.0,
                    makeFont("Liberation Serif", static_cast<int>(std::min(12.0, width * 0.36)),
                             QFont::Bold, false, 1.0),
                    look.title, title.height() - 10.0, giltBrush);

    // Volume label.
    if (!look.volume.isEmpty()) {
        const QRectF vol = labelBox(b3 + 9.0, b4 - 9.0);
        drawCentredText(p, vol.center(), 0.0, makeFont("Liberation Serif", 10, QFont::Bold),
                        look.volume, vol.width() - 4.0, giltBrush);
    } else {
        // Takes the place of the label, midway between the same two bands.
        drawFleuron(p, QPointF(r.center().x(), (b3 + b4) / 2.0), 3.2);
    }
    drawFleuron(p, QPointF(r.center().x(), (b2 + b3) / 2.0), 3.2);
    drawFleuron(p, QPointF(r.center().x(), (b4 + r.bottom() - 8.0) / 2.0), 2.6);
    drawFleuron(p, QPointF(r.center().x(), (top + 8.0 + b1 - 6.0) / 2.0), 2.2);

    // Light from the upper left, shade towards both edges.
    roundSpine(p, r,
               {{0.0, QColor(0, 0, 0, 170)},
                {0.14, QColor(0, 0, 0, 40)},
                {0.34, QColor(255, 236, 200, 46)},
                {0.5, QColor(255, 236, 200, 0)},
                {0.8, QColor(0, 0, 0, 60)},
                {1.0, QColor(0, 0, 0, 190)}});
    p.restore();
}

QImage blankPicture(int width, int height, const QColor& fill) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels until it is filled.
    img.fill(fill);
    return img;
}

void roundSpine(QPainter& p, const QRectF& r, std::initializer_list<ShadeStop> stops) {
    QLinearGradient shade(r.topLeft(), r.topRight());
    for (const ShadeStop& stop : stops) {
        shade.setColorAt(stop.at, stop.color);
    }
    p.fillRect(r, shade);
}

}  // namespace draw
