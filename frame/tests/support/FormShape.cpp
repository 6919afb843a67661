/*
 * Puts a window's frame, client area and menus into strings, so that one comparison in a test
 * covers them all. formShapeOf describes a live window and starts with frameOf's text, while
 * formShape builds the expected text from a client size. The two wordings must change together, or
 * matching windows compare as different.
 */
#include "frame/tests/support/FormShape.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace frame::test {

QString frameOf(const QWidget& window) {
    const Qt::WindowFlags flags = window.windowFlags();
    // Equal minimum and maximum sizes are what makes a window "fixed"; its current size plays no
    // part.
    return QStringLiteral("%1, %2, %3, %4")
        .arg(window.minimumSize() == window.maximumSize() ? "fixed" : "resizable")
        .arg(flags & Qt::WindowMinimizeButtonHint ? "minimise" : "no minimise")
        .arg(flags & Qt::WindowCloseButtonHint ? "close" : "no close")
        .arg(flags & Qt::WindowMaximizeButtonHint ? "maximise" : "no maximise");
}

QString formShapeOf(const QWidget& window) {
    const auto* bar = window.findChild<QMenuBar*>(QStringLiteral("MainMenu"));
    const auto* client = window.findChild<QWidget*>(QStringLiteral("ClientArea"));
    if (bar == nullptr || client == nullptr) {
        return QStringLiteral("no menu bar or no client area");
    }
    // The window must be exactly the client plus the bar: a 285x311 client under a 20 px bar needs
    // a 285x331 window.
    const bool fits = bar->geometry().topLeft() == QPoint(0, 0) &&
                      window.size() == QSize(client->width(), client->height() + bar->height());
    // The client's y is given from the bar's lower edge, so y 20 under a 20 px bar reads as 0.
    return QStringLiteral("%1; client %2x%3 at %4,%5 %6")
        .arg(frameOf(window))
        .arg(client->width())
        .arg(client->height())
        .arg(client->x())
        .arg(client->y() - bar->height())
        .arg(fits ? "under the menu bar" : "not filling the window under the menu bar");
}

QString formShape(int clientWidth, int clientHeight) {
    return QStringLiteral(
               "fixed, minimise, close, no maximise; client %1x%2 at 0,0 under the "
               "menu bar")
        .arg(clientWidth)
        .arg(clientHeight);
}

QStringList menuItemsOf(const QMenu& menu) {
    QStringList items;
    for (const QAction* a : menu.actions()) {
        QString item = a->isSeparator() ? a->objectName() + "-" : a->text();
        if (!a->shortcut().isEmpty()) {
            item += " [" + a->shortcut().toString() + "]";
        }
        items << item;
    }
    return items;
}

}  // namespace frame::test
