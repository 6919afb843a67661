/*
 * Converts between pixel heights and point sizes through MulDiv, with a minus sign because em
 * heights are kept negative.
 */
#include "printing/FontSize.h"

#include <QtMath>

#include "printing/MulDiv.h"

namespace printing {

int sizeOfHeight(int height, int resolution) {
    return -MulDiv(height, 72, resolution);
}

int heightOfSize(int size, int resolution) {
    return -MulDiv(size, resolution, 72);
}

int sizeOf(const QFont& font, int resolution) {
    // Qt reports -1 here for a font sized in points.
    if (font.pixelSize() > 0) {
        return sizeOfHeight(-font.pixelSize(), resolution);
    }
    return qRound(font.pointSizeF());
}

QFont withSize(QFont font, int size, int resolution) {
    font.setPixelSize(-heightOfSize(size, resolution));
    return font;
}

}  // namespace printing
