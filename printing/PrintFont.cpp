/*
 * Moves fonts between window controls and the printer while keeping their point size. A TFont
 * holds its size as Height, which means something only together with PixelsPerInch, so a change of
 * resolution has to recompute Height.
 */
#include "PrintFont.h"

#include <QWidget>

#include "FontSize.h"

namespace printing {

TFont TFont::ofControl(const QWidget& control) {
    TFont font;
    const QFont& face = control.font();
    font.Face = face;
    font.Color = control.palette().color(QPalette::Text);
    font.PixelsPerInch = control.logicalDpiY();
    // A font set in points has no positive pixelSize; its size is then rounded to whole points,
    // while a pixel size is kept exactly, negated.
    font.Height = face.pixelSize() > 0
                      ? -face.pixelSize()
                      : heightOfSize(qRound(face.pointSizeF()), font.PixelsPerInch);
    return font;
}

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
    // Size() depends on the old resolution, so it must be read before PixelsPerInch changes.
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

void setControlFont(QWidget& control, const QFont& font, const QColor& color) {
    const int resolution = control.logicalDpiY();
    control.setFont(withSize(font, sizeOf(font, resolution), resolution));
    if (color.rgb() != control.palette().color(QPalette::Text).rgb()) {
        QPalette palette = control.palette();
        palette.setColor(QPalette::Text, color);
        control.setPalette(palette);
    }
}

// The points above 10: size 14 gives 4, size 10 or less gives 0. lineStep adds them as pixels.
int sizeSurplus(const TFont& font) {
    const int size = font.Size();
    return size > 10 ? size - 10 : 0;
}

int lineStep(const TFont& font) {
    return font.emHeight() + sizeSurplus(font);
}

}  // namespace printing
