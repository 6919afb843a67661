// About window logo: the maker's name on a leather spine.
#pragma once

#include <QImage>

namespace draw {

// 45 x 242 pixels.
QImage drawLogo();

}  // namespace draw
