#include "header/EmpresasWnd.h"

#include <array>
#include <utility>
#include <vector>

#include "ui_EmpresasWnd.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <algorithm>

#include "frame/ExceptionHandler.h"
#include "frame/FileChoice.h"
#include "frame/ModalWindow.h"
#include "header/EmpresasTexts.h"
#include "header/ImportarWnd.h"
#include "header/NipcWarning.h"
#include "office/SharedData.h"
#include "printing/ReplacingFile.h"
#include "settings/Companies.h"
#include "settings/CompanyImport.h"
#include "settings/RegisterRules.h"
#include "settings/RegistryException.h"
#include "widgets/ProgressWindow.h"

using settings::CompanyField;
using settings::CompanyTexts;

namespace header {
namespace {

const QString& field(const CompanyTexts& company, CompanyField f) {
    return company[static_cast<std::size_t>(f)];
}

// A file past this size (some thousand rows) is imported with a window that
// tells how far it has come.
constexpr qint64 kLongImportBytes = 64 * 1024;

// Over the companies window, whose own controls take no input while it is
// up (the progress window, a window of its own, stays enabled).
class ImportProgress : public widgets::ProgressWindow {
  public:
    explicit ImportProgress(QWidget* owner)
        : widgets::ProgressWindow(owner, QString::fromUtf8(empresas::kImportCsvCaption)) {
        for (QWidget* control : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isWindow() && control->isEnabled()) {
                control->setEnabled(false);
                disabled_ << control;
            }
        }
    }
    ~ImportProgress() override {
        for (QWidget* control : disabled_) {
            if (control) {
                control->setEnabled(true);
            }
        }
    }

  private:
    QList<QPointer<QWidget>> disabled_;
};

// A text as the search compares it: without accents, case folded, so that
// "condominio" finds "Condomínio".
QString searchFormOfAny(const QString& text) {
    QString out;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (!c.isMark()) {
            out += c;
        }
    }
    return out.toCaseFolded();
}

// The same for each character of the Latin blocks, found once by the rule
// above: the letter it leaves, or 0 where it leaves none or more than one.
constexpr char16_t kLatinEnd = 0x250;
const std::array<char16_t, kLatinEnd>& latinSearchForms() {
    static const std::array<char16_t, kLatinEnd> forms = [] {
        std::array<char16_t, kLatinEnd> table{};
        for (char16_t c = 1; c < kLatinEnd; ++c) {
            const QString form = searchFormOfAny(QString(QChar(c)));
            table[c] = form.size() == 1 ? form[0].unicode() : 0;
        }
        return table;
    }();
    return forms;
}

// A name is searched in this form at each key and made once per company: the
// usual names, of the Latin blocks, are looked up character by character;
// any other goes the whole way.
QString searchForm(const QString& text) {
    const std::array<char16_t, kLatinEnd>& forms = latinSearchForms();
    QString out(text.size(), Qt::Uninitialized);
    QChar* next = out.data();
    for (const QChar c : text) {
        const char16_t form = c.unicode() < kLatinEnd ? forms[c.unicode()] : 0;
        if (form == 0) {
            return searchFormOfAny(text);
        }
        *next++ = QChar(form);
    }
    return out;
}

// The companies in name order: the name and the taxpayer number of each, and
// what the search looks in.
class CompanyList : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void reset(const QList<CompanyTexts>& companies) {
        beginResetModel();
        companies_ = companies;
        searchKeys_.clear();
        searchKeys_.reserve(companies_.size());
        for (const CompanyTexts& company : companies_) {
            QString cont = field(company, CompanyField::Cont);
            searchKeys_ << searchForm(field(company, CompanyField::Empresa)) + QLatin1Char('\n') +
                               cont.remove(QLatin1Char(' '));
        }
        endResetModel();
    }
    const CompanyTexts& company(int row) const { return companies_[row]; }
    const QString& searchKey(int row) const { return searchKeys_[row]; }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(companies_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        return field(companies_[index.row()],
                     index.column() == 0 ? CompanyField::Empresa : CompanyField::Cont);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return section == 0 ? QStringLiteral("Empresa") : QString::fromUtf8("Nº Cont.");
    }

  private:
    QList<CompanyTexts> companies_;
    QStringList searchKeys_;
};

