#pragma once

#include <QStringList>

class QWidget;

// What any window must get right whatever face stands in for the one it was
// designed with. Each check returns its faults, one a line, naming the
// controls; empty when there are none.
namespace frame::test {

// Captions (labels, buttons, check boxes) that do not show whole: a text
// wider than the part of its control it is drawn in, a label meant to be
// one line that breaks, or a wrapping label taller than its box.
QStringList captionsCutShort(const QWidget& window);

// The same for one control: empty when its caption shows whole. A label's
// or a check box's text shows whole when its ink does: a blank at its end
// may fall outside.
QString captionCutShort(const QWidget& control);

// The room a control's caption takes in the part of the control it is
// drawn in: a label's or check box's as far as its ink reaches, a button's
// its whole advance.
int textNeeds(const QWidget& control);
// The width the control needs for its caption to show whole.
int widthToShowCaption(const QWidget& control);

// Captions whose text runs under a control beside them: a sibling other
// than a frame around them or a bevel's rule.
QStringList captionsUnderControls(const QWidget& window);

// Named controls shown outside the area of the control holding them (the
// window's client area for the controls on it).
QStringList controlsOutsideTheirParent(const QWidget& window);

// Named controls that overlap a sibling, a bevel's rule and a frame drawn
// around others aside. Labels and check boxes are left to
// captionsUnderControls: what counts for them is where their text runs.
QStringList overlappingControls(const QWidget& window);

// The controls the focus passes through as the user presses Tab, from the
// one that has it (the window's first focus when it has just opened) until
// it comes back to that one, which ends the list; at most `limit` presses.
// A control's inner part (the text field of an editable list) goes by the
// name of the control.
QStringList tabChain(int limit = 30);

}  // namespace frame::test
