/*
 * Edits the members of one company in a list and writes them to the register in one go. The list
 * on screen is the working copy: adding and removing change its rows alone, so cancelling leaves
 * the register as it was. On saving, members() rebuilds the members from the rows, in their order,
 * and they are saved under the company the window was opened for.
 */
#include "books/MembrosWnd.h"

#include "ui_MembrosWnd.h"

#include "books/BooksTexts.h"
#include "frame/ExceptionHandler.h"
#include "office/SharedData.h"
#include "settings/RegistryException.h"

namespace books {

namespace {

// Marks where a row keeps its role's number, in column 1 beside the role's text, so that members()
// need not work the role out from the text.
constexpr int kRoleData = Qt::UserRole;

}  // namespace

TMembrosWnd::TMembrosWnd(const QString& company)
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::MembrosWnd>()), company_(company) {
    ui->setupUi(this);
    fixClientSize();
    ui->LabelEmpresa->setText(QString::fromUtf8(texts::kMembersOf).arg(company));
    // Filled in the table's order, because ButtonAdicionarClick takes the chosen index as the
    // role's number and addMember uses that number as an index into the same table. The texts have
    // to keep the order of the roles.
    for (const char* role : texts::kMemberRoles) {
        ui->ComboBoxCargo->addItem(QString::fromUtf8(role));
    }
    for (const settings::Member& member : office::theRegister().readMembers(company)) {
        addMember(member);
    }
    frame::bindHandler(ui->ButtonAdicionar, &QPushButton::clicked, this,
                       &TMembrosWnd::ButtonAdicionarClick);
    frame::bindHandler(ui->ButtonRemover, &QPushButton::clicked, this,
                       &TMembrosWnd::ButtonRemoverClick);
    frame::bindHandler(ui->ButtonGuardar, &QPushButton::clicked, this,
                       &TMembrosWnd::ButtonGuardarClick);
    frame::bindHandler(ui->ListViewMembros, &QTreeWidget::currentItemChanged, this,
                       &TMembrosWnd::ListViewMembrosChange);
    connect(ui->ButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(ui->ButtonCancelar);
    // Sets the remove button's first state, as no change of selection has called the handler yet.
    ListViewMembrosChange();
    ui->EditNome->setFocus();
}

TMembrosWnd::~TMembrosWnd() = default;

void TMembrosWnd::addMember(const settings::Member& member) {
    auto* item = new QTreeWidgetItem(ui->ListViewMembros);
    item->setText(0, member.name);
    item->setText(1, QString::fromUtf8(texts::kMemberRoles[std::size_t(member.role)]));
    item->setData(1, kRoleData, static_cast<int>(member.role));
    ui->ListViewMembros->resizeColumnToContents(0);
}

QList<settings::Member> TMembrosWnd::members() const {
    QList<settings::Member> members;
    for (int i = 0; i < ui->ListViewMembros->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ui->ListViewMembros->topLevelItem(i);
        members << settings::Member{item->text(0),
                                    settings::memberRoleOf(item->data(1, kRoleData).toInt())};
    }
    return members;
}

void TMembrosWnd::ButtonAdicionarClick() {
    const QString name = ui->EditNome->text().trimmed();
    if (name.isEmpty()) {
        // Set before the throw, which ends the handler.
        ui->EditNome->setFocus();
        throw settings::EBookRefused(QString::fromUtf8(texts::kMemberNoName));
    }
    addMember({name, settings::memberRoleOf(ui->ComboBoxCargo->currentIndex())});
    ui->EditNome->clear();
    ui->EditNome->setFocus();
}

void TMembrosWnd::ButtonRemoverClick() {
    // Deleting the item also takes it out of the list; with none selected the pointer is null and
    // delete does nothing.
    delete ui->ListViewMembros->currentItem();
    ListViewMembrosChange();
}

void TMembrosWnd::ButtonGuardarClick() {
    // A name typed but not yet added is added first, with the role then chosen, so that saving
    // does not lose it. Spaces alone do not count as a name.
    if (!ui->EditNome->text().trimmed().isEmpty()) {
        ButtonAdicionarClick();
    }
    office::theRegister().saveMembers(company_, members());
    accept();
}

// "Retirar" waits for a member chosen in the list.
void TMembrosWnd::ListViewMembrosChange() {
    ui->ButtonRemover->setEnabled(ui->ListViewMembros->currentItem() != nullptr);
}

}  // namespace books
