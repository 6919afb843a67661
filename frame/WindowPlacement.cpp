/*
 * Computes window positions by rectangle arithmetic and applies them to real windows. The position
 * functions work only on the sizes and rectangles passed in, while primaryScreen and monitors read
 * the live displays for them. placeFrameAt joins the two: it hands the outer size to the caller's
 * rule and moves the window to the answer.
 */
#include "frame/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "frame/X11Window.h"

namespace frame::placement {

QPoint formulaPosition(QSize outer, QSize screen) {
    // Halving each term first can differ by a pixel from halving the difference: 1024 and 801 give
    // 512 - 400 = 112, not 111.
    return {screen.width() / 2 - outer.width() / 2, screen.height() / 2 - outer.height() / 2};
}

QRect monitorOf(const QRect& rect, const QRect& primary, const QList<QRect>& monitors) {
    QRect best = primary;
    qint64 bestArea = 0;
    for (const QRect& monitor : monitors) {
        const QRect common = monitor.intersected(rect);
        const qint64 area = qint64{common.width()} * common.height();
        // Strictly greater, so equal shares keep the monitor listed first, and a rectangle
        // touching no monitor keeps the primary.
        if (area > bestArea) {
            best = monitor;
            bestArea = area;
        }
    }
    return best;
}

QPoint screenCentrePosition(QSize outer, const QRect& primary, const QList<QRect>& monitors,
                            const std::optional<QRect>& activeWindow) {
    // A window 1200 wide on a 1024 display would start at -88; the clamp makes it 0.
    const QPoint onPrimary(primary.x() + std::max(0, (primary.width() - outer.width()) / 2),
                           primary.y() + std::max(0, (primary.height() - outer.height()) / 2));
    if (!activeWindow) {
        return onPrimary;
    }
    const QRect activeMonitor = monitorOf(*activeWindow, primary, monitors);
    if (activeMonitor == monitorOf(QRect(onPrimary, outer), primary, monitors)) {
        return onPrimary;
    }
    // Unclamped: that same window on a 1024-wide monitor starting at x = 1024 goes to 936.
    return {activeMonitor.x() + (activeMonitor.width() - outer.width()) / 2,
            activeMonitor.y() + (activeMonitor.height() - outer.height()) / 2};
}

// Asking about the frame makes the native window, and the toolkit places a
// made window that it has not seen framed yet by its client area: that goes
// inside the frame's top-left corner.
void placeFrameAt(QWidget& window, const std::function<QPoint(QSize)>& position) {
    if (const std::optional<QMargins> frame = x11::frameExtents(window)) {
        // With a frame 4 wide and 24 high at the top left, a position of (100, 100) moves the
        // client area to (104, 124).
        window.move(position(window.size().grownBy(*frame)) + QPoint(frame->left(), frame->top()));
        return;
    }
    window.move(position(window.frameGeometry().size()));
}

QRect primaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the rectangle is empty, with zero width and height.
    return screen != nullptr ? screen->geometry() : QRect();
}

QList<QRect> monitors() {
    QList<QRect> rects;
    for (const QScreen* screen : QGuiApplication::screens()) {
        rects << screen->geometry();
    }
    return rects;
}

}  // namespace frame::placement
