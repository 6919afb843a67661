/*
 * Sizes here are derived from the signed pixel height and the resolution, so a change of size or
 * resolution ends by recomputing Height.
 */
#include "printing/Font.h"

#include "printing/FontSize.h"

namespace printing {

int TFont::Size() const {
    return sizeOfHeight(Height, PixelsPerInch);
}

void TFont::setSize(int size) {
    Height = heightOfSize(size, PixelsPerInch);
}

void TFont::assign(const TFont& source) {
    Face = source.Face;
    Color = source.Color;
    Height = source.Height;
    if (PixelsPerInch != source.PixelsPerInch) {
        setSize(source.Size());
    }
}

void TFont::setPixelsPerInch(int resolution) {
    // Read before PixelsPerInch changes, since Size() depends on it: height -13 at 96 is 10
    // points, which at 600 becomes -83.
    const int size = Size();
    PixelsPerInch = resolution;
    setSize(size);
}

QFont TFont::toQFont() const {
    QFont font = Face;
    if (emHeight() > 0) {
        font.setPixelSize(emHeight());
    }
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

int sizeSurplus(const TFont& font) {
    const int size = font.Size();
    return size > 10 ? size - 10 : 0;
}

int lineStep(const TFont& font) {
    return font.emHeight() + sizeSurplus(font);
}

}  // namespace printing
