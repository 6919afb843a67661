#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QFont;
class QFontDialog;
class QWidget;

// Finding and working the controls of a window as a user would. A control
// that is not there stops the test at once with a message naming it and
// the window it was looked for in, whatever the build.
namespace frame::test {

// The window or control as a failure message names it: its class, its
// object name and its title.
QString describe(const QObject& object);

[[noreturn]] void failMissing(const QObject& in, const QString& name, const char* className);

template <class T = QWidget>
T* child(const QObject& in, const QString& name) {
    T* found = in.findChild<T*>(name);
    if (found == nullptr) {
        failMissing(in, name, T::staticMetaObject.className());
    }
    return found;
}

// Chooses a menu command of the window.
void trigger(const QObject& window, const QString& item);

// Types text as a keyboard would, a character at a time (a pair of
// surrogates being one character), by key events sent to the control.
void typeKeys(QWidget* control, const QString& text);

// Types into a field as a user does: click, select what is there, type.
void typeInto(QWidget* field, const QString& text);

// Sets a font dialog to the font and to the colour of that name in its
// list of colours, as the user picks them; the dialog stays open.
void setFontAndColour(QFontDialog* dialog, const QFont& font, const QString& colour);

// Does what the test asks and answers every message box it brings up with
// OK, returning what the boxes said.
QStringList answeringBoxes(const std::function<void()>& act);

}  // namespace frame::test
