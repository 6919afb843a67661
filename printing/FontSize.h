#pragma once

#include <QFont>

namespace printing {

// A font is kept, as on the windows, by its height in pixels of a given
// resolution; its point size is derived from that height and back, both
// rounded by MulDiv. A negative height asks for the em height, without
// internal leading.

// -MulDiv(height, 72, resolution): a 13-pixel em at 96 dpi is 10 points.
int sizeOfHeight(int height, int resolution);

// -MulDiv(size, resolution, 72): 10 points at 96 dpi is a height of -13.
int heightOfSize(int size, int resolution);

// The font's point size at a resolution: from its em height in pixels when
// it has one, else its own point size to the nearest whole point.
int sizeOf(const QFont& font, int resolution);

// The font set to a whole point size, held as its em height in pixels.
QFont withSize(QFont font, int size, int resolution);

}  // namespace printing
