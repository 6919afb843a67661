/*
 * Forms the product in 64 bits, then rounds the truncated quotient by its remainder before
 * checking the range.
 */
#include "printing/MulDiv.h"

#include <limits>

namespace printing {

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = std::int64_t{a} * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    const auto magnitude = [](std::int64_t v) { return v < 0 ? -v : v; };
    // -936 / 96 truncates to -9 with remainder -72; twice 72 reaches 96, so the result is -10.
    if (2 * magnitude(remainder) >= magnitude(c)) {
        quotient += (product < 0) != (c < 0) ? -1 : 1;
    }
    if (quotient > std::numeric_limits<std::int32_t>::max() ||
        quotient < std::numeric_limits<std::int32_t>::min()) {
        return -1;
    }
    return static_cast<std::int32_t>(quotient);
}

}  // namespace printing
