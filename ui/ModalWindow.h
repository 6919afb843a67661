#pragma once

#include <QDialog>
#include <memory>

namespace ui {

// Shows window modally: its place is set by the screen-centre rule as it
// appears, every other window of the program is disabled until it closes,
// and it is hidden when this returns.
void showModal(QDialog& window);

// Left and Top by the formula, from the window's outer size.
void placeByFormula(QWidget& window);

// Opens a window from a menu command: constructs it (its creation handler
// included) into reference, places it by the formula, shows it modally and
// destroys it however the modal run ends. A failure in construction leaves
// reference as it was and opens nothing.
template <class Window>
void openModal(Window*& reference) {
    auto window = std::make_unique<Window>();
    reference = window.get();
    struct Release {
        Window*& reference;
        ~Release() { reference = nullptr; }
    } release{reference};
    placeByFormula(*window);
    showModal(*window);
}

}  // namespace ui
