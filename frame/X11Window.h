#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace frame::x11 {

// What a window tells the X window manager, and what it is told back. On
// another window system (or offscreen) each does nothing and knows nothing.

// Asks for a frame with a border and a title and nothing else: no window
// menu or icon, no minimise, maximise or close box; the window can be moved
// and nothing more. Both the decorations and the functions are announced
// (_MOTIF_WM_HINTS), since window managers differ in which they heed. Call
// it before the window is mapped.
void announceCaptionOnly(QWidget& window);

// The frame the window manager puts around the window (left, top, right,
// bottom), asked for before the window is mapped
// (_NET_REQUEST_FRAME_EXTENTS); nothing when no window manager answers.
std::optional<QMargins> frameExtents(QWidget& window);

}  // namespace frame::x11
