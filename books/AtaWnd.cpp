/*
 * Asks for the number, date and kind of meeting of a minute, and for which members are to sign it.
 * Choosing a kind ticks the members its rule requires; the user may then change the ticks, and
 * signatures() collects the members ticked at that moment. Rows are matched to members_ by index,
 * so both must keep the same order and length.
 */
#include "books/AtaWnd.h"

#include "ui_AtaWnd.h"

#include "books/BooksTexts.h"
#include "frame/ExceptionHandler.h"

namespace books {

TAtaWnd::TAtaWnd(const QString& fileName, int number, const QDate& date, settings::MeetingKind kind,
                 const QList<settings::Member>& members)
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::AtaWnd>()), members_(members) {
    ui->setupUi(this);
    fixClientSize();
    ui->LabelFicheiro->setText(QString::fromUtf8(texts::kMeetingOf).arg(fileName));
    // A spin box shows this text in place of its minimum value; number() still returns that
    // minimum.
    ui->SpinBoxNumero->setSpecialValueText(QString::fromUtf8(texts::kMeetingNoNumber));
    ui->SpinBoxNumero->setValue(number);
    ui->DateEditData->setDate(date);
    ui->DateEditData->setEnabled(ui->CheckData->isChecked());
    // A name's position stands for its meeting kind: the kind is cast to an index below and read
    // back from the index, so this table must follow the order of the enum.
    for (const char* name : texts::kMeetingKinds) {
        ui->ComboBoxReuniao->addItem(QString::fromUtf8(name));
    }
    for (const settings::Member& member : members_) {
        auto* item = new QTreeWidgetItem(ui->ListViewSignatarios);
        item->setText(0, member.name);
        item->setText(1, QString::fromUtf8(texts::kMemberRoles[std::size_t(member.role)]));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    ui->ListViewSignatarios->resizeColumnToContents(0);
    ui->ComboBoxReuniao->setCurrentIndex(static_cast<int>(kind));
    // Called by hand because the handler isn't connected yet, and selecting an index that is
    // already current would emit no signal anyway. The rows must exist by now, as the handler uses
    // them unchecked.
    ComboBoxReuniaoChange();
    connect(ui->CheckData, &QCheckBox::toggled, ui->DateEditData, &QWidget::setEnabled);
    frame::bindHandler(ui->ComboBoxReuniao, &QComboBox::currentIndexChanged, this,
                       &TAtaWnd::ComboBoxReuniaoChange);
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
    // The disabled editor still holds a date, so an unticked box is reported as a null QDate
    // instead.
    return ui->CheckData->isChecked() ? ui->DateEditData->date() : QDate();
}

// The members the kind's rule names ticked, the others not.
void TAtaWnd::ComboBoxReuniaoChange() {
    const settings::MeetingKind kind = settings::meetingKindOf(ui->ComboBoxReuniao->currentIndex());
    // Sets the state of each row, so ticks changed by hand are lost when another kind is chosen.
    for (int i = 0; i < members_.size(); ++i) {
        ui->ListViewSignatarios->topLevelItem(i)->setCheckState(
            0, settings::mustSign(kind, members_[i].role) ? Qt::Checked : Qt::Unchecked);
    }
}

settings::MinuteSignatures TAtaWnd::signatures() const {
    settings::MinuteSignatures signatures;
    signatures.kind = settings::meetingKindOf(ui->ComboBoxReuniao->currentIndex());
    // With no row ticked the list of signatories stays empty, but the kind is still filled in.
    for (int i = 0; i < members_.size(); ++i) {
        if (ui->ListViewSignatarios->topLevelItem(i)->checkState(0) == Qt::Checked) {
            signatures.signatories << settings::Signatory{members_[i].name, members_[i].role, {}};
        }
    }
    return signatures;
}

}  // namespace books
