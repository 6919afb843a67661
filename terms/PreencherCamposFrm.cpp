#include "PreencherCamposFrm.h"

#include <QCollator>
#include <algorithm>

#include "ExceptionHandler.h"

using settings::CompanyField;
using settings::CompanyTexts;

namespace terms {
namespace {

const QString& nameOf(const CompanyTexts& company) {
    return company[static_cast<std::size_t>(CompanyField::Empresa)];
}

}  // namespace

TPreencherCamposWnd::TPreencherCamposWnd() : ui::Form(Frame::MinimiseBox) {
    setupUi(this);
    DateEditData->setDate(QDate::currentDate());
    fixClientSize(285, 157);

    connect(ComboBoxEmpresa, &QComboBox::currentIndexChanged, this,
            [this] { ui::runHandler([this] { ComboBoxEmpresaChange(); }); });
    connect(ComboBoxLivro, &QComboBox::editTextChanged, this,
            [this] { ui::runHandler([this] { ComboBoxLivroChange(); }); });
    ui::bindHandler(ButtonPreencher, &QPushButton::clicked, this,
                    &TPreencherCamposWnd::ButtonPreencherClick);
    ui::bindHandler(ButtonCancelar, &QPushButton::clicked, this,
                    &TPreencherCamposWnd::ButtonCancelarClick);
    ComboBoxEmpresa->setFocus();
    runCreationHandler([this] { FormCreate(); });
}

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
        ComboBoxEmpresa->addItem(nameOf(company));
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
            ComboBoxEmpresa->setCurrentIndex(i);
            return;
        }
    }
    // The header window's company, saved there but not in the list, is
    // offered too.
    companies_.prepend(header);
    ComboBoxEmpresa->insertItem(0, name);
    ComboBoxEmpresa->setCurrentIndex(0);
}

CompanyTexts TPreencherCamposWnd::company() const {
    const int index = ComboBoxEmpresa->currentIndex();
    return index >= 0 && index < companies_.size() ? companies_[index] : CompanyTexts{};
}

// The books printed of this company are offered, the first of them chosen;
// a book typed in stays when the company has none.
void TPreencherCamposWnd::ComboBoxEmpresaChange() {
    const QString typed = ComboBoxLivro->currentText();
    const QString name = nameOf(company());
    QStringList books;
    for (const settings::LastPage& entry : lastPages_) {
        if (settings::sameCompanyName(entry.company, name) && !books.contains(entry.book)) {
            books << entry.book;
        }
    }
    ComboBoxLivro->clear();
    ComboBoxLivro->addItems(books);
    ComboBoxLivro->setEditText(books.isEmpty() ? typed : books.first());
    ComboBoxLivroChange();
}

// The sheets of a book are, at its closing, the last page printed of it.
void TPreencherCamposWnd::ComboBoxLivroChange() {
    const QString name = nameOf(company());
    const QString book = ComboBoxLivro->currentText();
    for (const settings::LastPage& entry : lastPages_) {
        if (settings::sameCompanyName(entry.company, name) &&
            entry.book.compare(book, Qt::CaseInsensitive) == 0) {
            SpinEditFolhas->setValue(entry.page);
            return;
        }
    }
}

void TPreencherCamposWnd::ButtonPreencherClick() {
    values_ = fieldValues(company(), ComboBoxLivro->currentText().trimmed(),
                          SpinEditFolhas->Value(), DateEditData->date());
    close();
}

void TPreencherCamposWnd::ButtonCancelarClick() {
    close();
}

}  // namespace terms
