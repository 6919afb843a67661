#pragma once

#include <cstdint>

namespace printing {

// a x b / c without intermediate overflow, rounded to the nearest integer
// with halves away from zero. -1 when c is 0 or the result does not fit in
// 32 bits (as the Windows function of the same name).
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

}  // namespace printing
