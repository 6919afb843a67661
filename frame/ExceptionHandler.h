#pragma once

#include <QMessageBox>

#include <QObject>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace frame {

// Raised to leave an event handler quietly: the handler below shows nothing.
class EAbort : public std::runtime_error {
  public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

// The program's one answer to a failure that escapes an event handler: any
// mouse capture is released and the message is shown in a box captioned
// with the application's title, with the stop icon and one OK button, modal
// to the whole program and belonging to the window it comes from. The
// handler's work simply ends there.
void handleException(const std::exception& e) noexcept;

// A failure told without an exception, in the same box, as it stands.
void showFailure(const QString& text);

// A notice in the same kind of box, with the information icon: what became
// of something the user asked for that is no failure.
void showInformation(const QString& text);

// A question in the same kind of box, with "Sim" and "Não", "Não" the
// default: true when the user answers "Sim".
bool confirm(const QString& question);

// A question in the same kind of box, with the buttons given, preferred
// the default and Esc "Cancelar" (or else "Não"): the answer.
QMessageBox::StandardButton ask(const QString& question, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton preferred);

// A question for a whole number from lowest to highest, value proposed, in
// a dialog captioned with the application's title over owner, modal to the
// whole program; okText and cancelText name its two buttons (Qt's own when
// empty). The number, or nothing when cancelled.
std::optional<int> askNumber(QWidget* owner, const QString& question, int lowest, int highest,
                             int value, const QString& okText, const QString& cancelText = {});

// The message as that box shows it: a full stop is added when the message
// is not empty and its last character comes after '.'.
QString messageForDisplay(const QString& message);

// Runs an event handler; a failure goes to handleException.
void runHandler(const std::function<void()>& handler) noexcept;

// Whether a window takes commands now: not while it is disabled, nor while
// a modal window other than itself is open, whatever reaches its menu items
// or buttons (a program driving them, an assistive technology).
bool takesCommands(const QWidget& window);

// Connects a signal (a click, a menu command) to a window's event handler,
// run through runHandler when the window takes commands.
template <class Sender, class Signal, class Window>
void bindHandler(Sender* sender, Signal signal, Window* window, void (Window::*handler)()) {
    QObject::connect(sender, signal, window, [window, handler] {
        if (takesCommands(*window)) {
            runHandler([&] { (window->*handler)(); });
        }
    });
}

}  // namespace frame
