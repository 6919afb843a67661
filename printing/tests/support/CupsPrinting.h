#pragma once

#include <memory>

#include "printing/CupsDevice.h"
#include "printing/Printer.h"
#include "printing/tests/support/TestScheduler.h"

namespace printing::test {

// A scheduler of the test's own with one queue, and the program's printer
// printing to it through CUPS, as the program does.
inline std::unique_ptr<TestScheduler> printThroughCups(TestScheduler::Options options) {
    auto scheduler = std::make_unique<TestScheduler>(std::move(options));
    printing::Printer().useDevice(std::make_unique<printing::CupsDevice>());
    return scheduler;
}

}  // namespace printing::test
