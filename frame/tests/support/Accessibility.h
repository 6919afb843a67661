#pragma once

#include <QStringList>

class QWidget;

// What a screen reader finds in a window, walking its accessibility tree as
// the accessibility bus does. Each check returns its faults, one a line,
// naming the controls; empty when there are none. A window added to the
// program is checked by one more call.
namespace frame::test {

// Controls that take the focus and have no name to be announced by.
QStringList unnamedFocusableControls(QWidget& window);

// Access keys (Alt+letter) that two controls of the window share, or two
// items of one menu.
QStringList sharedAccessKeys(QWidget& window);

// Both, for the window and every window it has open.
QStringList accessibilityFaults(QWidget& window);

}  // namespace frame::test
