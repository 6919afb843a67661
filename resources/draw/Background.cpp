/*
 * Paints a 600 x 401 still life with QPainter, from back to front: room, standing books, open
 * book, pen, a darkening towards the corners, then lettering and frame. Each step paints over the
 * earlier ones, so the call order in drawBackground is the depth order. Positions are fixed
 * picture pixels, except that the book pages, the leaning volume and the pen are drawn in
 * coordinates of their own and moved into place by a transform. Wood grain and imitation writing
 * take their irregularity from Sequence objects with fixed seeds.
 */
#include "resources/draw/Background.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "resources/draw/Drawing.h"

namespace draw {

namespace {

// The wall ends and the desk begins at kDeskTop. The books stand at kShelfBase, 18 pixels lower,
// so their feet rest on the desk in front of its back edge.
constexpr double kDeskTop = 262.0;
constexpr double kShelfBase = 280.0;

void drawRoom(QPainter& p, int width, int height) {
    QLinearGradient wall(0, 0, 0, kDeskTop);
    wall.setColorAt(0.0, QColor(0x2e, 0x1b, 0x13));
    wall.setColorAt(1.0, QColor(0x4e, 0x2f, 0x1e));
    p.fillRect(QRectF(0, 0, width, kDeskTop), wall);

    // Faint wall panelling.
    for (int i = 0; i < 7; ++i) {
        // Seven grooves, at x = 18, 114 and so on to 594, which still falls inside a width of 600.
        // A dark line with a faint light one beside it reads as a joint.
        const double x = 18.0 + i * 96.0;
        p.fillRect(QRectF(x, 0, 1.0, kDeskTop), QColor(0, 0, 0, 40));
        p.fillRect(QRectF(x + 1.0, 0, 1.0, kDeskTop), QColor(255, 220, 170, 14));
    }

    // Warm lamp light on the wall.
    QRadialGradient glow(QPointF(190, 110), 360);
    // The last stop is fully transparent and the gradient keeps that colour beyond its radius of
    // 360, so filling the whole wall leaves no visible rim.
    glow.setColorAt(0.0, QColor(255, 196, 120, 92));
    glow.setColorAt(0.5, QColor(255, 170, 90, 34));
    glow.setColorAt(1.0, QColor(255, 170, 90, 0));
    p.fillRect(QRectF(0, 0, width, kDeskTop), glow);

    // Desk top.
    QLinearGradient desk(0, kDeskTop, 0, height);
    desk.setColorAt(0.0, QColor(0x5b, 0x33, 0x1c));
    desk.setColorAt(0.25, QColor(0x7a, 0x47, 0x26));
    desk.setColorAt(1.0, QColor(0x4a, 0x27, 0x14));
    p.fillRect(QRectF(0, kDeskTop, width, height - kDeskTop), desk);

    // Wood grain.
    Sequence rnd(7);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 34; ++i) {
        // Each next() moves the sequence on, so adding, dropping or reordering a call changes
        // every later streak. With height 401 the start lies between 266 and 405; the lowest
        // streaks may run off the picture.
        const double y0 = kDeskTop + 4.0 + rnd.next() * (height - kDeskTop);
        const double amp = 0.6 + rnd.next() * 1.8;
        const double phase = rnd.next() * 6.28;
        const double freq = 0.008 + rnd.next() * 0.012;
        QPainterPath grain;
        grain.moveTo(0, y0);
        // Steps of 6 end exactly on the right edge only if width is a multiple of 6, as 600 is;
        // otherwise the streak would stop up to 5 pixels short.
        for (int x = 0; x <= width; x += 6) {
            // The second wave has half the height and 3.1 times the frequency, which keeps the
            // streak from looking like a plain sine. The two together stray less than 1.5 * amp,
            // so under 3.6 pixels.
            grain.lineTo(x, y0 + amp * std::sin(x * freq + phase) +
                                0.5 * amp * std::sin(x * freq * 3.1 + phase * 2.0));
        }
        // About six streaks in ten are dark, with alpha 45 to 84; the light ones stay fainter, at
        // 16 to 33.
        const bool dark = rnd.next() < 0.6;
        p.setPen(QPen(dark ? QColor(40, 18, 6, 45 + static_cast<int>(rnd.next() * 40))
                           : QColor(255, 200, 140, 16 + static_cast<int>(rnd.next() * 18)),
                      0.6 + rnd.next() * 1.1));
        p.drawPath(grain);
    }

