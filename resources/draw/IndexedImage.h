// An image reduced to a palette of at most 256 colours, one byte per pixel.
#pragma once

#include <QRgb>
#include <array>
#include <cstdint>
#include <vector>

namespace draw {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::array<QRgb, 256> palette{};
    std::vector<std::uint8_t> pixels;  // row-major, top row first
};

}  // namespace draw
