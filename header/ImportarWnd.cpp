/*
 * Lists an import plan before it is carried out and notes whether the user accepted it. The
 * constructor takes the plan over, binds the controls and runs FormCreate, which fills both lists
 * and sets the first state of "Importar". The window stores no company itself: its one result is
 * importing(), which the caller reads after the window has closed.
 */
#include "header/ImportarWnd.h"

#include "ui_ImportarWnd.h"

#include <QHeaderView>

#include "frame/ExceptionHandler.h"
#include "header/HeaderTexts.h"

using settings::CompanyField;
using settings::ImportAction;

namespace header {
namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The reference points into the company passed in, so it is good only while that company lives.
const QString& field(const settings::CompanyTexts& company, CompanyField f) {
    return company[static_cast<std::size_t>(f)];
}

QString actionOf(ImportAction action) {
    return text(texts::kImportActions[static_cast<std::size_t>(action)]);
}

QString checkOf(settings::NipcCheck check) {
    return text(texts::kNipcVerdicts[static_cast<std::size_t>(check)]);
}

}  // namespace

TImportarWnd::TImportarWnd(settings::ImportPlan plan)
    : frame::Form(Frame::MinimiseBox),
      ui(std::make_unique<Ui::ImportarWnd>()),
      plan_(std::move(plan)) {
    ui->setupUi(this);
    fixClientSize();
    frame::bindHandler(ui->CheckBoxRestantes, &QCheckBox::toggled, this,
                       &TImportarWnd::CheckBoxRestantesClick);
    frame::bindHandler(ui->ButtonImportar, &QPushButton::clicked, this,
                       &TImportarWnd::ButtonImportarClick);
    frame::bindHandler(ui->ButtonCancelar, &QPushButton::clicked, this,
                       &TImportarWnd::ButtonCancelarClick);
    setEscapeButton(ui->ButtonCancelar);
    ui->ListViewEmpresas->setFocus();
    runCreationHandler([this] { FormCreate(); });
}

TImportarWnd::~TImportarWnd() = default;

void TImportarWnd::FormCreate() {
    listRows();
    listBadRows();
    ui->CheckBoxRestantes->setVisible(!plan_.bad.isEmpty());
    // Called by hand because no toggle has happened yet; without it the button would keep the
    // state given by the form's design.
    CheckBoxRestantesClick();
}

void TImportarWnd::listRows() {
    for (const settings::PlannedRow& row : plan_.rows) {
        auto* item = new QTreeWidgetItem(ui->ListViewEmpresas);
        item->setText(0, row.place);
        item->setText(1, actionOf(row.action));
        item->setText(2, field(row.company, CompanyField::Empresa));
        item->setText(3, field(row.company, CompanyField::Cont));
        item->setText(4, checkOf(row.check));
        // Only a replacement has a saved company to name; for an addition the last column stays
        // empty.
        if (row.action == ImportAction::Replace) {
            item->setText(5, field(row.replaced, CompanyField::Empresa));
        }
    }
    ui->ListViewEmpresas->header()->resizeSections(QHeaderView::ResizeToContents);
    if (ui->ListViewEmpresas->topLevelItemCount() > 0) {
        ui->ListViewEmpresas->setCurrentItem(ui->ListViewEmpresas->topLevelItem(0));
    }
}

void TImportarWnd::listBadRows() {
    // The sum is a temporary list that the loop keeps alive to its end; bad rows come first, then
    // the notes.
    for (const settings::BadRow& row : plan_.bad + plan_.notes) {
        auto* item = new QTreeWidgetItem(ui->ListViewErros);
        item->setText(0, row.place);
        item->setText(1, row.reason);
    }
    ui->ListViewErros->header()->resizeSections(QHeaderView::ResizeToContents);
}

// With bad rows, the rest goes in only once the user has said so.
void TImportarWnd::CheckBoxRestantesClick() {
    // An empty toStore() keeps the button off even when the box is ticked.
    ui->ButtonImportar->setEnabled(!plan_.toStore().isEmpty() &&
                                   (plan_.bad.isEmpty() || ui->CheckBoxRestantes->isChecked()));
}

void TImportarWnd::ButtonImportarClick() {
    // Set before closing, so the answer is ready once the caller goes on; every other way of
    // closing leaves it false.
    importing_ = true;
    close();
}

void TImportarWnd::ButtonCancelarClick() {
    close();
}

}  // namespace header
