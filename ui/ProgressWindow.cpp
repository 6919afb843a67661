#include "ProgressWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace ui {

ProgressWindow::ProgressWindow(QWidget* owner, const QString& caption)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setupUi(this);
    setWindowTitle(caption);
    setFixedSize(size());
    setModal(false);
    connect(ButtonCancelar, &QPushButton::clicked, this, &ProgressWindow::ButtonCancelarClick);
}

// Pressed once: the task is asked to stop, and the button says it has been.
void ProgressWindow::ButtonCancelarClick() {
    cancelled_ = true;
    ButtonCancelar->setEnabled(false);
    emit cancelRequested();
}

void ProgressWindow::showProgress(const QString& message, int done, int total) {
    Message->setText(message);
    Bar->setRange(0, total);
    Bar->setValue(done);
    if (!isVisible()) {
        show();
    }
}

QString ProgressWindow::message() const {
    return Message->text();
}

// Esc would hide a dialog; this one stays until the task is over.
void ProgressWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace ui
