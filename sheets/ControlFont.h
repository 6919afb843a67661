#pragma once

#include <QColor>
#include <QFont>

#include "printing/Font.h"

class QWidget;

namespace sheets {

// The font of a window control as the printer takes it: its face, its height
// at the control's resolution and its text colour.
printing::TFont fontOfControl(const QWidget& control);

// Gives a window control a chosen font and text colour, the way
// fontOfControl reads them back: the font at its whole point size, held as
// its em height in pixels of the control's resolution.
void setControlFont(QWidget& control, const QFont& font, const QColor& color);

// The design's font of a control, at its whole point size, held as the em
// height in pixels the screen shows (10 points at 96 dpi: 13 pixels).
void holdDesignFont(QWidget& control);

}  // namespace sheets
