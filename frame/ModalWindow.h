#pragma once

#include <QDialog>
#include <memory>

namespace frame {

// Shows window modally: it belongs to the window it is opened from (see
// belongToOpener), its place is set by the screen-centre rule as it
// appears, every other window of the program is disabled until it closes,
// and it is hidden when this returns.
void showModal(QDialog& window);

// The window a window is being opened from: the modal window running, which
// alone takes commands while it runs, or else the active window; none when
// neither is shown.
QWidget* openerOf(const QWidget& window);

// Makes a window about to open belong to the window it is opened from, for
// the window manager (WM_TRANSIENT_FOR): it stays above that window, and is
// minimised and brought back with it, so it is never left hidden behind a
// window it keeps disabled.
void belongToOpener(QWidget& window);

// Opens a window from a menu command: constructs it (its creation handler
// included), shows it modally and destroys it however the modal run ends. A
// failure in construction opens nothing.
template <class Window>
void openModal() {
    const auto window = std::make_unique<Window>();
    showModal(*window);
}

}  // namespace frame
