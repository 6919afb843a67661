/*
 * Builds the help dialog with a fixed 442 by 257 client area and closes it on OK.
 */
#include "AjudaFrm.h"

#include "ExceptionHandler.h"

TAjudaWnd* AjudaWnd = nullptr;

TAjudaWnd::TAjudaWnd() : ui::Form(Frame::Dialog) {
    setupUi(this);
    fixClientSize(442, 257);
    ui::bindHandler(OKButton, &QPushButton::clicked, this, &TAjudaWnd::OKButtonClick);
    OKButton->setFocus();
}

void TAjudaWnd::OKButtonClick() {
    close();
}
