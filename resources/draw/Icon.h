// Program icon: a closed ledger with leather spine and corners.
#pragma once

#include <QImage>

namespace draw {

// Drawn on a 72 x 72 grid, scaled to size.
QImage drawIcon(int size);

}  // namespace draw
