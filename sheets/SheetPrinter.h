#pragma once

#include <QString>

#include <functional>

#include "sheets/RunResult.h"
#include "sheets/SheetRun.h"

namespace sheets {

// Where a numbered run's sheets go: the printer of a window (RunPrinter), or
// whatever stands for it on a desk that prints without one.
class SheetPrinter {
  public:
    virtual ~SheetPrinter() = default;
    // Prints the run's sheets, one after the other; before each, halt may
    // give a reason to end the run there, as a failure. A run started while
    // one prints raises "Printing in progress".
    virtual RunResult print(const SheetRun& run, const std::function<QString()>& halt) = 0;
    virtual bool printing() const = 0;
};

}  // namespace sheets
