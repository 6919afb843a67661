#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "sheets/SheetPrinter.h"

namespace sheets::test {

// A numbered run's sheets "printed" as their numbers, from first, while the
// run may go on; afterSheet hears of each one printed.
class ListPrinter : public SheetPrinter {
  public:
    int first = 1;
    QList<int> printed;
    std::function<void(int page)> afterSheet;

    RunResult print(const SheetRun& run, const std::function<QString()>& halt) override {
        RunResult result;
        result.count = run.count;
        for (int k = 0; k < run.count; ++k) {
            if (const QString why = halt(); !why.isEmpty()) {
                result.end = RunEnd::Failed;
                result.failure = why;
                break;
            }
            printed << first + k;
            ++result.sent;
            if (afterSheet) {
                afterSheet(first + k);
            }
        }
        return result;
    }
    bool printing() const override { return false; }
};

}  // namespace sheets::test
