#pragma once

#include <QString>

#include "printing/PrintDevice.h"

namespace sheets {

// How a run of sheets ended.
enum class RunEnd {
    Whole,      // every sheet went to the print system
    Cancelled,  // "Cancelar" in its progress window
    Failed,     // the printer or the drawing failed
    Closed,     // its window was closed during it
};

struct RunResult {
    int count = 0;  // the run's sheets
    int sent = 0;   // those the print system took, from the first
    RunEnd end = RunEnd::Whole;
    QString failure;          // why it ended early, as the user reads it
    bool nextUnsure = false;  // the sheet after the sent ones may have gone too
    // The sent sheets the printer, stopped, still held in its queue once the
    // run was followed, and why.
    printing::HeldSheets held = {};
    bool whole() const { return end == RunEnd::Whole; }
    // Whether the run has something to tell: it ended early, or the printer
    // stopped with some of its sheets.
    bool anythingToTell() const { return !whole() || held.count > 0; }
    // Whether any sheet may have reached the printer.
    bool anySheetMayHaveGone() const { return sent > 0 || nextUnsure; }
    // How many sheets, from the first, may have reached it: where the
    // program cannot know, the higher count, so that no sheet is numbered
    // twice (one that did not come out leaves a gap, mended by a spoiled
    // sheet).
    int sheetsThatMayHaveGone() const { return sent + (nextUnsure ? 1 : 0); }
};

}  // namespace sheets
