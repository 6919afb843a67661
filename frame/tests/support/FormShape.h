#pragma once

#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace frame::test {

// A window opened from the main menu, described in words so that a test
// compares all of it at once: its frame (fixed size, which title-bar
// buttons) and its client area under the menu bar, e.g. "fixed, minimise,
// close, no maximise; client 285x311 at 0,0 under the menu bar".
// The frame alone, for any window: "fixed, no minimise, no close, no maximise".
QString frameOf(const QWidget& window);
QString formShapeOf(const QWidget& window);
QString formShape(int clientWidth, int clientHeight);

// A menu's items in order: their texts, a separator as its object name
// followed by "-", an item with a shortcut followed by " [shortcut]".
QStringList menuItemsOf(const QMenu& menu);

}  // namespace frame::test