    // Light pool on the desk and the shadow line against the wall.
    QRadialGradient pool(QPointF(260, 300), 300);
    pool.setColorAt(0.0, QColor(255, 190, 120, 60));
    pool.setColorAt(1.0, QColor(255, 190, 120, 0));
    p.fillRect(QRectF(0, kDeskTop, width, height - kDeskTop), pool);
    QLinearGradient edge(0, kDeskTop, 0, kDeskTop + 12);
    edge.setColorAt(0.0, QColor(0, 0, 0, 150));
    edge.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, kDeskTop, width, 12), edge);
}

// Lays out the upright books first, because the shadows and the leaning volume are computed from
// their rectangles. Shadows come before the spines.
void drawShelfRow(QPainter& p) {
    struct Book {
        double width;
        double height;
        SpineLook look;
    };
    const std::vector<Book> books = {
        {31, 198, {QColor(0x7e, 0x1f, 0x27), QColor(0x1d, 0x14, 0x12), "ATAS", "I"}},
        {35, 216, {QColor(0x22, 0x52, 0x3b), QColor(0x6e, 0x1a, 0x1e), "DIÁRIO", "III"}},
        {28, 184, {QColor(0x23, 0x35, 0x5c), QColor(0x1a, 0x12, 0x10), "RAZÃO", ""}},
        {39, 226, {QColor(0x8c, 0x58, 0x2c), QColor(0x27, 0x3f, 0x2f), "INVENTÁRIO", "II"}},
        {31, 204, {QColor(0x62, 0x1b, 0x20), QColor(0x1c, 0x14, 0x12), "GERÊNCIA", "IV"}},
        {33, 190, {QColor(0x1f, 0x40, 0x31), QColor(0x6a, 0x1c, 0x20), "ATAS", "II"}},
    };

    double x = 316.0;
    std::vector<QRectF> rects;
    for (const Book& b : books) {
        // The top is the base less the height, so books of different heights share one foot line:
        // the first is 198 high and starts at y = 82.
        rects.emplace_back(x, kShelfBase - b.height, b.width, b.height);
        x += b.width + 1.0;
    }

    // Soft shadow thrown on the wall to the right of the row.
    for (int i = 0; i < 6; ++i) {
        for (const QRectF& r : rects) {
            // Six faint layers, shifted 5 to 13 pixels to the right, add up: darkest close to the
            // books and fading outwards. The top edge also sinks by 1.5 per layer.
            p.fillRect(r.translated(5.0 + i * 1.6, 2.0).adjusted(0, i * 1.5, 0, 0),
                       QColor(0, 0, 0, 22));
        }
    }

    // The last volume leans on its neighbour.
    const double angle = 13.0;
    const QRectF last = rects.back();
    const double lean = std::sin(angle * std::numbers::pi / 180.0);
    // Distance along the leaning spine's left edge from its foot to the neighbour's top corner.
    // For a height of 190 and 13 degrees it is 190 / 0.974 = 195.
    const double contact = last.height() / std::cos(angle * std::numbers::pi / 180.0);
    // The foot stands 195 * 0.225 = 44 pixels beyond the neighbour, plus the 1 pixel gap, at about
    // x = 563. The left edge then just meets the neighbour's top right corner; changing the last
    // book's height or the angle moves the foot to match.
    const QPointF pivot(last.right() + 1.0 + contact * lean, kShelfBase);
    const SpineLook leaning{QColor(0x7a, 0x40, 0x22), QColor(0x1b, 0x13, 0x11), "REGISTO", "V"};
    // The origin is the lower left corner, so that translating to the pivot and rotating turns the
    // book about its foot. Its length of 222 must exceed the contact distance of 195, or it would
    // not reach the neighbour's top.
    const QRectF leaningRect(0, -222.0, 32.0, 222.0);
    p.save();
    p.translate(pivot);
    p.rotate(-angle);
    for (int i = 0; i < 5; ++i)
        p.fillRect(leaningRect.translated(4.0 + i * 1.6, 0), QColor(0, 0, 0, 22));
    drawSpine(p, leaningRect, leaning);
    p.restore();

    // The spines follow the shadows because each book's shadow also falls across the place of the
    // book to its right.
    for (std::size_t i = 0; i < books.size(); ++i)
        drawSpine(p, rects[i], books[i].look);

    // Contact shadow on the desk.
    QLinearGradient contactShadow(0, kShelfBase - 2, 0, kShelfBase + 10);
    contactShadow.setColorAt(0.0, QColor(0, 0, 0, 150));
    contactShadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(
        QRectF(rects.front().left() - 4, kShelfBase - 2, pivot.x() + 40 - rects.front().left(), 12),
        contactShadow);
}

