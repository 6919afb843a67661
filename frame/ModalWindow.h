#pragma once

#include <QDialog>
#include <memory>

namespace frame {

// Shows window modally: its place is set by the screen-centre rule as it
// appears, every other window of the program is disabled until it closes,
// and it is hidden when this returns.
void showModal(QDialog& window);

// Opens a window from a menu command: constructs it (its creation handler
// included), shows it modally and destroys it however the modal run ends. A
// failure in construction opens nothing.
template <class Window>
void openModal() {
    const auto window = std::make_unique<Window>();
    showModal(*window);
}

}  // namespace frame
