/*
 * Builds the palette by cutting the picture's pixels into boxes of similar colour, then maps the
 * picture onto it with error diffusion. The boxes are index ranges over one shared pixel list,
 * which splitting reorders in place; the dithering pass therefore reads the converted image again
 * and not that list. The box with the largest error is split first, so palette entries go where
 * they reduce the error most.
 */
#include "resources/draw/Quantiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace draw {

namespace {

// Channels are stored in red, green, blue order, so that a split can pick one by index.
struct Rgb {
    std::array<std::uint8_t, 3> c;
};

// A half-open range [begin, end) of the pixel list. Together the boxes cover the list without gaps
// or overlap.
struct ColourBox {
    std::size_t begin = 0;
    std::size_t end = 0;
    double error = 0.0;  // sum of squared distances to the box mean
};

// Uses sum of squares minus squared sum over n, which needs one pass and no mean beforehand.
// Values 10 and 20 give 500 - 900 / 2 = 50, the same as 25 + 25 around the mean 15.
double boxError(const std::vector<Rgb>& px, std::size_t begin, std::size_t end) {
    const double n = static_cast<double>(end - begin);
    double total = 0.0;
    for (int k = 0; k < 3; ++k) {
        double sum = 0.0;
        double squares = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const double v = px[i].c[static_cast<std::size_t>(k)];
            sum += v;
            squares += v * v;
        }
        total += squares - sum * sum / n;
    }
    // Rounding in the subtraction can leave a tiny negative result.
    return std::max(0.0, total);
}

// Splits a box along its widest channel at the position that leaves the least total error.
std::size_t splitBox(std::vector<Rgb>& px, const ColourBox& box) {
    // Width here means summed squared deviation, not maximum minus minimum, so a few outliers
    // count for less than a broad mix.
    std::array<double, 3> spread{};
    for (std::size_t k = 0; k < 3; ++k) {
        double sum = 0.0;
        double squares = 0.0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            const double v = px[i].c[k];
            sum += v;
            squares += v * v;
        }
        const double n = static_cast<double>(box.end - box.begin);
        spread[k] = squares - sum * sum / n;
    }
    const std::size_t axis =
        static_cast<std::size_t>(std::max_element(spread.begin(), spread.end()) - spread.begin());
    // Only this box's range is reordered, so the index ranges of the other boxes stay valid.
    std::sort(px.begin() + static_cast<std::ptrdiff_t>(box.begin),
              px.begin() + static_cast<std::ptrdiff_t>(box.end),
              [axis](const Rgb& a, const Rgb& b) { return a.c[axis] < b.c[axis]; });

    const std::size_t n = box.end - box.begin;
    // prefix[i] holds the channel sums (0 to 2) and sums of squares (3 to 5) of the first i
    // pixels, so the error of a part comes from one subtraction instead of a new pass.
    std::vector<std::array<double, 6>> prefix(n + 1, std::array<double, 6>{});
    for (std::size_t i = 0; i < n; ++i) {
        prefix[i + 1] = prefix[i];
        for (std::size_t k = 0; k < 3; ++k) {
            const double v = px[box.begin + i].c[k];
            prefix[i + 1][k] += v;
            prefix[i + 1][k + 3] += v * v;
        }
    }
    // Positions count from the start of the box, and from must be less than to, because the count
    // is a divisor.
    auto errorOf = [&prefix](std::size_t from, std::size_t to) {
        const double count = static_cast<double>(to - from);
        double e = 0.0;
        for (std::size_t k = 0; k < 3; ++k) {
            const double s = prefix[to][k] - prefix[from][k];
            const double q = prefix[to][k + 3] - prefix[from][k + 3];
            e += q - s * s / count;
        }
        return e;
    };
    std::size_t best = n / 2;
    double bestError = std::numeric_limits<double>::max();
    for (std::size_t i = 1; i < n; ++i) {
        // Pixels with equal values on the axis stay together. For 10, 10, 200 the only cut tried
        // is before the 200.
        if (px[box.begin + i].c[axis] == px[box.begin + i - 1].c[axis])
            continue;
        const double e = errorOf(0, i) + errorOf(i, n);
        if (e < bestError) {
            bestError = e;
            best = i;
        }
    }
    return box.begin + best;
}

}  // namespace

