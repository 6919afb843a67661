#include "books/AtaWnd.h"

#include "ui_AtaWnd.h"

#include "books/BookTexts.h"

namespace books {

TAtaWnd::TAtaWnd(const QString& fileName, int number, const QDate& date)
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::AtaWnd>()) {
    ui->setupUi(this);
    fixClientSize();
    ui->LabelFicheiro->setText(QString::fromUtf8(kMeetingOf).arg(fileName));
    ui->SpinBoxNumero->setSpecialValueText(QString::fromUtf8(kMeetingNoNumber));
    ui->SpinBoxNumero->setValue(number);
    ui->DateEditData->setDate(date);
    ui->DateEditData->setEnabled(ui->CheckData->isChecked());
    connect(ui->CheckData, &QCheckBox::toggled, ui->DateEditData, &QWidget::setEnabled);
    connect(ui->ButtonContinuar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->ButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(ui->ButtonCancelar);
    ui->SpinBoxNumero->setFocus();
}

TAtaWnd::~TAtaWnd() = default;

int TAtaWnd::number() const {
    return ui->SpinBoxNumero->value();
}

QDate TAtaWnd::date() const {
    return ui->CheckData->isChecked() ? ui->DateEditData->date() : QDate();
}

}  // namespace books
