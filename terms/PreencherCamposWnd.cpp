#include "terms/PreencherCamposWnd.h"

#include "ui_PreencherCamposWnd.h"

#include <QCollator>
#include <algorithm>

#include "frame/ExceptionHandler.h"

using settings::CompanyField;
using settings::CompanyTexts;

namespace terms {
namespace {

const QString& nameOf(const CompanyTexts& company) {
    return company[static_cast<std::size_t>(CompanyField::Empresa)];
}

}  // namespace

TPreencherCamposWnd::TPreencherCamposWnd()
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::PreencherCamposWnd>()) {
    ui->setupUi(this);
    ui->DateEditData->setDate(QDate::currentDate());
    fixClientSize();

    connect(ui->ComboBoxEmpresa, &QComboBox::currentIndexChanged, this,
            [this] { frame::runHandler([this] { ComboBoxEmpresaChange(); }); });
    connect(ui->ComboBoxLivro, &QComboBox::editTextChanged, this,
            [this] { frame::runHandler([this] { ComboBoxLivroChange(); }); });
    frame::bindHandler(ui->ButtonPreencher, &QPushButton::clicked, this,
                       &TPreencherCamposWnd::ButtonPreencherClick);
    frame::bindHandler(ui->ButtonCancelar, &QPushButton::clicked, this,
                       &TPreencherCamposWnd::ButtonCancelarClick);
    setEscapeButton(ui->ButtonCancelar);
    ui->ComboBoxEmpresa->setFocus();
    runCreationHandler([this] { FormCreate(); });
}

TPreencherCamposWnd::~TPreencherCamposWnd() = default;

// The saved companies by name, the one the header window keeps selected
// (offered first when it is not among them); the books printed of each, for
// their last page. The list is offered as soon as it is read, whatever the
// reads after it meet.
void TPreencherCamposWnd::FormCreate() {
    settings::readCompanies([this](const CompanyTexts& company) { companies_ << company; });
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Portugal));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(companies_.begin(), companies_.end(),
                     [&](const CompanyTexts& a, const CompanyTexts& b) {
                         return collator.compare(nameOf(a), nameOf(b)) < 0;
                     });
    for (const CompanyTexts& company : companies_) {
        ui->ComboBoxEmpresa->addItem(nameOf(company));
    }
    settings::readLastPages([this](const settings::LastPage& entry) { lastPages_ << entry; });
    ComboBoxEmpresaChange();
    CompanyTexts header;
    settings::readCompanyFields([&header](CompanyField field, const QString& text) {
        header[static_cast<std::size_t>(field)] = text;
    });
    const QString& name = nameOf(header);
    if (name.trimmed().isEmpty()) {
        return;
    }
    for (int i = 0; i < companies_.size(); ++i) {
        if (settings::sameCompanyName(nameOf(companies_[i]), name)) {
            ui->ComboBoxEmpresa->setCurrentIndex(i);
            return;
        }
    }
    // The header window's company, saved there but not in the list, is
    // offered too.
    companies_.prepend(header);
    ui->ComboBoxEmpresa->insertItem(0, name);
    ui->ComboBoxEmpresa->setCurrentIndex(0);
}

CompanyTexts TPreencherCamposWnd::company() const {
    const int index = ui->ComboBoxEmpresa->currentIndex();
    return index >= 0 && index < companies_.size() ? companies_[index] : CompanyTexts{};
}

// The books printed of this company are offered, the first of them chosen;
// a book typed in stays when the company has none.
void TPreencherCamposWnd::ComboBoxEmpresaChange() {
    const QString typed = ui->ComboBoxLivro->currentText();
    const QString name = nameOf(company());
    QStringList books;
    for (const settings::LastPage& entry : lastPages_) {
        if (settings::sameCompanyName(entry.company, name) && !books.contains(entry.book)) {
            books << entry.book;
        }
    }
    ui->ComboBoxLivro->clear();
    ui->ComboBoxLivro->addItems(books);
    ui->ComboBoxLivro->setEditText(books.isEmpty() ? typed : books.first());
    ComboBoxLivroChange();
}

// The sheets of a book are, at its closing, the last page printed of it.
void TPreencherCamposWnd::ComboBoxLivroChange() {
    const QString name = nameOf(company());
    const QString book = ui->ComboBoxLivro->currentText();
    for (const settings::LastPage& entry : lastPages_) {
        if (settings::sameCompanyName(entry.company, name) &&
            entry.book.compare(book, Qt::CaseInsensitive) == 0) {
            ui->SpinEditFolhas->setValue(entry.page);
            return;
        }
    }
}

void TPreencherCamposWnd::ButtonPreencherClick() {
    values_ = fieldValues(company(), ui->ComboBoxLivro->currentText().trimmed(),
                          ui->SpinEditFolhas->Value(), ui->DateEditData->date());
    close();
}

void TPreencherCamposWnd::ButtonCancelarClick() {
    close();
}

}  // namespace terms
