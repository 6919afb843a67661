/*
 * Finds controls by object name and works them through events or setters, for tests that act on a
 * window. child, in the header, leans on failMissing never returning, so its callers use the
 * result without a null check. Lookups that fail end the process through qFatal, with describe
 * supplying the name of the place searched.
 */
#include "frame/tests/support/Controls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "frame/tests/support/ModalDriver.h"

using frame::test::ModalDriver;

namespace frame::test {

// Gives, for instance, QDialog "fontDialog" titled "Fonte"; empty parts are left out, and an
// object that is no widget has no title part.
QString describe(const QObject& object) {
    QString text = QString::fromLatin1(object.metaObject()->className());
    if (!object.objectName().isEmpty()) {
        text += QStringLiteral(" \"%1\"").arg(object.objectName());
    }
    if (const auto* widget = qobject_cast<const QWidget*>(&object)) {
        if (!widget->windowTitle().isEmpty()) {
            text += QStringLiteral(" titled \"%1\"").arg(widget->windowTitle());
        }
    }
    return text;
}

void failMissing(const QObject& in, const QString& name, const char* className) {
    qFatal("no %s named \"%s\" in %s", className, qPrintable(name), qPrintable(describe(in)));
}

void trigger(const QObject& window, const QString& item) {
    child<QAction>(window, item)->trigger();
}

void typeKeys(QWidget* control, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
        const QString key = text.mid(i, n);
        // The character travels as the event's text, with no key code to match it, so characters
        // without a key of their own work too. The events go straight to the control, whether or
        // not it has the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(control, &press);
        QApplication::sendEvent(control, &release);
        // The loop adds the other step: a pair at index 1 moves on to 3, past its second half.
        i += n - 1;
    }
}

void typeInto(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    // The selection is replaced by the first character typed, so empty text leaves the old
    // contents in place.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

void setFontAndColour(QFontDialog* dialog, const QFont& font, const QString& colour) {
    if (dialog == nullptr) {
        qFatal("no font dialog to choose \"%s\" in", qPrintable(colour));
    }
    dialog->setCurrentFont(font);
    auto* colours = child<QComboBox>(*dialog, QStringLiteral("ColorBox"));
    const int index = colours->findText(colour);
    // findText gives -1 for an unknown colour, and setting that index would merely clear the
    // choice.
    if (index < 0) {
        qFatal("no colour \"%s\" in %s", qPrintable(colour), qPrintable(describe(*dialog)));
    }
    colours->setCurrentIndex(index);
}

QStringList answeringBoxes(const std::function<void()>& act) {
    // Has to exist before act runs, because a message box opened with exec blocks act until
    // something answers it.
    ModalDriver driver;
    act();
    return driver.texts();
}

}  // namespace frame::test