IndexedImage quantise(const QImage& source) {
    // RGB32 rows hold one QRgb per pixel, which the casts below depend on.
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    IndexedImage out;
    out.width = img.width();
    out.height = img.height();

    std::vector<Rgb> px;
    px.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < out.width; ++x) {
            px.push_back(Rgb{{static_cast<std::uint8_t>(qRed(line[x])),
                              static_cast<std::uint8_t>(qGreen(line[x])),
                              static_cast<std::uint8_t>(qBlue(line[x]))}});
        }
    }

    std::vector<ColourBox> boxes{{0, px.size(), boxError(px, 0, px.size())}};
    // The limit keeps box numbers within one byte.
    while (boxes.size() < 256) {
        auto worst = std::max_element(
            boxes.begin(), boxes.end(),
            [](const ColourBox& a, const ColourBox& b) { return a.error < b.error; });
        // The worst box has no error left, so the others have none either: a picture of 10 colours
        // stops at 10 boxes.
        if (worst->error <= 0.0)
            break;
        // A copy, because the box's end is still needed after *worst is overwritten. That write
        // must also precede push_back, which may move the vector and invalidate the iterator.
        const ColourBox box = *worst;
        const std::size_t middle = splitBox(px, box);
        *worst = ColourBox{box.begin, middle, boxError(px, box.begin, middle)};
        boxes.push_back(ColourBox{middle, box.end, boxError(px, middle, box.end)});
    }

    out.palette.fill(qRgb(0, 0, 0));
    std::vector<std::array<int, 3>> pal;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        std::array<double, 3> sum{};
        for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i)
            for (std::size_t k = 0; k < 3; ++k)
                sum[k] += px[i].c[k];
        const double n = static_cast<double>(boxes[b].end - boxes[b].begin);
        std::array<int, 3> c{};
        // A palette entry is the rounded mean of its box; entries beyond the last box stay black.
        for (std::size_t k = 0; k < 3; ++k)
            c[k] = static_cast<int>(std::lround(sum[k] / n));
        pal.push_back(c);
        out.palette[b] = qRgb(c[0], c[1], c[2]);
    }

    // Serpentine Floyd-Steinberg with slightly damped error, which keeps flat areas calm.
    constexpr double kDamping = 0.85;
    const std::size_t w = static_cast<std::size_t>(out.width);
    // One spare cell at either end takes the error pushed past the picture's edge, so column x
    // lives at index x + 1 and no bounds test is needed.
    std::vector<std::array<double, 3>> current(w + 2), next(w + 2);
    out.pixels.assign(w * static_cast<std::size_t>(out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        // After the swap this row still holds errors that have already been used.
        std::fill(next.begin(), next.end(), std::array<double, 3>{});
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        const bool leftToRight = (y % 2) == 0;
        for (int step = 0; step < out.width; ++step) {
            const int x = leftToRight ? step : out.width - 1 - step;
            const std::size_t xi = static_cast<std::size_t>(x) + 1;
            const std::array<double, 3> want{
                std::clamp(qRed(line[x]) + current[xi][0], 0.0, 255.0),
                std::clamp(qGreen(line[x]) + current[xi][1], 0.0, 255.0),
                std::clamp(qBlue(line[x]) + current[xi][2], 0.0, 255.0)};
            std::size_t bestIndex = 0;
            double bestDistance = std::numeric_limits<double>::max();
            for (std::size_t i = 0; i < pal.size(); ++i) {
                const double dr = want[0] - pal[i][0];
                const double dg = want[1] - pal[i][1];
                const double db = want[2] - pal[i][2];
                // Green differences weigh most and red least. On a tie the lower index wins.
                const double d = 2.0 * dr * dr + 4.0 * dg * dg + 3.0 * db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    bestIndex = i;
                }
            }
            out.pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(bestIndex);
            const std::size_t ahead = leftToRight ? xi + 1 : xi - 1;
            const std::size_t behind = leftToRight ? xi - 1 : xi + 1;
            for (std::size_t k = 0; k < 3; ++k) {
                // For a wanted 100 and a chosen 90 the damped error is 8.5, shared as 3.72 ahead,
                // 1.59 below behind, 2.66 below and 0.53 below ahead.
                const double e = (want[k] - pal[bestIndex][k]) * kDamping;
                current[ahead][k] += e * 7.0 / 16.0;
                next[behind][k] += e * 3.0 / 16.0;
                next[xi][k] += e * 5.0 / 16.0;
                next[ahead][k] += e * 1.0 / 16.0;
            }
        }
        std::swap(current, next);
    }
    return out;
}

}  // namespace draw
