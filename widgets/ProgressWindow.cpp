#include "widgets/ProgressWindow.h"

#include "ui_ProgressWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace widgets {

ProgressWindow::ProgressWindow(QWidget* owner, const QString& caption)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::ProgressWindow>()) {
    ui->setupUi(this);
    setWindowTitle(caption);
    setFixedSize(size());
    setModal(false);
    connect(ui->ButtonCancelar, &QPushButton::clicked, this, &ProgressWindow::ButtonCancelarClick);
}

ProgressWindow::~ProgressWindow() = default;

// Pressed once: the task is asked to stop, and the button says it has been.
void ProgressWindow::ButtonCancelarClick() {
    cancelled_ = true;
    ui->ButtonCancelar->setEnabled(false);
    emit cancelRequested();
}

void ProgressWindow::showProgress(const QString& message, int done, int total) {
    ui->Message->setText(message);
    ui->Bar->setRange(0, total);
    ui->Bar->setValue(done);
    if (!isVisible()) {
        show();
    }
}

QString ProgressWindow::message() const {
    return ui->Message->text();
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

}  // namespace widgets
