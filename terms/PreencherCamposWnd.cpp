#include "terms/PreencherCamposWnd.h"

#include "ui_PreencherCamposWnd.h"

#include <QCollator>
#include <QSignalBlocker>
#include <algorithm>

#include "frame/ExceptionHandler.h"
#include "office/SharedData.h"
#include "settings/BookNames.h"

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
    for (const Entity& kind : entities()) {
        ui->ComboBoxEntidade->addItem(QString::fromUtf8(kind.name));
    }
    fixClientSize();

    connect(ui->ComboBoxEmpresa, &QComboBox::currentIndexChanged, this,
            [this] { frame::runHandler([this] { ComboBoxEmpresaChange(); }); });
    connect(ui->ComboBoxLivro, &QComboBox::editTextChanged, this,
            [this] { frame::runHandler([this] { ComboBoxLivroChange(); }); });
    connect(ui->ComboBoxEntidade, &QComboBox::currentIndexChanged, this,
            [this] { frame::runHandler([this] { ComboBoxEntidadeChange(); }); });
    connect(ui->ComboBoxOrgao, &QComboBox::currentIndexChanged, this,
            [this] { frame::runHandler([this] { ComboBoxOrgaoChange(); }); });
    ComboBoxEntidadeChange();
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
    office::theRegister().readCompanies(
        [this](const CompanyTexts& company) { companies_ << company; });
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Portugal));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(companies_.begin(), companies_.end(),
                     [&](const CompanyTexts& a, const CompanyTexts& b) {
                         return collator.compare(nameOf(a), nameOf(b)) < 0;
                     });
    for (const CompanyTexts& company : companies_) {
        ui->ComboBoxEmpresa->addItem(nameOf(company));
    }
    office::theRegister().readLastPages(
        [this](const settings::LastPage& entry) { lastPages_ << entry; });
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

// The books printed of this company are offered first, the first of them
// chosen, then the names the header window offers; a book typed in stays
// when the company has none printed. The kind of entity is the one its name
// tells, and the place its seat's town.
void TPreencherCamposWnd::ComboBoxEmpresaChange() {
    const QString typed = ui->ComboBoxLivro->currentText();
    const CompanyTexts chosen = company();
    const QString name = nameOf(chosen);
    QStringList printed;
    for (const settings::LastPage& entry : lastPages_) {
        if (settings::sameCompanyName(entry.company, name) && !printed.contains(entry.book)) {
            printed << entry.book;
        }
    }
    QStringList books = printed;
    for (const QString& book : settings::bookNames()) {
        if (std::none_of(books.begin(), books.end(), [&book](const QString& listed) {
                return settings::sameBookName(listed, book);
            })) {
            books << book;
        }
    }
    ui->ComboBoxLivro->clear();
    ui->ComboBoxLivro->addItems(books);
    ui->ComboBoxLivro->setEditText(printed.isEmpty() ? typed : printed.first());
    ComboBoxLivroChange();
    ui->ComboBoxEntidade->setCurrentIndex(entityOfName(name));
    ui->EditLocal->setText(townOfSeat(chosen[static_cast<std::size_t>(CompanyField::Sede)]));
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

const Entity* TPreencherCamposWnd::entity() const {
    const int index = ui->ComboBoxEntidade->currentIndex();
    return index >= 0 && index < entities().size() ? &entities()[index] : nullptr;
}

const Body* TPreencherCamposWnd::body() const {
    const Entity* kind = entity();
    const int index = ui->ComboBoxOrgao->currentIndex();
    return kind != nullptr && index >= 0 && index < kind->bodies.size() ? kind->bodies[index]
                                                                        : nullptr;
}

// The bodies of that kind of entity, the first chosen.
void TPreencherCamposWnd::ComboBoxEntidadeChange() {
    const QSignalBlocker quiet(ui->ComboBoxOrgao);
    ui->ComboBoxOrgao->clear();
    if (const Entity* kind = entity()) {
        for (const Body* each : kind->bodies) {
            ui->ComboBoxOrgao->addItem(QString::fromUtf8(each->name));
        }
    }
    ComboBoxOrgaoChange();
}

// Who may initial that body's book, the usual one chosen.
void TPreencherCamposWnd::ComboBoxOrgaoChange() {
    ui->ComboBoxAssina->clear();
    signers_.clear();
    const Entity* kind = entity();
    const Body* chosen = body();
    if (kind == nullptr || chosen == nullptr) {
        return;
    }
    signers_ = signersOf(*kind, *chosen);
    for (const Signer* signer : signers_) {
        ui->ComboBoxAssina->addItem(QString::fromUtf8(signer->name));
    }
}

void TPreencherCamposWnd::ButtonPreencherClick() {
    TermFacts facts;
    facts.company = company();
    facts.book = ui->ComboBoxLivro->currentText().trimmed();
    facts.sheets = ui->SpinEditFolhas->Value();
    facts.date = ui->DateEditData->date();
    facts.place = ui->EditLocal->text();
    facts.entity = entity();
    facts.body = body();
    const int signer = ui->ComboBoxAssina->currentIndex();
    facts.signer = signer >= 0 && signer < signers_.size() ? signers_[signer] : nullptr;
    values_ = fieldValues(facts);
    close();
}

void TPreencherCamposWnd::ButtonCancelarClick() {
    close();
}

}  // namespace terms
