#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <utility>

#include "printing/Printer.h"
#include "printing/PrinterException.h"

namespace printing::test {

// A printer object of a test's own over a device of the test's choice; the
// device stays reachable for checks.
template <class Device>
struct PrinterOn {
    template <class... Args>
    explicit PrinterOn(Args&&... args) {
        auto owned = std::make_unique<Device>(std::forward<Args>(args)...);
        device = owned.get();
        printer = std::make_unique<TPrinter>(std::move(owned));
    }
    Device* device = nullptr;
    std::unique_ptr<TPrinter> printer;
};

// The message of the EPrinter that action raises, or "" when none.
inline QString printerFailure(const std::function<void()>& action) {
    try {
        action();
    } catch (const EPrinter& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace printing::test
