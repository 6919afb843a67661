#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "sheets/SheetPrinter.h"

class QWidget;

namespace sheets {

// Prints a window's runs on the default printer, one page job a sheet. A
// run of several sheets shows its progress over the window, where
// "Cancelar" stops it at once, as closing the window does: a sheet the
// print system may already have whole is not waited for, and counts as
// unsure. The printer's
// failures end the run and are returned, never raised: the sheets already
// handed over stay printed. Once its sheets are handed over (unless its
// window is closing), the run's jobs are followed for a while, and the
// sheets a stopped printer still holds are counted in the result.
class RunPrinter : public SheetPrinter {
  public:
    RunPrinter(QWidget* owner, QString progressCaption);

    // A second run started while one prints raises "Printing in progress".
    // Before each sheet, halt may give a reason to end the run there, as a
    // failure.
    RunResult print(const SheetRun& run, const std::function<QString()>& halt = {}) override;
    bool printing() const override { return printing_; }
    // The window is being closed: the run stops at once, the sheet in hand
    // given up on even if the print system may have it.
    void quit();

  private:
    QWidget* owner_;
    QString progressCaption_;
    bool printing_ = false;
    bool quitting_ = false;
};

// What a run that ended early tells, in one box: why it ended and, for a
// run of several sheets of which some may have gone, how many went (one that
// failed before its first sheet tells the failure alone); then, whole or
// not, how many of its sheets a stopped printer holds and why. Nothing for a
// whole run the printer kept printing.
QString runEndMessage(const RunResult& result);
void tellRunEnd(const RunResult& result);

// After a numbered run (its first sheet numbered firstPage) that ended
// early: why, how many went, which sheet may be missing, and which sheet
// was the last one to come out of the printer well, the highest one that
// may have gone proposed. The answer, or nothing when the user does not
// know (the proposal then stands).
std::optional<qint64> askLastGoodSheet(QWidget* owner, const RunResult& result, qint64 firstPage);

}  // namespace sheets
