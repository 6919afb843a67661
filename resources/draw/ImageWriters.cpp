/*
 * Builds complete BMP and ICO files in memory and writes each to disk in one call. Both writers
 * compute the padded row sizes first, because the headers state sizes and offsets that come before
 * the data, and then emit the rows from bottom to top. The info header is shared by the two
 * formats. The result is true only if the file could be opened and every byte was accepted.
 */
#include "resources/draw/ImageWriters.h"

#include <QFile>
#include <vector>

namespace draw {

namespace {

// BITMAPINFOHEADER (40 bytes).
void writeInfoHeader(ByteWriter& w, int width, int height, int bitCount, std::uint32_t imageSize,
                     std::int32_t pelsPerMetre, std::uint32_t coloursUsed) {
    w.u32(40);                                    // biSize
    w.i32(width);                                 // biWidth
    // A positive height obliges both callers to write the last row first.
    w.i32(height);                                // biHeight (positive: bottom-up)
    w.u16(1);                                     // biPlanes
    w.u16(static_cast<std::uint16_t>(bitCount));  // biBitCount
    w.u32(0);                                     // biCompression = BI_RGB
    w.u32(imageSize);                             // biSizeImage
    w.i32(pelsPerMetre);                          // biXPelsPerMeter
    w.i32(pelsPerMetre);                          // biYPelsPerMeter
    w.u32(coloursUsed);                           // biClrUsed
    w.u32(0);                                     // biClrImportant (all)
}

}  // namespace

// Opening empties an existing file. A failed or short write makes the counts differ and so returns
// false.
bool saveBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

bool writeBmp8(const QString& path, const IndexedImage& img) {
    // Rows are padded to a multiple of 4 bytes: width 5 takes 8, width 8 stays at 8.
    const int stride = (img.width + 3) & ~3;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * img.height);
    // Pixel data begin at byte 1078, after the headers and 256 colours of 4 bytes. The palette
    // must have exactly 256 entries, because the loop below writes as many as it finds.
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    ByteWriter w;
    // BITMAPFILEHEADER
    w.u8('B');
    w.u8('M');
    w.u32(offset + imageSize);  // bfSize
    w.u16(0);                   // bfReserved1
    w.u16(0);                   // bfReserved2
    w.u32(offset);              // bfOffBits
    writeInfoHeader(w, img.width, img.height, 8, imageSize, 2835, 256);
    for (const QRgb c : img.palette) {  // RGBQUAD: blue, green, red, reserved
        w.u8(static_cast<std::uint8_t>(qBlue(c)));
        w.u8(static_cast<std::uint8_t>(qGreen(c)));
        w.u8(static_cast<std::uint8_t>(qRed(c)));
        w.u8(0);
    }
    for (int y = img.height - 1; y >= 0; --y) {
        // The source rows run from top to bottom without padding, so the index uses the width and
        // not the stride.
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width);
        for (int x = 0; x < img.width; ++x)
            w.u8(img.pixels[row + static_cast<std::size_t>(x)]);
        w.zeros(stride - img.width);
    }
    return saveBytes(path, w.bytes());
}

bool writeIco24(const QString& path, const QImage& source) {
    // Gives straight alpha; premultiplied values would come out too dark for translucent pixels.
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int width = img.width();
    const int height = img.height();
    const int colourStride = (width * 3 + 3) & ~3;
    // One bit per pixel, rounded up to whole groups of 32: width 32 takes 4 bytes, width 33 takes
    // 8.
    const int maskStride = ((width + 31) / 32) * 4;
    const std::uint32_t colourSize = static_cast<std::uint32_t>(colourStride * height);
    const std::uint32_t maskSize = static_cast<std::uint32_t>(maskStride * height);
    const std::uint32_t resourceSize = 40 + colourSize + maskSize;

    ByteWriter w;
    // ICONDIR
    w.u16(0);  // reserved
    w.u16(1);  // type: icon
    w.u16(1);  // image count
    // ICONDIRENTRY
    w.u8(static_cast<std::uint8_t>(width));
    // Each side has a single byte. 256 becomes 0, which the format reads as 256; larger sides do
    // not fit.
    w.u8(static_cast<std::uint8_t>(height));
    w.u8(0);    // colour count (no palette)
    w.u8(0);    // reserved
    w.u16(1);   // planes
    w.u16(24);  // bit count
    w.u32(resourceSize);
    w.u32(6 + 16);  // offset of the image data
    // An icon's header counts the colour rows and the mask rows together, hence the doubled
    // height. The directory entry keeps the real one.
    writeInfoHeader(w, width, height * 2, 24, colourSize + maskSize, 0, 0);

    for (int y = height - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Transparent pixels must be black, because the colour is combined with the screen by
            // XOR. The limit of 128 has to match the one in the mask loop.
            const QRgb c = qAlpha(line[x]) < 128 ? qRgb(0, 0, 0) : line[x];
            w.u8(static_cast<std::uint8_t>(qBlue(c)));
            w.u8(static_cast<std::uint8_t>(qGreen(c)));
            w.u8(static_cast<std::uint8_t>(qRed(c)));
        }
        w.zeros(colourStride - width * 3);
    }
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < width; ++x) {
            // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 sets
            // 0x80 >> 2 = 0x20 in byte 1.
            if (qAlpha(line[x]) < 128)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        for (const std::uint8_t b : row)
            w.u8(b);
    }
    return saveBytes(path, w.bytes());
}

}  // namespace draw
