#include "printing/PagePainter.h"

#include <QGlyphRun>
#include <QPainter>

#include <cstdlib>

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

// Rules across or down the page are exact rectangles one pixel wide; a
// slanted line is drawn with flat ends, which leave the end point out.
void PagePainter::line(QPainter& painter, QPoint from, QPoint to) {
    if (from.y() == to.y()) {
        const int left = std::min(from.x(), to.x() + 1);
        painter.fillRect(QRect(left, from.y(), std::abs(to.x() - from.x()), 1), Qt::black);
    } else if (from.x() == to.x()) {
        const int top = std::min(from.y(), to.y() + 1);
        painter.fillRect(QRect(from.x(), top, 1, std::abs(to.y() - from.y())), Qt::black);
    } else {
        painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    }
}

}  // namespace printing