// The companies in the order of their names, as Portuguese sorts them, case
// aside; equal names keep their order. Each name's collation key is made
// once.
QList<CompanyTexts> inNameOrder(const QList<CompanyTexts>& companies) {
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Portugal));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(std::size_t(companies.size()));
    for (qsizetype i = 0; i < companies.size(); ++i) {
        keys.emplace_back(collator.sortKey(field(companies[i], CompanyField::Empresa)), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<CompanyTexts> ordered;
    ordered.reserve(companies.size());
    for (const auto& key : keys) {
        ordered << companies[key.second];
    }
    return ordered;
}

}  // namespace

// The rows whose name or taxpayer number holds what is typed, accents and
// case aside.
class CompanyFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setNeedle(const QString& typed) {
        needle_ = searchForm(typed.trimmed());
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        return needle_.isEmpty() ||
               static_cast<const CompanyList*>(sourceModel())->searchKey(row).contains(needle_);
    }

  private:
    QString needle_;
};

TEmpresasWnd::TEmpresasWnd(const CompanyTexts& current)
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::EmpresasWnd>()), current_(current) {
    ui->setupUi(this);
    auto* list = new CompanyList(this);
    filter_ = new CompanyFilter(this);
    filter_->setSourceModel(list);
    ui->ListViewEmpresas->setModel(filter_);
    // The name takes what the number leaves: no sideways scrolling.
    QHeaderView* columns = ui->ListViewEmpresas->header();
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
    columns->setSectionResizeMode(1, QHeaderView::Fixed);
    columns->resizeSection(1, 80);
    columns->setSectionsMovable(false);
    fixClientSize();

    connect(ui->EditProcurar, &QLineEdit::textChanged, this,
            [this] { frame::runHandler([this] { EditProcurarChange(); }); });
    connect(ui->ListViewEmpresas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { frame::runHandler([this] { ListViewEmpresasSelect(); }); });
    frame::bindHandler(ui->ListViewEmpresas, &QAbstractItemView::doubleClicked, this,
                       &TEmpresasWnd::ButtonUsarClick);
    frame::bindHandler(ui->ButtonUsar, &QPushButton::clicked, this, &TEmpresasWnd::ButtonUsarClick);
    frame::bindHandler(ui->ButtonGuardaratual, &QPushButton::clicked, this,
                       &TEmpresasWnd::ButtonGuardaratualClick);
    frame::bindHandler(ui->ButtonApagar, &QPushButton::clicked, this,
                       &TEmpresasWnd::ButtonApagarClick);
    frame::bindHandler(ui->ButtonFechar, &QPushButton::clicked, this,
                       &TEmpresasWnd::ButtonFecharClick);
    frame::bindHandler(ui->ButtonImportarSAFT, &QPushButton::clicked, this,
                       &TEmpresasWnd::ButtonImportarSAFTClick);
    frame::bindHandler(ui->ButtonImportarCSV, &QPushButton::clicked, this,
                       &TEmpresasWnd::ButtonImportarCSVClick);
    frame::bindHandler(ui->ButtonExportarCSV, &QPushButton::clicked, this,
                       &TEmpresasWnd::ButtonExportarCSVClick);
    // A row unselected by a click leaves the current row where it was.
    connect(ui->ListViewEmpresas->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showSelectionButtons(); });
    setEscapeButton(ui->ButtonFechar);
    ui->ListViewEmpresas->installEventFilter(this);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->installEventFilter(this);
    }
    ui->EditProcurar->setFocus();
    runCreationHandler([this] { FormCreate(); });
}

TEmpresasWnd::~TEmpresasWnd() = default;

// The saved companies, the current one selected when it is among them.
void TEmpresasWnd::FormCreate() {
    showNipcCheck(current_);
    reload(field(current_, CompanyField::Empresa));
}

void TEmpresasWnd::reload(const QString& select) {
    companies_.clear();
    // What was read before a failure is listed.
    struct Show {
        TEmpresasWnd* window;
        QString select;
        ~Show() {
            window->companies_ = inNameOrder(window->companies_);
            auto* list = static_cast<CompanyList*>(window->filter_->sourceModel());
            list->reset(window->companies_);
            window->selectByName(select);
        }
    } show{this, select};
    office::theRegister().readCompanies(
        [this](const CompanyTexts& company) { companies_ << company; });
}

