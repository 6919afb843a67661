#pragma once

#include <QSize>

#include <functional>

#include "printing/Font.h"
#include "printing/Printer.h"

namespace sheets {

// The sheets one print of a window makes, as every destination (the
// printer, the preview, a PDF file) draws them: the print font as the
// window's control has it, how many sheets, and how sheet k (from 0) is drawn
// on a canvas over a printable area of the given size.
struct SheetRun {
    printing::TFont font;
    int count = 1;
    std::function<void(printing::TCanvas& canvas, QSize page, int k)> draw;
};

}  // namespace sheets
