#pragma once

#include <cstdio>
#include <cstdlib>

// Stops the run when a rule of the program does not hold, whatever the build
// type; libFuzzer then keeps the input that broke it.
#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : fuzz::ruleBroken(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void ruleBroken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, rule);
    std::abort();
}

}  // namespace fuzz
