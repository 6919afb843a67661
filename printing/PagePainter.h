#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QString>

class QPainter;

namespace printing {

// Text and lines on a page in printer pixels, as the printer's own text
// output and line drawing give them: every character's glyph straight from
// the font's character map (no kerning, no shaping), each advance rounded to
// a whole pixel and the text width their sum; an opaque white text cell
// behind the glyphs; lines that leave out their end point.
class PagePainter {
  public:
    int textWidth(const QString& text, const QFont& font);

    // The cell's height: the font's ascent plus descent, each rounded.
    int cellHeight(const QFont& font);

    // Fills the text cell, top-left at `at`, white, then draws the glyphs in
    // color (with the font's underline and strikeout).
    void textOut(QPainter& painter, QPoint at, const QString& text, const QFont& font,
                 const QColor& color);

    // How lines are drawn: exactly as at the printer, or, for a view of the
    // page on a screen, never thinner than one of the painter's own pixels,
    // so that a rule one printer pixel thick, shown at a sixth of a screen
    // pixel, still shows dark and not as a faint grey.
    enum class Rules { AsPrinted, OnScreen };

    // A 1-pixel black line from `from` up to, not including, `to`.
    static void line(QPainter& painter, QPoint from, QPoint to, Rules rules = Rules::AsPrinted);

  private:
    struct SetText {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        int width = 0;
    };
    SetText set(const QString& text, const QFont& font);
    const QRawFont& rawFont(const QFont& font);

    QFont font_;
    QRawFont raw_;
};

}  // namespace printing
