#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace app {

// The program's run: create the main window, show it, dispatch messages
// until it closes. Returns the exit code: 0 once the main window has
// closed, 1 when the main window cannot be created (after the
// "Application Error" box).
int runProgram(const std::function<std::unique_ptr<QWidget>()>& createMainWindow);

// The text of the "Application Error" box for a failure that escaped start-up:
// "Exception <class> in module <program> at <address>.\n<message>[.]".
QString applicationErrorText(const std::exception& e, const void* address);

}  // namespace app
