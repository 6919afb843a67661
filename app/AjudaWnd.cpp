/*
 * Builds the help dialog, which shows the form's own text unless the caller passes a caption and a
 * text.
 */
#include "app/AjudaWnd.h"

#include "ui_AjudaWnd.h"

#include "frame/ExceptionHandler.h"

namespace app {

TAjudaWnd::TAjudaWnd() : frame::Form(Frame::Dialog), ui(std::make_unique<Ui::AjudaWnd>()) {
    ui->setupUi(this);
    fixClientSize();
    frame::bindHandler(ui->OKButton, &QPushButton::clicked, this, &TAjudaWnd::OKButtonClick);
    ui->OKButton->setFocus();
}

// Delegates first, so that setupUi has created Memo before its text is replaced.
TAjudaWnd::TAjudaWnd(const QString& caption, const QString& text) : TAjudaWnd() {
    setWindowTitle(caption);
    ui->Memo->setPlainText(text);
}

TAjudaWnd::~TAjudaWnd() = default;

void TAjudaWnd::OKButtonClick() {
    close();
}

}  // namespace app