// Content of the left page of the open book, in flat page coordinates (160 x 200).
void drawOpeningTermPage(QPainter& p) {
    drawCentredText(p, QPointF(80, 20), 0.0,
                    makeFont("Liberation Serif", 12, QFont::Bold, false, 1), "TERMO DE ABERTURA",
                    140, QBrush(QColor(0x2a, 0x22, 0x1c)));
    p.fillRect(QRectF(52, 30, 56, 1.2), QColor(0x2a, 0x22, 0x1c, 180));
    Sequence rnd(3);
    p.setPen(Qt::NoPen);
    double y = 46.0;
    for (int line = 0; line < 10; ++line) {
        const bool last = line == 9 || line == 4;
        const double startX = (line == 0 || line == 5) ? 26.0 : 16.0;
        const double endX = last ? 60.0 + rnd.next() * 50.0 : 144.0;
        double xw = startX;
        // Bars stand in for words. The loop runs only while more than 4 units remain, so the bar
        // trimmed to endX is never a sliver, and every pass moves xw forward.
        while (xw < endX - 4) {
            const double len = std::min(8.0 + rnd.next() * 18.0, endX - xw);
            p.fillRect(QRectF(xw, y - 2.2, len, 3.4), QColor(0x3a, 0x34, 0x30, 150));
            xw += len + 4.0;
        }
        y += (line == 4) ? 16.0 : 11.0;
    }
    // Date, signature and a round stamp.
    p.fillRect(QRectF(84, 166, 56, 1.1), QColor(0x2a, 0x22, 0x1c, 170));
    QPainterPath signature;
    signature.moveTo(88, 162);
    signature.cubicTo(96, 146, 102, 168, 110, 156);
    signature.cubicTo(116, 148, 118, 164, 126, 158);
    signature.cubicTo(130, 155, 134, 156, 138, 152);
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(signature);
    p.setPen(QPen(QColor(0x44, 0x52, 0x8a, 150), 1.6));
    p.drawEllipse(QPointF(44, 170), 15, 15);
    p.drawEllipse(QPointF(44, 170), 10, 10);
}

// Content of the right page: page header and ruled lines, in flat coordinates (160 x 200).
void drawRuledPage(QPainter& p) {
    const QColor headerInk(0x2a, 0x22, 0x1c);
    const QFont small = makeFont("Liberation Serif", 10, QFont::Bold);
    QPainterPath header;
    header.addText(14, 17, small, "Livro de Atas n.º 1");
    const QString folio = "Folha 1";
    // Right-aligned by its measured width, so the text ends at 146, where the rule below it ends
    // (14 + 132).
    header.addText(146 - textWidth(small, folio), 17, small, folio);
    p.fillPath(header, headerInk);
    p.fillRect(QRectF(14, 22, 132, 1.2), withAlpha(headerInk, 200));
    for (double y = 36; y < 196; y += 10)
        p.fillRect(QRectF(8, y, 146, 0.9), QColor(0x6f, 0x8f, 0xc0, 150));
    p.fillRect(QRectF(24, 26, 0.9, 170), QColor(0xc0, 0x40, 0x3a, 170));
    p.fillRect(QRectF(27, 26, 0.9, 170), QColor(0xc0, 0x40, 0x3a, 170));
    Sequence rnd(11);
    for (int line = 0; line < 5; ++line) {
        // Must match the first ruled line and the spacing above, so that the writing sits just
        // over the rules. It starts at 31 or later, to the right of the double margin line.
        const double y = 36.0 + line * 10.0;
        double x = line == 0 ? 40.0 : 31.0;
        const double end = line == 4 ? 96.0 : 150.0;
        while (x < end - 4) {
            const double len = std::min(6.0 + rnd.next() * 16.0, end - x);
            p.fillRect(QRectF(x, y - 3.6, len, 2.6), withAlpha(kInk, 190));
            x += len + 3.5;
        }
    }
}

