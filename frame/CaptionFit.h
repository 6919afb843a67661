#pragma once

class QWidget;

namespace frame {

// Shows every caption of a window whole in the font it is drawn in, which
// may be wider than the face the window was designed with: a label, check
// box or button whose text does not fit its box grows to the right, as
// auto-sized labels do, up to the control beside it and never over it. Its
// place and height stay; a box wide enough keeps its width. Labels that wrap
// are left as they are.
void fitCaptionsToText(QWidget& window);

// The width a control needs to show its caption whole; 0 when it has none
// or wraps it. For a label or a check box that is as far as the text's ink
// reaches: a blank at the end of "Sede : " needs no room of its own.
int captionWidthNeeded(const QWidget& control);

}  // namespace frame
