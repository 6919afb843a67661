#pragma once

#include <QSize>

#include "printing/Font.h"
#include "printing/Printer.h"
#include "terms/TermLines.h"

namespace terms {

// A term's sheet: every line centred across the page in the canvas's font,
// the last line drawn first with its top half the block's em heights below
// the middle of the page, each line above it one line step higher. Every
// halving truncates toward zero, each quantity on its own. page is the
// printable area's size.
void drawTermPage(printing::TCanvas& canvas, QSize page, const TermLines& lines);

}  // namespace terms