// With no saved company of that name, none is selected: the warning line
// then speaks of the header's company.
void TEmpresasWnd::selectByName(const QString& name) {
    QModelIndex found;
    for (int i = 0; i < filter_->rowCount() && !found.isValid(); ++i) {
        const QModelIndex index = filter_->index(i, 0);
        if (!name.trimmed().isEmpty() && settings::sameCompanyName(index.data().toString(), name)) {
            found = index;
        }
    }
    ui->ListViewEmpresas->setCurrentIndex(found);
    ListViewEmpresasSelect();
}

std::optional<CompanyTexts> TEmpresasWnd::selected() const {
    const QModelIndex index = ui->ListViewEmpresas->currentIndex();
    if (!index.isValid() || !ui->ListViewEmpresas->selectionModel()->isSelected(index)) {
        return std::nullopt;
    }
    const auto* list = static_cast<const CompanyList*>(filter_->sourceModel());
    return list->company(filter_->mapToSource(index).row());
}

// The list narrows at each keystroke; the first company left is selected
// when the one selected before is gone.
void TEmpresasWnd::EditProcurarChange() {
    filter_->setNeedle(ui->EditProcurar->text());
    if (!ui->ListViewEmpresas->currentIndex().isValid() && filter_->rowCount() > 0) {
        ui->ListViewEmpresas->setCurrentIndex(filter_->index(0, 0));
    }
    ListViewEmpresasSelect();
}

void TEmpresasWnd::ListViewEmpresasSelect() {
    const std::optional<CompanyTexts> company = selected();
    showNipcCheck(company ? *company : current_);
    showSelectionButtons();
}

// "Usar" and "Apagar" act on the selected company: with none they are off.
void TEmpresasWnd::showSelectionButtons() {
    const bool any = selected().has_value();
    ui->ButtonUsar->setEnabled(any);
    ui->ButtonApagar->setEnabled(any);
}

// Enter on a row uses it, as a double click does. The arrow keys move
// within the list and the search field only: on a button they go nowhere,
// so that they never take the focus onto "Apagar".
bool TEmpresasWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return frame::Form::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ui->ListViewEmpresas) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            ui->ButtonUsar->click();
            return true;
        }
    } else if (qobject_cast<QPushButton*>(watched) != nullptr) {
        switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                return true;
            default:
                break;
        }
    }
    return frame::Form::eventFilter(watched, event);
}

void TEmpresasWnd::showNipcCheck(const CompanyTexts& company) {
    ui->LabelAviso->setText(nipcWarning(field(company, CompanyField::Cont)));
}

void TEmpresasWnd::ButtonUsarClick() {
    if (const std::optional<CompanyTexts> company = selected()) {
        chosen_ = company;
        close();
    }
}

void TEmpresasWnd::ButtonGuardaratualClick() {
    const QString name = field(current_, CompanyField::Empresa);
    if (name.trimmed().isEmpty()) {
        frame::showInformation(QString::fromUtf8(empresas::kNoName));
        return;
    }
    if (!renameConfirmed()) {
        return;
    }
    office::theRegister().saveCompany(current_);
    ui->EditProcurar->clear();
    reload(name);
}

// A company saved under another name than the one its taxpayer number is
// listed by takes its place, and its books, numbering and log with it:
// asked first. A save the register refuses is told as it tries.
bool TEmpresasWnd::renameConfirmed() {
    int over = -1;
    try {
        over = settings::companyToSaveOver(companies_, current_);
    } catch (const settings::ECompanyRefused&) {
        return true;
    }
    if (over < 0) {
        return true;
    }
    const QString& listedName = field(companies_[over], CompanyField::Empresa);
    const QString& name = field(current_, CompanyField::Empresa);
    if (settings::sameCompanyName(listedName, name)) {
        return true;
    }
    return frame::confirm(QString::fromUtf8(empresas::kConfirmRename)
                              .arg(field(current_, CompanyField::Cont).trimmed(),
                                   listedName.trimmed(), name.trimmed()));
}

