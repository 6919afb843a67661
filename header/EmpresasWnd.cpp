#include "header/EmpresasWnd.h"

#include <array>
#include <utility>
#include <vector>

#include "ui_EmpresasWnd.h"

#include <QAbstractTableModel>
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
#include "header/HeaderTexts.h"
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
using settings::ListedCompany;

namespace header {
namespace {

// The enum value is the array index. The result refers into the company passed in, so it lives no
// longer than that company; a caller that changes the text takes a copy first.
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
        : widgets::ProgressWindow(owner, QString::fromUtf8(texts::kImportCsvCaption)) {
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

// A text as the search compares it is its settings::accentFoldedName, so
// that "condominio" finds "Condomínio"; here it is found once for each
// character of the Latin blocks: the letter it leaves, or 0 where it leaves
// none or more than one.
constexpr char16_t kLatinEnd = 0x250;
const std::array<char16_t, kLatinEnd>& latinSearchForms() {
    static const std::array<char16_t, kLatinEnd> forms = [] {
        std::array<char16_t, kLatinEnd> table{};
        for (char16_t c = 1; c < kLatinEnd; ++c) {
            const QString form = settings::accentFoldedName(QString(QChar(c)));
            table[c] = form.size() == 1 ? form[0].unicode() : 0;
        }
        return table;
    }();
    return forms;
}

// A name is searched in this form at each key and made once per company: the
// usual names, of the Latin blocks, are looked up character by character;
// any other goes the whole way.
// Writes text's search form at out, which has room for text.size()
// characters, when every character is of the Latin blocks; returns the end
// of what it wrote, or nullptr for a text that must go the whole way.
QChar* writeLatinSearchForm(QChar* out, const QString& text) {
    const std::array<char16_t, kLatinEnd>& forms = latinSearchForms();
    for (const QChar c : text) {
        const char16_t form = c.unicode() < kLatinEnd ? forms[c.unicode()] : 0;
        if (form == 0) {
            return nullptr;
        }
        *out++ = QChar(form);
    }
    return out;
}

QString searchForm(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    return writeLatinSearchForm(out.data(), text) != nullptr ? out
                                                             : settings::accentFoldedName(text);
}

// What the search looks in, the companies' one after the other in one text:
// each name in its search form, then its number without its blanks.
class SearchKeys {
  public:
    explicit SearchKeys(const QList<ListedCompany>& companies) {
        qsizetype size = 0;
        for (const ListedCompany& company : companies) {
            size += company.name.size() + 1 + company.cont.size();
        }
        text_.resize(size);
        starts_.reserve(static_cast<std::size_t>(companies.size()) + 1);
        qsizetype end = 0;
        for (const ListedCompany& company : companies) {
            starts_.push_back(end);
            QChar* next = writeLatinSearchForm(text_.data() + end, company.name);
            if (next == nullptr) {
                // A form of another length: the room after it moves along.
                const QString form = settings::accentFoldedName(company.name);
                if (form.size() > company.name.size()) {
                    text_.insert(end, QString(form.size() - company.name.size(), QChar()));
                }
                std::copy(form.begin(), form.end(), text_.data() + end);
                next = text_.data() + end + form.size();
            }
            *next++ = QLatin1Char('\n');
            for (const QChar c : company.cont) {
                if (c != QLatin1Char(' ')) {
                    *next++ = c;
                }
            }
            end = next - text_.data();
        }
        text_.truncate(end);
        starts_.push_back(end);
    }
    SearchKeys() : starts_{0} {}

    QStringView of(int row) const {
        const auto at = static_cast<std::size_t>(row);
        return QStringView(text_).sliced(starts_[at], starts_[at + 1] - starts_[at]);
    }

  private:
    QString text_;
    std::vector<qsizetype> starts_;
};

// The companies in name order: the name and the taxpayer number of each, and
// what the search looks in.
class CompanyList : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void reset(QList<ListedCompany> companies) {
        beginResetModel();
        companies_ = std::move(companies);
        searchKeys_ = SearchKeys(companies_);
        endResetModel();
    }
    const ListedCompany& company(int row) const { return companies_[row]; }
    QStringView searchKey(int row) const { return searchKeys_.of(row); }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(companies_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        const ListedCompany& company = companies_[index.row()];
        return index.column() == 0 ? company.name : company.cont;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return section == 0 ? QString::fromUtf8(texts::kCompanyColumn)
                            : QString::fromUtf8(texts::kNipcColumn);
    }

  private:
    QList<ListedCompany> companies_;
    SearchKeys searchKeys_;
};

// The listed companies in the order of their names, as the store gave them
// or sorted here.
QList<ListedCompany> inNameOrder(settings::CompanyListing listing) {
    if (listing.inNameOrder) {
        return std::move(listing.companies);
    }
    QStringList names;
    names.reserve(listing.companies.size());
    for (const ListedCompany& company : listing.companies) {
        names << company.name;
    }
    QList<ListedCompany> ordered;
    ordered.reserve(listing.companies.size());
    for (const qsizetype i : settings::nameOrder(names)) {
        ordered << std::move(listing.companies[i]);
    }
    return ordered;
}

// The companies, whole, in the order of their names.
QList<CompanyTexts> inNameOrder(const QList<CompanyTexts>& companies) {
    QStringList names;
    names.reserve(companies.size());
    for (const CompanyTexts& company : companies) {
        names << field(company, CompanyField::Empresa);
    }
    QList<CompanyTexts> ordered;
    ordered.reserve(companies.size());
    for (const qsizetype i : settings::nameOrder(names)) {
        ordered << companies[i];
    }
    return ordered;
}

}  // namespace

// The rows whose name or taxpayer number holds what is typed, accents and
// case aside.
class CompanyFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Blanks around the typed text are dropped, so a field holding blanks alone filters nothing.
    // The filter is run again at once, and the view's rows are up to date when this returns.
    void setNeedle(const QString& typed) {
        needle_ = searchForm(typed.trimmed());
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override {
        // The cast relies on the source model being a CompanyList, as the window's constructor
        // sets it. The row here is the source's row, which is what searchKey takes.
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
    showNipcCheck(field(current_, CompanyField::Cont));
    reload(field(current_, CompanyField::Empresa));
}

// Only what the list shows is read: a company's other fields are read when
// it is used.
void TEmpresasWnd::reload(const QString& select) {
    // What was read before a failure is listed.
    struct Show {
        TEmpresasWnd* window;
        QString select;
        settings::CompanyListing listing;
        ~Show() {
            auto* list = static_cast<CompanyList*>(window->filter_->sourceModel());
            list->reset(inNameOrder(std::move(listing)));
            window->selectByName(select);
        }
    } show{this, select, {}};
    office::theRegister().readCompanyListing(show.listing);
}

// With no saved company of that name, none is selected: the warning line
// then speaks of the header's company.
void TEmpresasWnd::selectByName(const QString& name) {
    // Looks through the filtered rows alone, so a company hidden by the search is not found; that
    // is why saving and importing clear the search field before they reload. The first match ends
    // the loop, and a blank name matches nothing.
    QModelIndex found;
    for (int i = 0; i < filter_->rowCount() && !found.isValid(); ++i) {
        const QModelIndex index = filter_->index(i, 0);
        if (!name.trimmed().isEmpty() && settings::sameCompanyName(index.data().toString(), name)) {
            found = index;
        }
    }
    ui->ListViewEmpresas->setCurrentIndex(found);
    // Called directly because the reset has already left the view without a current row: setting
    // an invalid index again changes nothing and sends no signal, and the warning and buttons
    // would keep their former state.
    ListViewEmpresasSelect();
}

std::optional<ListedCompany> TEmpresasWnd::selected() const {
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
    const std::optional<ListedCompany> company = selected();
    showNipcCheck(company ? company->cont : field(current_, CompanyField::Cont));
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
        // The numeric keypad's Enter carries the keypad modifier, which is masked out so that both
        // keys act alike; with Shift, Ctrl or Alt the key takes its normal course. Going through
        // click() respects the button's state: with no company selected it is off and nothing
        // happens, though the key is still consumed.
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

void TEmpresasWnd::showNipcCheck(const QString& cont) {
    ui->LabelAviso->setText(nipcWarning(cont));
}

// The company as saved now: one whose other fields changed since the list
// was read (at another desk or instance) comes as it is; one renamed or
// deleted meanwhile is told, and the list read again.
void TEmpresasWnd::ButtonUsarClick() {
    const std::optional<ListedCompany> listed = selected();
    if (!listed) {
        return;
    }
    chosen_ = office::theRegister().readListedCompany(*listed);
    if (!chosen_) {
        frame::showInformation(QString::fromUtf8(texts::kNoLongerSaved).arg(listed->name));
        reload(listed->name);
        return;
    }
    close();
}

void TEmpresasWnd::ButtonGuardaratualClick() {
    const QString name = field(current_, CompanyField::Empresa);
    if (name.trimmed().isEmpty()) {
        frame::showInformation(QString::fromUtf8(texts::kNoName));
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
// stored by (read as stored now) takes its place, and its books, numbering and log with it:
// asked first. A save the register refuses is told as it tries.
bool TEmpresasWnd::renameConfirmed() {
    const QList<CompanyTexts> listed = listedNow();
    int over = -1;
    try {
        over = settings::companyToSaveOver(listed, current_);
    } catch (const settings::ECompanyRefused&) {
        return true;
    }
    if (over < 0) {
        return true;
    }
    const QString& listedName = field(listed[over], CompanyField::Empresa);
    const QString& name = field(current_, CompanyField::Empresa);
    if (settings::sameCompanyName(listedName, name)) {
        return true;
    }
    return frame::confirm(QString::fromUtf8(texts::kConfirmRename)
                              .arg(field(current_, CompanyField::Cont).trimmed(),
                                   listedName.trimmed(), name.trimmed()));
}

void TEmpresasWnd::ButtonApagarClick() {
    const std::optional<ListedCompany> company = selected();
    if (!company) {
        return;
    }
    const QString name = company->name;
    if (!frame::confirm(QString::fromUtf8(texts::kConfirmDelete).arg(name))) {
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
        frame::chooseFilesToOpen(this, QString::fromUtf8(texts::kImportSaftCaption),
                                 QString::fromUtf8(texts::kSaftFilter), true);
    if (!files.isEmpty()) {
        importRows(settings::readSaftFiles(files));
    }
}

void TEmpresasWnd::ButtonImportarCSVClick() {
    const QStringList files =
        frame::chooseFilesToOpen(this, QString::fromUtf8(texts::kImportCsvCaption),
                                 QString::fromUtf8(texts::kCsvFilter), false);
    if (files.isEmpty()) {
        return;
    }
    QFile file(files.constFirst());
    if (!file.open(QIODevice::ReadOnly)) {
        frame::showFailure(QString::fromUtf8(texts::kCsvUnreadable).arg(file.fileName()));
        return;
    }
    std::unique_ptr<widgets::ProgressWindow> progress;
    if (file.size() > kLongImportBytes) {
        progress = std::make_unique<ImportProgress>(this);
        progress->showProgress(
            QString::fromUtf8(texts::kImportReading).arg(QFileInfo(file).fileName()), 0, 0);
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
        progress->showProgress(QString::fromUtf8(texts::kImportPlanning).arg(planned).arg(all),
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
        frame::showInformation(QString::fromUtf8(texts::kNothingToImport));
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
    frame::showInformation(QString::fromUtf8(texts::kImported).arg(changed));
}

// The list as saved, in the order shown.
void TEmpresasWnd::ButtonExportarCSVClick() {
    const QString path = frame::chooseFileToSave(
        this, QString::fromUtf8(texts::kExportCsvCaption), QString::fromUtf8(texts::kCsvFilter),
        QString::fromUtf8(texts::kCsvFileName), QString::fromUtf8(texts::kCsvSuffix));
    if (path.isEmpty()) {
        return;
    }
    const QList<CompanyTexts> companies = inNameOrder(listedNow());
    // Written as a PDF file is: a failure, told by its cause, leaves the
    // file there was.
    printing::replaceFile(path, settings::writeCompaniesCsv(companies));
    frame::showInformation(QString::fromUtf8(texts::kExported).arg(companies.size()));
}

}  // namespace header
