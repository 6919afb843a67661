#include "printing/PagePainter.h"

#include <QGlyphRun>
#include <QPainter>

#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace printing {

const QRawFont& PagePainter::rawFont(const QFont& font) {
    if (!raw_.isValid() || font != font_) {
        font_ = font;
        raw_ = QRawFont::fromFont(font);
    }
    return raw_;
}

PagePainter::SetText PagePainter::set(const QString& text, const QFont& font) {
    const QRawFont& raw = rawFont(font);
    SetText result;
    result.glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances =
        raw.advancesForGlyphIndexes(result.glyphs, QRawFont::UseDesignMetrics);
    result.positions.reserve(advances.size());
    for (const QPointF& advance : advances) {
        result.positions << QPointF(result.width, 0);
        result.width += qRound(advance.x());
    }
    return result;
}

int PagePainter::textWidth(const QString& text, const QFont& font) {
    return set(text, font).width;
}

int PagePainter::cellHeight(const QFont& font) {
    const QRawFont& raw = rawFont(font);
    return qRound(raw.ascent()) + qRound(raw.descent());
}

void PagePainter::textOut(QPainter& painter, QPoint at, const QString& text, const QFont& font,
                          const QColor& color) {
    const SetText setText = set(text, font);
    const QRawFont& raw = rawFont(font);
    const int ascent = qRound(raw.ascent());
    painter.fillRect(QRect(at.x(), at.y(), setText.width, cellHeight(font)), Qt::white);
    if (setText.glyphs.isEmpty()) {
        return;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(setText.glyphs);
    run.setPositions(setText.positions);
    run.setUnderline(font.underline());
    run.setStrikeOut(font.strikeOut());
    painter.setPen(color);
    painter.drawGlyphRun(QPointF(at.x(), at.y() + ascent), run);
}

namespace {

// The painter's pixels a span of the page covers, from `start` to `end`:
// its edges rounded to whole pixels, and at least one pixel, centred where
// the span is, when it is thinner than that.
std::pair<int, int> screenSpan(qreal start, qreal end) {
    if (end - start >= 1) {
        const int first = qRound(start);
        return {first, std::max(1, qRound(end) - first)};
    }
    return {qFloor((start + end) / 2), 1};
}

// A rule's rectangle in the painter's own pixels, none of its sides thinner
// than one of them, filled without the painter's scale.
void fillOnScreen(QPainter& painter, const QRect& rule) {
    const QRectF shown = painter.combinedTransform().mapRect(QRectF(rule));
    const auto [left, width] = screenSpan(shown.left(), shown.right());
    const auto [top, height] = screenSpan(shown.top(), shown.bottom());
    painter.save();
    painter.resetTransform();
    painter.fillRect(QRect(left, top, width, height), Qt::black);
    painter.restore();
}

}  // namespace

// Rules across or down the page are exact rectangles one pixel wide; a
// slanted line is drawn with flat ends, which leave the end point out.
void PagePainter::line(QPainter& painter, QPoint from, QPoint to, Rules rules) {
    const auto fill = [&](const QRect& rule) {
        rules == Rules::OnScreen ? fillOnScreen(painter, rule) : painter.fillRect(rule, Qt::black);
    };
    if (from.y() == to.y()) {
        const int left = std::min(from.x(), to.x() + 1);
        fill(QRect(left, from.y(), std::abs(to.x() - from.x()), 1));
    } else if (from.x() == to.x()) {
        const int top = std::min(from.y(), to.y() + 1);
        fill(QRect(from.x(), top, 1, std::abs(to.y() - from.y())));
    } else {
        QPen pen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap);
        const qreal shownWidth = painter.combinedTransform().map(QLineF(0, 0, 1, 0)).length();
        if (rules == Rules::OnScreen && shownWidth < 1) {
            pen.setCosmetic(true);  // one of the painter's pixels, whatever the scale
        }
        painter.setPen(pen);
        painter.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    }
}

}  // namespace printing
