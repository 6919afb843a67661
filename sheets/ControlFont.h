#pragma once

#include <QColor>
#include <QFont>
#include <QList>

#include "printing/Font.h"

class QWidget;

namespace widgets {
class FontDialog;
}

namespace sheets {

// The controls of a window that show the font its sheets print in (the term's
// text box, the header's four fields). They show the design's font as the
// screen shows it, "Fonte" changes them all at once, and the print font is
// read from the first of them.
class ControlFont {
  public:
    // Holds the design's font of each control (see holdDesignFont).
    void hold(QList<QWidget*> controls);

    // The "Fonte" button: the font dialog, opened on the first control's font
    // and colour, gives every control the font and colour chosen; cancelled,
    // it changes nothing. The dialog lists the printer's fonts too, so it asks
    // for the printer first; it is made at its first use and kept, with the
    // choices in it, until the window closes.
    void choose(QWidget& window);

    // The print font, as fontOfControl reads it from the first control.
    printing::TFont font() const;

  private:
    QList<QWidget*> controls_;
    widgets::FontDialog* dialog_ = nullptr;  // owned by the window
};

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
