#pragma once

#include <QColor>
#include <QFont>

namespace printing {

// A font as the windows and the printer keep it: a face with its style and
// colour, and a signed height in pixels of its own resolution. A negative
// height asks for the em height, without internal leading. The point size is
// derived from the height and back, both rounded by MulDiv.
class TFont {
  public:
    // Face name, style (bold, italic, underline, strikeout) and pitch; the
    // size it holds does not count.
    QFont Face;
    QColor Color = Qt::black;
    int Height = -11;
    int PixelsPerInch = 96;

    // -MulDiv(Height, 72, PixelsPerInch).
    int Size() const;
    // Height := -MulDiv(size, PixelsPerInch, 72).
    void setSize(int size);

    // Font := source: copies face, height and colour; when the resolutions
    // differ, the size is then set again, so the point size stays and the
    // height is recomputed for this font's resolution.
    void assign(const TFont& source);

    // Moves the font to another resolution keeping its point size.
    void setPixelsPerInch(int resolution);

    // The em height in pixels of the font's resolution.
    int emHeight() const { return Height < 0 ? -Height : Height; }

    // The face at the em height, set as the printer sets text: no kerning, no
    // shaping.
    QFont toQFont() const;
};

// Point size - 10 when the point size exceeds 10, else 0; a number of
// printer pixels, whatever the resolution.
int sizeSurplus(const TFont& font);

// em height + size surplus: how far apart printed lines are.
int lineStep(const TFont& font);

}  // namespace printing
