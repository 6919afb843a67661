// Main window picture: leather-bound ledgers on a desk, an open minute book, a pen and the
// program's name with its tagline.
#pragma once

#include <QImage>

namespace draw {

// 600 x 401 pixels.
QImage drawBackground();

}  // namespace draw
