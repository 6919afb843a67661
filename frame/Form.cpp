#include "frame/Form.h"

#include <QComboBox>
#include <QLineEdit>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>

#include "frame/CaptionFit.h"
#include "frame/ExceptionHandler.h"
#include "frame/X11Window.h"

namespace frame {
namespace {

Qt::WindowFlags flagsFor(Form::Frame frame) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame == Form::Frame::Dialog) {
        return flags | Qt::Dialog;
    }
    // A dialog too, to the window manager: a window of this kind belongs to
    // the window it is opened from (see belongToOpener).
    return flags | Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
           Qt::WindowCloseButtonHint;
}

}  // namespace

Form::Form(Frame frame) : QDialog(nullptr, flagsFor(frame)), frame_(frame) {
    setSizeGripEnabled(false);
}

void Form::fixClientSize() {
    const QSize client = size();
    int menuHeight = 0;
    if (auto* bar = findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        menuHeight = bar->sizeHint().height();
        if (layout() != nullptr) {
            layout()->setMenuBar(bar);  // the bar on top, the client area below it
        }
    }
    setFixedSize(client.width(), client.height() + menuHeight);
    fitCaptionsToText(*this);
}

void Form::runCreationHandler(const std::function<void()>& handler) {
    runHandler(handler);
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (escapeButton_ != nullptr && escapeButton_->isEnabled()) {
            escapeButton_->click();
        } else {
            event->ignore();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// The text field inside an editable drop-down takes the focus on its own: a
// screen reader names it as the drop-down is named.
void nameInnerEdits(const QWidget& window) {
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        QLineEdit* edit = box->lineEdit();
        if (edit != nullptr && edit->accessibleName().isEmpty()) {
            edit->setAccessibleName(box->accessibleName());
        }
    }
}

}  // namespace

void Form::showEvent(QShowEvent* event) {
    nameInnerEdits(*this);
    if (frame_ == Frame::Dialog) {
        x11::announceCaptionOnly(*this);
    }
    QDialog::showEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
    if (frame_ == Frame::Dialog && event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace frame
