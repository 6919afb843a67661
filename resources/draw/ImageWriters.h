// Writes BMP and ICO files byte by byte, so that their layout does not depend on Qt's image
// writers.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

#include "resources/draw/IndexedImage.h"

namespace draw {

// Little-endian file writing.
class ByteWriter {
  public:
    void u8(std::uint8_t v) { bytes_.append(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v & 0xffu));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>((v >> (8 * i)) & 0xffu));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void zeros(int count) {
        for (int i = 0; i < count; ++i)
            u8(0);
    }
    const QByteArray& bytes() const { return bytes_; }

  private:
    QByteArray bytes_;
};

// Writes `bytes` into the file at `path`, replacing it; false if it could not be written whole.
bool saveBytes(const QString& path, const QByteArray& bytes);

// Windows BMP, 8 bits per pixel, 256-entry palette, BI_RGB, bottom-up rows padded to 4 bytes.
bool writeBmp8(const QString& path, const IndexedImage& img);

// Windows icon with one 24-bit image and its AND mask (1 = transparent where alpha < 128).
bool writeIco24(const QString& path, const QImage& source);

}  // namespace draw
