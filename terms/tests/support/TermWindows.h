#pragma once

#include <QApplication>
#include <memory>

#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"

namespace terms::test {

// The opening or the closing term's window as the main menu creates it
// (its load included), shown and active.
inline std::unique_ptr<TTermWnd> openTerm(bool abertura) {
    std::unique_ptr<TTermWnd> window;
    if (abertura) {
        window = std::make_unique<TTermoAberturaWnd>();
    } else {
        window = std::make_unique<TTermoEncerraWnd>();
    }
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

}  // namespace terms::test
