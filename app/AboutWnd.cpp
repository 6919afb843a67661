/*
 * Builds the About dialog around a generated form held by pointer, and closes it on OK.
 */
#include "app/AboutWnd.h"

#include "ui_AboutWnd.h"

#include "frame/ExceptionHandler.h"

#include <QLabel>

namespace app {

TAboutWnd::TAboutWnd() : frame::Form(Frame::Dialog), ui(std::make_unique<Ui::AboutWnd>()) {
    ui->setupUi(this);
    fixClientSize();
    for (QLabel* label : findChildren<QLabel*>()) {
        label->adjustSize();  // labels take the size of their text
    }
    frame::bindHandler(ui->OKButton, &QPushButton::clicked, this, &TAboutWnd::OKButtonClick);
    ui->OKButton->setFocus();
}

// Defined here because deleting the form needs the complete Ui::AboutWnd, which the header only
// forward-declares.
TAboutWnd::~TAboutWnd() = default;

void TAboutWnd::OKButtonClick() {
    close();
}

}  // namespace app
