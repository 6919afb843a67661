// draw_assets: paints Ortavel's pictures with QPainter and writes them into a folder.
//
//   background.bmp  main window picture, 600 x 401, 8-bit palette BMP
//   logo.bmp        About window logo, 45 x 242, 8-bit palette BMP
//   ortavel.ico     program icon, 72 x 72, 24-bit colour with a 1-bit mask
//   ortavel.png     the same icon as PNG with alpha
//   icons/ortavel-N.png  the icon drawn at 48, 64, 128 and 256 pixels, for the desktop
//
// The BMP and ICO files are written byte by byte here so that their layout does not depend on
// Qt's image writers. Usage: draw_assets <output-folder>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

#include "Drawing.h"
#include "ImageWriters.h"
#include "Quantiser.h"

using namespace draw;

namespace {

// ---------------------------------------------------------------------------------------------
// Main window picture
// ---------------------------------------------------------------------------------------------

constexpr double kDeskTop = 262.0;
// The books stand 18 pixels below the desk's far edge, so they appear on the desk and not against
// the wall.
constexpr double kShelfBase = 280.0;

// Covers the whole picture area with opaque wall and desk fills, then tints them with translucent
// layers. It has to run before the objects, since it would paint over them.
void drawRoom(QPainter& p, int width, int height) {
    QLinearGradient wall(0, 0, 0, kDeskTop);
    wall.setColorAt(0.0, QColor(0x2e, 0x1b, 0x13));
    wall.setColorAt(1.0, QColor(0x4e, 0x2f, 0x1e));
    p.fillRect(QRectF(0, 0, width, kDeskTop), wall);

    // Faint wall panelling.
    for (int i = 0; i < 7; ++i) {
        // Grooves fall at 18, 114 and so on up to 594. A light line directly beside the dark one
        // makes the edge look raised.
        const double x = 18.0 + i * 96.0;
        p.fillRect(QRectF(x, 0, 1.0, kDeskTop), QColor(0, 0, 0, 40));
        p.fillRect(QRectF(x + 1.0, 0, 1.0, kDeskTop), QColor(255, 220, 170, 14));
    }

    // Warm lamp light on the wall.
    QRadialGradient glow(QPointF(190, 110), 360);
    glow.setColorAt(0.0, QColor(255, 196, 120, 92));
    glow.setColorAt(0.5, QColor(255, 170, 90, 34));
    // Alpha reaches zero at the rim, so the circle of light ends without a visible border.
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
    // With a brush set, drawPath would fill the area between a wavy line and its chord.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 34; ++i) {
        const double y0 = kDeskTop + 4.0 + rnd.next() * (height - kDeskTop);
        const double amp = 0.6 + rnd.next() * 1.8;
        const double phase = rnd.next() * 6.28;
        const double freq = 0.008 + rnd.next() * 0.012;
        QPainterPath grain;
        grain.moveTo(0, y0);
        // The step of 6 divides the 600 pixel width, so the last point lands on the right edge.
        for (int x = 0; x <= width; x += 6) {
            // The second wave is half as high and 3.1 times as fast, which keeps the grain from
            // looking like a plain sine. Together they move the line by at most 1.5 * amp.
            grain.lineTo(x, y0 + amp * std::sin(x * freq + phase) +
                                0.5 * amp * std::sin(x * freq * 3.1 + phase * 2.0));
        }
        const bool dark = rnd.next() < 0.6;
        // Dark streaks get higher alpha than light ones, so the light ones only glint between
        // them.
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
    // A 12 pixel shadow that starts at full strength on the wall line and separates desk from
    // wall.
    QLinearGradient edge(0, kDeskTop, 0, kDeskTop + 12);
    edge.setColorAt(0.0, QColor(0, 0, 0, 150));
    edge.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, kDeskTop, width, 12), edge);
}

