// Reduces a picture to 256 colours: a median-cut palette and Floyd-Steinberg dithering.
#pragma once

#include <QImage>

#include "resources/draw/IndexedImage.h"

namespace draw {

IndexedImage quantise(const QImage& source);

}  // namespace draw