void TEmpresasWnd::ButtonApagarClick() {
    const std::optional<CompanyTexts> company = selected();
    if (!company) {
        return;
    }
    const QString name = field(*company, CompanyField::Empresa);
    if (!frame::confirm(QString::fromUtf8(empresas::kConfirmDelete).arg(name))) {
        return;
    }
    office::theRegister().deleteCompany(name);
    reload(QString());
}

void TEmpresasWnd::ButtonFecharClick() {
    close();
}

void TEmpresasWnd::ButtonImportarSAFTClick() {
    const QStringList files =
        frame::chooseFilesToOpen(this, QString::fromUtf8(empresas::kImportSaftCaption),
                                 QString::fromUtf8(empresas::kSaftFilter), true);
    if (!files.isEmpty()) {
        importRows(settings::readSaftFiles(files));
    }
}

void TEmpresasWnd::ButtonImportarCSVClick() {
    const QStringList files =
        frame::chooseFilesToOpen(this, QString::fromUtf8(empresas::kImportCsvCaption),
                                 QString::fromUtf8(empresas::kCsvFilter), false);
    if (files.isEmpty()) {
        return;
    }
    QFile file(files.constFirst());
    if (!file.open(QIODevice::ReadOnly)) {
        frame::showFailure(QString::fromUtf8(empresas::kCsvUnreadable).arg(file.fileName()));
        return;
    }
    std::unique_ptr<widgets::ProgressWindow> progress;
    if (file.size() > kLongImportBytes) {
        progress = std::make_unique<ImportProgress>(this);
        progress->showProgress(
            QString::fromUtf8(empresas::kImportReading).arg(QFileInfo(file).fileName()), 0, 0);
        QCoreApplication::processEvents();
    }
    const settings::ImportedRows rows = settings::readCompaniesCsv(file.readAll());
    file.close();
    importRows(rows, std::move(progress));
}

QList<CompanyTexts> TEmpresasWnd::listedNow() {
    QList<CompanyTexts> listed;
    office::theRegister().readCompanies([&](const CompanyTexts& company) { listed << company; });
    return listed;
}

// Nothing is stored until the user has seen the plan and said so: the store
// is not held meanwhile, and importCompanies matches the rows again against
// the list as it then stands.
void TEmpresasWnd::importRows(const settings::ImportedRows& rows,
                              std::unique_ptr<widgets::ProgressWindow> progress) {
    const auto going = [&](int planned, int all) {
        if (!progress) {
            return true;
        }
        progress->showProgress(QString::fromUtf8(empresas::kImportPlanning).arg(planned).arg(all),
                               planned, all);
        QCoreApplication::processEvents();
        return !progress->cancelled() && isVisible();  // closed: as if cancelled
    };
    const bool cancelledReading = progress && progress->cancelled();
    std::optional<settings::ImportPlan> planned;
    if (!cancelledReading) {
        planned = settings::planImport(rows, listedNow(), going);
    }
    progress.reset();
    if (!planned) {
        return;
    }
    settings::ImportPlan plan = std::move(*planned);
    if (plan.toStore().isEmpty() && plan.bad.isEmpty()) {
        frame::showInformation(QString::fromUtf8(empresas::kNothingToImport));
        return;
    }
    const QList<CompanyTexts> toStore = plan.toStore();
    TImportarWnd window(std::move(plan));
    frame::showModal(window);
    if (!window.importing()) {
        return;
    }
    const int changed = office::theRegister().importCompanies(toStore);
    ui->EditProcurar->clear();
    reload(field(current_, CompanyField::Empresa));
    frame::showInformation(QString::fromUtf8(empresas::kImported).arg(changed));
}

// The list as saved, in the order shown.
void TEmpresasWnd::ButtonExportarCSVClick() {
    const QString path = frame::chooseFileToSave(
        this, QString::fromUtf8(empresas::kExportCsvCaption),
        QString::fromUtf8(empresas::kCsvFilter), QString::fromUtf8(empresas::kCsvFileName),
        QString::fromUtf8(empresas::kCsvSuffix));
    if (path.isEmpty()) {
        return;
    }
    // Written as a PDF file is: a failure, told by its cause, leaves the
    // file there was.
    printing::replaceFile(path, settings::writeCompaniesCsv(companies_));
    frame::showInformation(QString::fromUtf8(empresas::kExported).arg(companies_.size()));
}

}  // namespace header
