#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

// Where windows go on the screen. Sizes are outer sizes: frame, caption bar
// and menu bar included. Every halving drops the remainder (toward zero).
namespace frame::placement {

// The middle of the primary display by the plain formula
//   Left = ScreenWidth div 2 - Width div 2, Top = ScreenHeight div 2 - Height div 2,
// each half taken on its own and the result not clamped: a window larger
// than the display gets a negative coordinate.
QPoint formulaPosition(QSize outer, QSize screen);

// Where a window opened from the menu finally appears when first shown:
// centred on the primary display and never above or left of it; then, when
// the active window lies on another monitor than that position, centred on
// the active window's monitor instead (its full rectangle, not clamped).
QPoint screenCentrePosition(QSize outer, const QRect& primary, const QList<QRect>& monitors,
                            const std::optional<QRect>& activeWindow);

// The monitor that holds the largest part of rect (the primary when none does).
QRect monitorOf(const QRect& rect, const QRect& primary, const QList<QRect>& monitors);

// Places a window not yet shown so that its frame's top-left corner is at
// position(outer size), the outer size taken with the frame the window
// manager announces for it (as the window stands when no window manager
// tells), so that it appears there at once.
void placeFrameAt(QWidget& window, const std::function<QPoint(QSize)>& position);

// The size and monitors of this session's displays.
QRect primaryScreen();
QList<QRect> monitors();

}  // namespace frame::placement