// Maps the flat 160 x 200 page onto a four-cornered shape in the picture, with perspective.
// Corners are paired by position, so quad must hold four points in the order top left, top right,
// bottom right, bottom left; another order would turn or mirror the page.
QTransform pageTransform(const QPolygonF& quad) {
    QTransform t;
    const QPolygonF flat(QRectF(0, 0, 160, 200));  // five points, the first one repeated
    QPolygonF from;
    from << flat[0] << flat[1] << flat[2] << flat[3];
    QTransform::quadToQuad(from, quad, t);
    return t;
}

QPolygonF quad(QPointF a, QPointF b, QPointF c, QPointF d) {
    QPolygonF q;
    q << a << b << c << d;
    return q;
}

void drawOpenBook(QPainter& p) {
    // Corners of the open pages: far outer, far gutter, near gutter, near outer.
    const QPointF farGutter(216, 290), nearGutter(216, 386);
    // Both pages list their corners clockwise from the top left as seen, which pageTransform
    // needs. The gutter is therefore second and third on the left page, but first and last on the
    // right one.
    const QPolygonF leftPage = quad(QPointF(70, 286), farGutter, nearGutter, QPointF(36, 378));
    const QPolygonF rightPage = quad(farGutter, QPointF(362, 286), QPointF(398, 378), nearGutter);

    // Boards underneath, slightly larger than the pages.
    QPolygonF boards;
    boards << QPointF(61, 291) << QPointF(216, 294) << QPointF(371, 291) << QPointF(409, 386)
           << QPointF(216, 396) << QPointF(25, 386);

    // Shadow on the desk.
    for (int i = 0; i < 7; ++i) {
        QPainterPath sh;
        sh.addPolygon(boards.translated(6.0 + i, 4.0 + i * 0.6));
        sh.closeSubpath();
        p.fillPath(sh, QColor(0, 0, 0, 26));
    }

    const QColor cover(0x6f, 0x1c, 0x23);
    QPainterPath boardPath;
    boardPath.addPolygon(boards);
    boardPath.closeSubpath();
    QLinearGradient coverGrad(0, 286, 0, 396);
    coverGrad.setColorAt(0.0, cover.lighter(120));
    coverGrad.setColorAt(1.0, cover.darker(150));
    p.fillPath(boardPath, coverGrad);
    p.setPen(QPen(withAlpha(kGold, 150), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(boardPath);

    // Page block thickness.
    auto pageStack = [&](const QPolygonF& page, double dx) {
        // Runs from the outermost sheet inwards, so that each nearer one covers all but a thin
        // edge of the last. Sheet 6 is shifted 4.5 sideways and 5.7 down; alternating colours make
        // the edges show.
        for (int i = 6; i >= 1; --i) {
            QPainterPath layer;
            layer.addPolygon(page.translated(dx * i * 0.75, i * 0.95));
            layer.closeSubpath();
            p.fillPath(layer, i % 2 ? QColor(0xd9, 0xcb, 0xa8) : QColor(0xe9, 0xdd, 0xbe));
        }
    };
    pageStack(leftPage, -1.0);
    pageStack(rightPage, 1.0);

    auto page = [&](const QPolygonF& quadPoints, bool left) {
        QPainterPath path;
        path.addPolygon(quadPoints);
        path.closeSubpath();
        QLinearGradient paper(left ? QPointF(40, 0) : QPointF(398, 0), QPointF(216, 0));
        paper.setColorAt(0.0, kPaper.darker(106));
        paper.setColorAt(0.7, kPaper);
        paper.setColorAt(1.0, kPaper.darker(112));
        p.fillPath(path, paper);
        p.save();
        // The clip is set before the page transform because the path is in picture coordinates.
        // The transform is combined with the current one, and restore() undoes both.
        p.setClipPath(path);
        p.setTransform(pageTransform(quadPoints), true);
        if (left)
            drawOpeningTermPage(p);
        else
            drawRuledPage(p);
        p.restore();
    };
    page(leftPage, true);
    page(rightPage, false);

    // Gutter shadow where the pages curve into the binding.
    QPainterPath both;
    both.addPolygon(leftPage);
    both.closeSubpath();
    both.addPolygon(rightPage);
    both.closeSubpath();
    QLinearGradient gutter(190, 0, 242, 0);
    gutter.setColorAt(0.0, QColor(60, 30, 10, 0));
    gutter.setColorAt(0.5, QColor(60, 30, 10, 110));
    gutter.setColorAt(1.0, QColor(60, 30, 10, 0));
    p.save();
    // Keeps the shadow on the pages; the filled rectangle also reaches over the boards and the
    // desk.
    p.setClipPath(both);
    p.fillRect(QRectF(180, 280, 70, 120), gutter);
    p.restore();
    p.setPen(QPen(QColor(90, 50, 25, 160), 0.8));
    p.drawLine(farGutter, nearGutter);

    // Ribbon bookmark.
    QPainterPath ribbon;
    // Starts at the near end of the gutter and runs to y = 401, the lower edge of the picture.
    ribbon.moveTo(213, 386);
    ribbon.cubicTo(214, 392, 208, 396, 206, 401);
    ribbon.lineTo(214, 401);
    ribbon.cubicTo(216, 396, 220, 392, 219, 386);
    ribbon.closeSubpath();
    p.fillPath(ribbon, QColor(0xa8, 0x22, 0x2c));
}

// Drawn lying along the x axis, then turned by 24 degrees about (318, 352). The tip at (-70, 0)
// lands near (254, 380), on the right page.
void drawPen(QPainter& p) {
    p.save();
    p.translate(318, 352);
    p.rotate(-24);
    // Shadow.
    for (int i = 0; i < 4; ++i) {
        QPainterPath s;
        s.addRoundedRect(QRectF(-52 + 2, -3.5 + 4 + i * 0.7, 100, 8), 4, 4);
        p.fillPath(s, QColor(0, 0, 0, 26));
    }
    // Nib.
    QPainterPath nib;
    nib.moveTo(-52, -3.2);
    nib.lineTo(-70, 0);
    nib.lineTo(-52, 3.2);
    nib.closeSubpath();
    p.fillPath(nib, gilt(QPointF(0, -3.2), QPointF(0, 3.2)));
    p.setPen(QPen(kGoldDeep.darker(150), 0.6));
    p.drawLine(QPointF(-68, 0), QPointF(-58, 0));
    // Barrel.
    QPainterPath barrel;
    // Painted after the nib, whose back edge at -52 it overlaps, so the joint is hidden.
    barrel.addRoundedRect(QRectF(-54, -4, 104, 8), 4, 4);
    QLinearGradient lacquer(0, -4, 0, 4);
    lacquer.setColorAt(0.0, QColor(0x6a, 0x1c, 0x22));
    lacquer.setColorAt(0.3, QColor(0xb0, 0x4a, 0x48));
    lacquer.setColorAt(0.55, QColor(0x4a, 0x10, 0x14));
    lacquer.setColorAt(1.0, QColor(0x22, 0x06, 0x08));
    p.fillPath(barrel, lacquer);
    const QBrush gold(gilt(QPointF(0, -4), QPointF(0, 4)));
    p.fillRect(QRectF(-8, -4, 3, 8), gold);
    p.fillRect(QRectF(-2, -4, 1.2, 8), gold);
    p.fillRect(QRectF(42, -4, 2, 8), gold);
    // Clip.
    p.fillRect(QRectF(6, -1.8, 34, 1.6), gold);
    p.restore();
}

void drawTitle(QPainter& p) {
    const double x = 38.0;
    QFont titleFont = makeFont("Liberation Serif", 80, QFont::Bold, false, 1.0);
    // Shrinks pixel by pixel to at most 252 wide. From x = 38 the name then ends by about 290,
    // left of the first book at 316.
    while (textWidth(titleFont, "Ortavel") > 252.0)
        titleFont.setPixelSize(titleFont.pixelSize() - 1);
    QPainterPath title;
    title.addText(x, 112, titleFont, "Ortavel");
    for (int i = 0; i < 5; ++i)
        p.fillPath(title.translated(1.0 + i * 0.6, 2.0 + i * 0.6), QColor(0, 0, 0, 40));
    const QRectF box = title.boundingRect();
    p.fillPath(title, gilt(box.topLeft(), box.bottomLeft()));
    p.setPen(QPen(QColor(0x5a, 0x38, 0x10, 160), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(title);

    // Gilt rule with a lozenge.
    const double ruleY = 134.0;
    // The rule is at least 250 long, even under a narrower name. For 250 it runs from 38 to 288
    // with its middle at 163, leaving a gap from 153 to 173 for the lozenge.
    const double ruleEnd = x + std::max(box.width(), 250.0);
    const double mid = (x + ruleEnd) / 2.0;
    p.fillRect(QRectF(x, ruleY, mid - x - 10, 1.2), withAlpha(kGold, 220));
    p.fillRect(QRectF(mid + 10, ruleY, ruleEnd - mid - 10, 1.2), withAlpha(kGold, 220));
    drawFleuron(p, QPointF(mid, ruleY + 0.6), 3.6);

    QFont tagFont = makeFont("Liberation Serif", 20, QFont::Normal, true);
    // Only the longer line is measured; the second one shares the resulting size.
    while (textWidth(tagFont, "Termos de Abertura e Encerramento") > 262.0)
        tagFont.setPixelSize(tagFont.pixelSize() - 1);
    QPainterPath tagline;
    tagline.addText(x, 166, tagFont, "Termos de Abertura e Encerramento");
    tagline.addText(x, 192, tagFont, "Cabeçalhos de Livros");
    p.fillPath(tagline.translated(1, 1.5), QColor(0, 0, 0, 120));
    p.fillPath(tagline, QColor(0xf6, 0xe9, 0xcc));

    const QFont capsFont = makeFont("Liberation Sans", 10, QFont::Bold, false, 2.2);
    QPainterPath caps;
    caps.addText(x + 1, 222, capsFont, "LIVROS DE ATAS  ·  FOLHAS SOLTAS");
    p.fillPath(caps.translated(0.8, 1.0), QColor(0, 0, 0, 110));
    p.fillPath(caps, withAlpha(kGold, 235));
}

}  // namespace

// The black fill is a mere start, since drawRoom covers the whole picture. The lettering and frame
// come after the vignette so that it does not dim them.
QImage drawBackground() {
    constexpr int kWidth = 600;
    constexpr int kHeight = 401;
    QImage img = blankPicture(kWidth, kHeight, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    drawRoom(p, kWidth, kHeight);
    drawShelfRow(p);
    drawOpenBook(p);
    drawPen(p);

    // Vignette.
    QRadialGradient vignette(QPointF(280, 190), 430);
    vignette.setColorAt(0.0, QColor(0, 0, 0, 0));
    // Clear up to 0.55 * 430 = 236 pixels from the centre. The farthest corner is about 383 away,
    // so the darkening reaches alpha 114 there, not the full 150.
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(10, 4, 0, 150));
    p.fillRect(img.rect(), vignette);

    drawTitle(p);

    // Thin gilt frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(kGold, 120), 1.0));
    // The half-pixel offset puts a one-pixel pen squarely on whole pixels; on whole coordinates
    // antialiasing would smear it over two.
    p.drawRect(QRectF(6.5, 6.5, kWidth - 13, kHeight - 13));
    p.setPen(QPen(withAlpha(kGold, 60), 1.0));
    p.drawRect(QRectF(9.5, 9.5, kWidth - 19, kHeight - 19));
    // Ends painting before the image is returned, so no painter is still active on it.
    p.end();
    return img;
}

}  // namespace draw
