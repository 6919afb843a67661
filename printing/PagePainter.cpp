#include "PagePainter.h"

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

// A space leaves no ink, only its advance. Its glyph is left out of what is
// drawn because a PDF maps a glyph back to the first character that gives
// it, and the toolkit gives the space's glyph for a tab too: copied from the
// page, a space would read as a tab. Without it, a reader finds the gap.
PagePainter::SetText PagePainter::withoutSpaces(const QString& text, const SetText& setText) {
    SetText inked;
    inked.width = setText.width;
    for (qsizetype i = 0; i < setText.glyphs.size(); ++i) {
        if (i >= text.size() || text.at(i) != QLatin1Char(' ')) {
            inked.glyphs << setText.glyphs.at(i);
            inked.positions << setText.positions.at(i);
        }
    }
    return inked;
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
    if (font.underline() || font.strikeOut()) {
        // The lines run under the spaces too, so the run keeps them.
        run.setGlyphIndexes(setText.glyphs);
        run.setPositions(setText.positions);
    } else {
        const SetText inked = withoutSpaces(text, setText);
        if (inked.glyphs.isEmpty()) {
            return;
        }
        run.setGlyphIndexes(inked.glyphs);
        run.setPositions(inked.positions);
    }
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
