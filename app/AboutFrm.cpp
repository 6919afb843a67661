/*
 * Builds the About dialog from its generated form, fixes its client area at 269 by 251 and closes
 * it when OK is clicked.
 */
#include "AboutFrm.h"

#include "ExceptionHandler.h"

#include <QLabel>

TAboutWnd* AboutWnd = nullptr;

TAboutWnd::TAboutWnd() : ui::Form(Frame::Dialog) {
    setupUi(this);
    fixClientSize(269, 251);
    for (QLabel* label : findChildren<QLabel*>()) {
        label->adjustSize();  // labels take the size of their text
    }
    ui::bindHandler(OKButton, &QPushButton::clicked, this, &TAboutWnd::OKButtonClick);
    OKButton->setFocus();
}

void TAboutWnd::OKButtonClick() {
    close();
}