// Lays out the upright books first, then paints shadows, the leaning volume, the uprights and the
// line of shade at their feet. The thrown shadows run across neighbouring books' places, so they
// must be down before the spines cover them.
void drawShelfRow(QPainter& p) {
    struct Book {
        double width;
        double height;
        SpineLook look;
    };
    const std::vector<Book> books = {
        {31, 198, {QColor(0x7e, 0x1f, 0x27), QColor(0x1d, 0x14, 0x12), "ACTAS", "I"}},
        {35, 216, {QColor(0x22, 0x52, 0x3b), QColor(0x6e, 0x1a, 0x1e), "DIÁRIO", "III"}},
        {28, 184, {QColor(0x23, 0x35, 0x5c), QColor(0x1a, 0x12, 0x10), "RAZÃO", ""}},
        {39, 226, {QColor(0x8c, 0x58, 0x2c), QColor(0x27, 0x3f, 0x2f), "INVENTÁRIO", "II"}},
        {31, 204, {QColor(0x62, 0x1b, 0x20), QColor(0x1c, 0x14, 0x12), "GERÊNCIA", "IV"}},
        {33, 190, {QColor(0x1f, 0x40, 0x31), QColor(0x6a, 0x1c, 0x20), "ACTAS", "II"}},
    };

    // Running left edge; a one pixel gap follows each book, so the sixth ends at 518.
    double x = 316.0;
    std::vector<QRectF> rects;
    for (const Book& b : books) {
        // Rectangles are anchored at the bottom: a height of 198 puts the top at 82.
        rects.emplace_back(x, kShelfBase - b.height, b.width, b.height);
        x += b.width + 1.0;
    }

    // Soft shadow thrown on the wall to the right of the row.
    for (int i = 0; i < 6; ++i) {
        // Six faint copies, shifted 5 to 13 pixels right, add up where they overlap, so the shadow
        // is darkest near the books and softens outwards.
        for (const QRectF& r : rects) {
            p.fillRect(r.translated(5.0 + i * 1.6, 2.0).adjusted(0, i * 1.5, 0, 0),
                       QColor(0, 0, 0, 22));
        }
    }

    // The last volume leans on its neighbour.
    const double angle = 13.0;
    const QRectF last = rects.back();
    const double lean = std::sin(angle * std::numbers::pi / 180.0);
    // Distance along the leaning edge from its foot to the top corner of the last upright. For a
    // height of 190 and 13 degrees it is about 195, less than the book's 222, so the edge reaches
    // past the corner it rests on.
    const double contact = last.height() / std::cos(angle * std::numbers::pi / 180.0);
    // The foot is moved right by the edge's horizontal run, about 43.9, so that at height 190 the
    // edge is one pixel from the neighbour. With the neighbour ending at 518, the pivot lies near
    // 562.9.
    const QPointF pivot(last.right() + 1.0 + contact * lean, kShelfBase);
    const SpineLook leaning{QColor(0x7a, 0x40, 0x22), QColor(0x1b, 0x13, 0x11), "REGISTO", "V"};
    // The origin is the book's bottom left corner and y grows downwards, so the book stands in
    // negative y.
    const QRectF leaningRect(0, -222.0, 32.0, 222.0);
    p.save();
    p.translate(pivot);
    // A negative angle turns the top to the left, towards the row; the bottom right corner lifts
    // off the desk.
    p.rotate(-angle);
    for (int i = 0; i < 5; ++i)
        p.fillRect(leaningRect.translated(4.0 + i * 1.6, 0), QColor(0, 0, 0, 22));
    drawSpine(p, leaningRect, leaning);
    p.restore();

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
    // The caller has already set a transform that maps the 160 x 200 page onto the book, so
    // everything here is laid out flat and upright.
    drawCentredText(p, QPointF(80, 20), 0.0,
                    makeFont("Liberation Serif", 12, QFont::Bold, false, 1), "TERMO DE ABERTURA",
                    140, QBrush(QColor(0x2a, 0x22, 0x1c)));
    // Runs from 52 to 108, centred under the heading at x = 80.
    p.fillRect(QRectF(52, 30, 56, 1.2), QColor(0x2a, 0x22, 0x1c, 180));
    Sequence rnd(3);
    p.setPen(Qt::NoPen);
    double y = 46.0;
    for (int line = 0; line < 10; ++line) {
        const bool last = line == 9 || line == 4;
        const double startX = (line == 0 || line == 5) ? 26.0 : 16.0;
        const double endX = last ? 60.0 + rnd.next() * 50.0 : 144.0;
        double xw = startX;
        while (xw < endX - 4) {
            // Clipping to endX keeps the last bar inside the line. The loop condition leaves more
            // than 4 units here, so the bar is not a sliver.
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
    // The signature is an open curve and the stamp two rings, so all of them are stroked without a
    // fill.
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
    header.addText(14, 17, small, "Livro de Actas n.º 1");
    const QString folio = "Folha 1";
    // The folio is placed by its measured width so that it ends at 146, where the rule below the
    // header also ends.
    header.addText(146 - textWidth(small, folio), 17, small, folio);
    p.fillPath(header, headerInk);
    p.fillRect(QRectF(14, 22, 132, 1.2), withAlpha(headerInk, 200));
    // Sixteen lines, from 36 to 186. The written lines below use the same start and spacing and
    // must follow any change here.
    for (double y = 36; y < 196; y += 10)
        p.fillRect(QRectF(8, y, 146, 0.9), QColor(0x6f, 0x8f, 0xc0, 150));
    p.fillRect(QRectF(24, 26, 0.9, 170), QColor(0xc0, 0x40, 0x3a, 170));
    p.fillRect(QRectF(27, 26, 0.9, 170), QColor(0xc0, 0x40, 0x3a, 170));
    Sequence rnd(11);
    // Bars stand for writing on the first five ruled lines. Each spans y - 3.6 to y - 1, just
    // above its rule, and starts to the right of the double margin; the first is indented and the
    // last stops early.
    for (int line = 0; line < 5; ++line) {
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

// Gives the perspective transform from the flat page to the four corners in quad. Corners are
// paired by position, starting at the top left and going clockwise, so another order would turn or
// mirror the page's content.
QTransform pageTransform(const QPolygonF& quad) {
    QTransform t;
    const QPolygonF flat(QRectF(0, 0, 160, 200));  // five points, the first one repeated
    QPolygonF from;
    // quadToQuad works on four-point polygons, so the repeated closing point is left out.
    from << flat[0] << flat[1] << flat[2] << flat[3];
    QTransform::quadToQuad(from, quad, t);
    return t;
}

QPolygonF quad(QPointF a, QPointF b, QPointF c, QPointF d) {
    QPolygonF q;
    q << a << b << c << d;
    return q;
}

// Stacks the book from the desk upwards: shadow, boards, leaf edges, the two pages with their
// content, the fold's shade, then the ribbon. Later layers hide the inner parts of earlier ones,
// which leaves narrow rims of board and paper visible.
void drawOpenBook(QPainter& p) {
    // Corners of the open pages: far outer, far gutter, near gutter, near outer.
    const QPointF farGutter(216, 290), nearGutter(216, 386);
    // The far edge is 146 wide and the near edge 180, which gives the view from above the desk.
    // The list starts at the corner that becomes the page's top left.
    const QPolygonF leftPage = quad(QPointF(70, 286), farGutter, nearGutter, QPointF(36, 378));
    // Here the top left corner is the far end of the gutter, so the right page also reads upright.
    const QPolygonF rightPage = quad(farGutter, QPointF(362, 286), QPointF(398, 378), nearGutter);

    // Boards underneath, slightly larger than the pages.
    QPolygonF boards;
    // Three points on the far side and three on the near side, with a slight dip at the spine.
    boards << QPointF(61, 291) << QPointF(216, 294) << QPointF(371, 291) << QPointF(409, 386)
           << QPointF(216, 396) << QPointF(25, 386);

    // Shadow on the desk.
    for (int i = 0; i < 7; ++i) {
        // Seven translucent copies, each a little further right and down, build up a dark core
        // with a soft edge.
        QPainterPath sh;
        sh.addPolygon(boards.translated(6.0 + i, 4.0 + i * 0.6));
        sh.closeSubpath();
        p.fillPath(sh, QColor(0, 0, 0, 26));
    }

    const QColor cover(0x6f, 0x1c, 0x23);
    QPainterPath boardPath;
    boardPath.addPolygon(boards);
    // The outline is stroked below as well as filled; without closing, its left edge would have no
    // gilt line.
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
        // Runs from the furthest layer to the nearest so that each one leaves only a thin strip of
        // the one before. Layer 6 is offset by 4.5 sideways and 5.7 down, layer 1 by 0.75 and
        // 0.95; alternating tones make the strips look like leaves.
        for (int i = 6; i >= 1; --i) {
            QPainterPath layer;
            layer.addPolygon(page.translated(dx * i * 0.75, i * 0.95));
            layer.closeSubpath();
            p.fillPath(layer, i % 2 ? QColor(0xd9, 0xcb, 0xa8) : QColor(0xe9, 0xdd, 0xbe));
        }
    };
    // The sign of dx pushes the layers away from the gutter on both sides.
    pageStack(leftPage, -1.0);
    pageStack(rightPage, 1.0);

    auto page = [&](const QPolygonF& quadPoints, bool left) {
        QPainterPath path;
        path.addPolygon(quadPoints);
        path.closeSubpath();
        // The gradient runs from the outer edge to the gutter at 216 for both pages, so one set of
        // stops shades them as mirror images.
        QLinearGradient paper(left ? QPointF(40, 0) : QPointF(398, 0), QPointF(216, 0));
        paper.setColorAt(0.0, kPaper.darker(106));
        paper.setColorAt(0.7, kPaper);
        paper.setColorAt(1.0, kPaper.darker(112));
        p.fillPath(path, paper);
        // The clip and the page transform must not reach the second page or the drawing that
        // follows.
        p.save();
        // The path is in picture coordinates, so the clip has to be set before the page transform;
        // afterwards it would be mapped a second time.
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
    // Both pages form one clip region, which keeps the gutter shade off the boards.
    both.addPolygon(leftPage);
    both.closeSubpath();
    both.addPolygon(rightPage);
    both.closeSubpath();
    // The gradient is centred on the fold: 190 and 242 lie 26 either side of 216.
    QLinearGradient gutter(190, 0, 242, 0);
    gutter.setColorAt(0.0, QColor(60, 30, 10, 0));
    gutter.setColorAt(0.5, QColor(60, 30, 10, 110));
    gutter.setColorAt(1.0, QColor(60, 30, 10, 0));
    p.save();
    p.setClipPath(both);
    p.fillRect(QRectF(180, 280, 70, 120), gutter);
    p.restore();
    p.setPen(QPen(QColor(90, 50, 25, 160), 0.8));
    p.drawLine(farGutter, nearGutter);

    // Ribbon bookmark.
    QPainterPath ribbon;
    // Starts 3 pixels either side of the gutter and runs off the lower edge of the 401 pixel high
    // picture.
    ribbon.moveTo(213, 386);
    ribbon.cubicTo(214, 392, 208, 396, 206, 401);
    ribbon.lineTo(214, 401);
    ribbon.cubicTo(216, 396, 220, 392, 219, 386);
    ribbon.closeSubpath();
    p.fillPath(ribbon, QColor(0xa8, 0x22, 0x2c));
}

// The pen is drawn lying along the x axis and then placed by the transform. With a turn of -24
// degrees, the nib's point at -70 lands near (254, 381), below and to the left of the barrel.
void drawPen(QPainter& p) {
    p.save();
    p.translate(318, 352);
    p.rotate(-24);
    // Shadow.
    for (int i = 0; i < 4; ++i) {
        QPainterPath s;
        // The offset of 2 and 4 is in the pen's own coordinates, so the shadow turns with the pen.
        s.addRoundedRect(QRectF(-52 + 2, -3.5 + 4 + i * 0.7, 100, 8), 4, 4);
        p.fillPath(s, QColor(0, 0, 0, 26));
    }
    // Nib.
    QPainterPath nib;
    // The base of the nib at -52 lies under the barrel, which begins at -54 and is painted later,
    // so no gap shows at the joint.
    nib.moveTo(-52, -3.2);
    nib.lineTo(-70, 0);
    nib.lineTo(-52, 3.2);
    nib.closeSubpath();
    p.fillPath(nib, gilt(QPointF(0, -3.2), QPointF(0, 3.2)));
    p.setPen(QPen(kGoldDeep.darker(150), 0.6));
    p.drawLine(QPointF(-68, 0), QPointF(-58, 0));
    // Barrel.
    QPainterPath barrel;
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

// Draws lettering as paths so that one shape can serve for shadow, gilt fill and outline. Shadows
// go down before their text.
void drawTitle(QPainter& p) {
    const double x = 38.0;
    QFont titleFont = makeFont("Liberation Serif", 80, QFont::Bold, false, 1.0);
    // Font metrics depend on the installed fonts, so the size is found by measuring: it starts at
    // 80 pixels and drops by one until the word fits.
    while (textWidth(titleFont, "Ortavel") > 252.0)
        titleFont.setPixelSize(titleFont.pixelSize() - 1);
    QPainterPath title;
    title.addText(x, 112, titleFont, "Ortavel");
    // Five faint copies from (1, 2) to (3.4, 4.4) merge into a soft drop shadow.
    for (int i = 0; i < 5; ++i)
        p.fillPath(title.translated(1.0 + i * 0.6, 2.0 + i * 0.6), QColor(0, 0, 0, 40));
    const QRectF box = title.boundingRect();
    // The gradient is fitted to the real glyph bounds, so the gilt spans the letters at whatever
    // size was chosen.
    p.fillPath(title, gilt(box.topLeft(), box.bottomLeft()));
    p.setPen(QPen(QColor(0x5a, 0x38, 0x10, 160), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(title);

    // Gilt rule with a lozenge.
    const double ruleY = 134.0;
    // The rule is at least 250 long even if the word comes out narrower. In that case it ends at
    // 288, its middle is 163, and the two pieces leave the gap from 153 to 173 for the ornament.
    const double ruleEnd = x + std::max(box.width(), 250.0);
    const double mid = (x + ruleEnd) / 2.0;
    p.fillRect(QRectF(x, ruleY, mid - x - 10, 1.2), withAlpha(kGold, 220));
    p.fillRect(QRectF(mid + 10, ruleY, ruleEnd - mid - 10, 1.2), withAlpha(kGold, 220));
    // Half of the rule's 1.2 thickness is added so that the ornament is centred on it.
    drawFleuron(p, QPointF(mid, ruleY + 0.6), 3.6);

    QFont tagFont = makeFont("Liberation Serif", 20, QFont::Normal, true);
    // Only the longer first line is measured; the second shares its font and therefore fits too.
    while (textWidth(tagFont, "Termos de Abertura e Encerramento") > 262.0)
        tagFont.setPixelSize(tagFont.pixelSize() - 1);
    QPainterPath tagline;
    tagline.addText(x, 166, tagFont, "Termos de Abertura e Encerramento");
    tagline.addText(x, 192, tagFont, "Cabeçalhos de Livros");
    p.fillPath(tagline.translated(1, 1.5), QColor(0, 0, 0, 120));
    p.fillPath(tagline, QColor(0xf6, 0xe9, 0xcc));

    const QFont capsFont = makeFont("Liberation Sans", 10, QFont::Bold, false, 2.2);
    QPainterPath caps;
    caps.addText(x + 1, 222, capsFont, "LIVROS DE ACTAS  ·  FOLHAS SOLTAS");
    p.fillPath(caps.translated(0.8, 1.0), QColor(0, 0, 0, 110));
    p.fillPath(caps, withAlpha(kGold, 235));
}

// Composes the main picture from back to front: room, books, pen, vignette, lettering, frame.
// Title and frame follow the vignette so that the darkening does not dull their gilt.
QImage drawBackground() {
    constexpr int kWidth = 600;
    constexpr int kHeight = 401;
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is filled before painting.
    img.fill(Qt::black);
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
    // The picture stays clear up to 55% of the radius, about 236 pixels from the centre. The
    // bottom right corner is some 383 pixels away and gets an alpha of about 114.
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(10, 4, 0, 150));
    p.fillRect(img.rect(), vignette);

    drawTitle(p);

    // Thin gilt frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(kGold, 120), 1.0));
    // Half-pixel positions let a one pixel pen cover whole pixels; at whole coordinates
    // antialiasing would smear it over two. The inner frame is half as strong.
    p.drawRect(QRectF(6.5, 6.5, kWidth - 13, kHeight - 13));
    p.setPen(QPen(withAlpha(kGold, 60), 1.0));
    p.drawRect(QRectF(9.5, 9.5, kWidth - 19, kHeight - 19));
    p.end();
    return img;
}

// ---------------------------------------------------------------------------------------------
// About window logo: the maker's name on a leather spine
// ---------------------------------------------------------------------------------------------

// A small open book, gilt, centred on c with the given half width.
void drawBookEmblem(QPainter& p, QPointF c, double half, const QBrush& brush, const QColor& lines) {
    // Height follows width, so a caller sizes the emblem through half alone.
    const double h = half * 0.9;
    QPainterPath pages;
    for (const double side : {-1.0, 1.0}) {
        // The sign carries the mirroring, so left and right pages share the same curve factors.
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
    // Small emblems keep a visible line: below a half width of about 10.9 the pen stays at 0.6.
    const double pen = std::max(0.6, half * 0.055);
    p.setPen(QPen(lines, pen));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pages);
    p.drawLine(QPointF(c.x(), c.y() - h * 0.38), QPointF(c.x(), c.y() + h * 0.5));
    for (int i = 0; i < 3; ++i) {
        // The three text lines sit at -0.2 h, 0 and 0.2 h from the centre and slope down towards
        // the outer edge by 0.05 h.
        const double y = c.y() - h * 0.2 + i * h * 0.2;
        for (const double side : {-1.0, 1.0}) {
            p.drawLine(QPointF(c.x() + side * half * 0.22, y - h * 0.05),
                       QPointF(c.x() + side * half * 0.78, y));
        }
    }
}

// Paints the spine from the leather outwards: bands and rules, emblem, label with its name,
// ornament, and finally the rounding shade over all of them.
QImage drawLogo() {
    constexpr int kWidth = 45;
    constexpr int kHeight = 242;
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, kWidth, kHeight);
    const QColor leather(0x74, 0x1d, 0x26);

    QLinearGradient base(0, 0, 0, kHeight);
    base.setColorAt(0.0, leather.lighter(110));
    base.setColorAt(1.0, leather.darker(125));
    p.fillRect(r, base);

    auto rule = [&](double y, double t) { p.fillRect(QRectF(0, y, kWidth, t), kGold); };
    // Dark ends and a light upper part make the 7 pixel strip look raised. The rules leave 1.5
    // pixels of leather between themselves and the strip.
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
    // These two mirror the pair at the top edge, so they are measured back from kHeight.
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
    // The text is turned by a quarter, so its length is limited by the label's height: 121 - 14 =
    // 107.
    drawCentredText(p, label.center(), -90.0,
                    makeFont("Liberation Serif", 21, QFont::Bold, false, 2.6), "KELMARO",
                    label.height() - 14,
                    QBrush(gilt(QPointF(label.left(), 0), QPointF(label.right(), 0))));

    drawFleuron(p, QPointF(kWidth / 2.0, 227), 3.0);

    // Round the spine.
    QLinearGradient shade(0, 0, kWidth, 0);
    shade.setColorAt(0.0, QColor(0, 0, 0, 150));
    shade.setColorAt(0.16, QColor(0, 0, 0, 20));
    shade.setColorAt(0.36, QColor(255, 236, 200, 40));
    shade.setColorAt(0.55, QColor(255, 236, 200, 0));
    shade.setColorAt(0.82, QColor(0, 0, 0, 50));
    shade.setColorAt(1.0, QColor(0, 0, 0, 160));
    p.fillRect(r, shade);
    p.end();
    return img;
}

// ---------------------------------------------------------------------------------------------
// Program icon: a closed ledger with leather spine and corners
// ---------------------------------------------------------------------------------------------

// Drawn on a 72 x 72 grid, scaled to size.
QImage drawIcon(int size) {
    // All coordinates below are in grid units, so one unit is about 3.56 pixels at size 256 and
    // 0.67 at size 48. The shapes are redrawn at each size, not resampled from a finished bitmap.
    constexpr double kGrid = 72.0;
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // What lies outside the book must keep alpha 0, because the saved icons take their outline
    // from it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kGrid, size / kGrid);

    const QColor leather(0x5a, 0x24, 0x16);
    const QColor cloth(0x8e, 0x22, 0x2e);

    // Back board and page block, seen below and to the right of the front board.
    QPainterPath back;
    // The layers shrink towards the front: back board to (65, 68), pages to (62, 64), front board
    // to (59, 60). The steps between them form the visible thickness at the right and bottom.
    back.addRoundedRect(QRectF(11, 8, 54, 60), 3, 3);
    p.fillPath(back, leather.darker(150));
    QPainterPath pages;
    pages.addRoundedRect(QRectF(10, 6, 52, 58), 2, 2);
    QLinearGradient paper(0, 6, 0, 64);
    paper.setColorAt(0.0, QColor(0xf3, 0xe8, 0xcb));
    paper.setColorAt(1.0, QColor(0xd6, 0xc6, 0x9f));
    p.fillPath(pages, paper);
    p.setPen(QPen(QColor(0xb0, 0x9a, 0x70), 0.6));
    // Leaf lines at 59.9 and 60.8, and at 61.9 and 62.8 below, fall in the strip of pages that the
    // front board leaves uncovered.
    for (int i = 1; i <= 2; ++i) {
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
    // Corners and spine are drawn with square edges; the clip gives them the board's rounded
    // outline.
    p.setClipPath(board);
    for (const QPointF& corner : {front.topRight(), front.bottomRight()}) {
        QPainterPath tri;
        const double s = 13.0;
        // The triangle must grow into the board, so it goes 13 down from the top corner and 13 up
        // from the bottom one.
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
    // Ends the clip to the front board; the ribbon below lies outside it and would otherwise
    // vanish.
    p.restore();

    // Title label.
    const QRectF label(27, 19, 24, 17);
    // The frame is a larger gilt rectangle that the label then covers, leaving a border of 1.5.
    p.fillRect(label.adjusted(-1.5, -1.5, 1.5, 1.5), gold);
    QLinearGradient labelGrad(label.topLeft(), label.bottomLeft());
    labelGrad.setColorAt(0.0, QColor(0xfa, 0xf1, 0xda));
    labelGrad.setColorAt(1.0, QColor(0xe6, 0xd6, 0xae));
    p.fillRect(label, labelGrad);
    // The three bars have different lengths but share the label's centre at x = 39.
    p.fillRect(QRectF(30.5, 23.5, 17, 1.6), QColor(0x3a, 0x2a, 0x22));
    p.fillRect(QRectF(32.5, 28, 13, 1.2), QColor(0x3a, 0x2a, 0x22, 190));
    p.fillRect(QRectF(33.5, 31.5, 11, 1.2), QColor(0x3a, 0x2a, 0x22, 190));

    // Board edge highlight.
    p.setPen(QPen(QColor(255, 220, 200, 70), 0.8));
    p.setBrush(Qt::NoBrush);
    // The highlight runs from 21 to 45, between the gilt edge of the spine and the leather corner
    // that begins at 46.
    p.drawLine(QPointF(front.left() + 14, front.top() + 0.6),
               QPointF(front.right() - 14, front.top() + 0.6));

    // Ribbon bookmark hanging from the page block.
    QPainterPath ribbon;
    ribbon.moveTo(41, 62);
    ribbon.lineTo(41, 71);
    // The notch, 2.4 above the two tips, gives the ribbon its swallowtail end.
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

}  // namespace

// Returns 0 when all files were written, 1 if the folder or a file failed, and 2 when the argument
// is missing.
int main(int argc, char* argv[]) {
    // Qt picks its platform plugin while the application object is built, so this must come first.
    // Offscreen lets the tool run without a display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Font handling in QPainter needs a living QGuiApplication, so it is created before the first
    // picture.
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: draw_assets <output-folder>\n");
        return 2;
    }
    const QDir dir(args.at(1));
    // mkpath also creates missing parent folders and succeeds if the folder is already there.
    if (!QDir().mkpath(dir.absolutePath())) {
        std::fprintf(stderr, "draw_assets: cannot create %s\n", qPrintable(dir.absolutePath()));
        return 1;
    }

    const QImage icon = drawIcon(72);
    struct Output {
        QString name;
        bool ok;
    };
    // The files are drawn and written while this list is built, from top to bottom. A failed write
    // only sets its flag, so the remaining files are still attempted and reported.
    std::vector<Output> outputs = {
        {"background.bmp", writeBmp8(dir.filePath("background.bmp"), quantise(drawBackground()))},
        {"logo.bmp", writeBmp8(dir.filePath("logo.bmp"), quantise(drawLogo()))},
        {"ortavel.ico", writeIco24(dir.filePath("ortavel.ico"), icon)},
        {"ortavel.png",
         icon.convertToFormat(QImage::Format_ARGB32).save(dir.filePath("ortavel.png"), "PNG")},
    };
    // The desktop's icon theme sizes.
    for (const int size : {48, 64, 128, 256}) {
        const QString name = QStringLiteral("icons/ortavel-%1.png").arg(size);
        // QImage::save does not create folders. If this call fails, the save that follows fails
        // too and is reported there.
        dir.mkpath(QStringLiteral("icons"));
        outputs.push_back({name, drawIcon(size)
                                     .convertToFormat(QImage::Format_ARGB32)
                                     .save(dir.filePath(name), "PNG")});
    }
    // Results are reported together once all writes have been tried; failures go to stderr and
    // successes to stdout.
    int failures = 0;
    for (const Output& o : outputs) {
        if (!o.ok) {
            std::fprintf(stderr, "draw_assets: failed to write %s\n",
                         qPrintable(dir.filePath(o.name)));
            ++failures;
        } else {
            std::printf("wrote %s\n", qPrintable(dir.filePath(o.name)));
        }
    }
    return failures == 0 ? 0 : 1;
}
