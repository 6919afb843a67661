#include "header/CabecalhoWnd.h"

#include "ui_CabecalhoWnd.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "frame/ExceptionHandler.h"
#include "frame/ModalWindow.h"
#include "header/BookNames.h"
#include "header/EmpresasTexts.h"
#include "header/EmpresasWnd.h"
#include "header/HeaderTexts.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "settings/Messages.h"
#include "settings/Windows1252.h"
#include "sheets/ControlFont.h"
#include "sheets/PdfExport.h"
#include "sheets/PreviewWindow.h"
#include "widgets/ProgressWindow.h"
#include "widgets/TextFilterValidator.h"

namespace header {

using settings::CompanyField;

namespace {

// The most characters typing or pasting puts in a company field, as in a
// term's line: a longer line would only run off the sheet, and the field
// stays quick to lay out. A longer saved value still loads whole.
constexpr int kFieldEntryLimit = 4096;

}  // namespace

TCabecalhoWnd::TCabecalhoWnd()
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::CabecalhoWnd>()) {
    ui->setupUi(this);
    fixClientSize();
    ui->ComboBoxLivro->addItems(header::bookNames());
    QList<QWidget*> fields;
    for (CompanyField field : settings::kCompanyFields) {
        QLineEdit* edit = editOf(field);
        edit->setValidator(
            new widgets::TextFilterValidator(settings::windows1252::fit, kFieldEntryLimit, edit));
        fields.append(edit);
    }
    controlFont_.hold(fields);  // the company name's first

    frame::bindHandler(ui->ItemSair, &QAction::triggered, this, &TCabecalhoWnd::ItemSairClick);
    frame::bindHandler(ui->ItemLeroriginais, &QAction::triggered, this,
                       &TCabecalhoWnd::ItemLeroriginaisClick);
    frame::bindHandler(ui->ItemGuardaractuais, &QAction::triggered, this,
                       &TCabecalhoWnd::ItemGuardaractuaisClick);
    frame::bindHandler(ui->ButtonFonte, &QPushButton::clicked, this,
                       &TCabecalhoWnd::ButtonFonteClick);
    frame::bindHandler(ui->ButtonImprimir, &QPushButton::clicked, this,
                       &TCabecalhoWnd::ButtonImprimirClick);
    frame::bindHandler(ui->CheckBoxPage, &QCheckBox::toggled, this,
                       &TCabecalhoWnd::CheckBoxPageClick);
    frame::bindHandler(ui->CheckBoxLivro, &QCheckBox::toggled, this,
                       &TCabecalhoWnd::CheckBoxLivroClick);
    frame::bindHandler(ui->ItemPrevisualizar, &QAction::triggered, this,
                       &TCabecalhoWnd::ItemPrevisualizarClick);
    frame::bindHandler(ui->ItemGuardaremPDF, &QAction::triggered, this,
                       &TCabecalhoWnd::ItemGuardaremPDFClick);
    frame::bindHandler(ui->ItemEmpresas, &QAction::triggered, this,
                       &TCabecalhoWnd::ItemEmpresasClick);
    frame::bindHandler(ui->ItemContinuarnumeracao, &QAction::triggered, this,
                       &TCabecalhoWnd::ItemContinuarnumeracaoClick);
    connect(ui->EditEmpresa, &QLineEdit::textChanged, this, &TCabecalhoWnd::showLastPage);
    connect(ui->ComboBoxLivro, &QComboBox::currentIndexChanged, this, &TCabecalhoWnd::showLastPage);
    ui->ButtonFonte->setFocus();
    runCreationHandler([this] { FormCreate(); });
    // A store that the load could not read has been told of once already.
    runCreationHandler([this] {
        if (!savedFieldsUnread_) {
            readLastPages();
        }
    });
}

TCabecalhoWnd::~TCabecalhoWnd() = default;

QLineEdit* TCabecalhoWnd::editOf(CompanyField field) const {
    switch (field) {
        case CompanyField::Empresa:
            return ui->EditEmpresa;
        case CompanyField::Sede:
            return ui->EditSede;
        case CompanyField::Cont:
            return ui->EditCont;
        case CompanyField::Matr:
            return ui->EditMatr;
    }
    return ui->EditEmpresa;
}

// The first book name is selected whatever the load does; a value that
// cannot be read stops the load, the fields read before it kept.
void TCabecalhoWnd::FormCreate() {
    ui->ComboBoxLivro->setCurrentIndex(0);
    savedFieldsUnread_ = true;
    settings::readCompanyFields([this](CompanyField field, const QString& text) {
        widgets::TextFilterValidator::setLoadedText(*editOf(field), text);
    });
    savedFieldsUnread_ = false;
}

void TCabecalhoWnd::ItemSairClick() {
    close();
}

// One font for the four fields, started from the company name's; it lasts
// until the window closes.
void TCabecalhoWnd::ButtonFonteClick() {
    controlFont_.choose(*this);
}

// Empties the four fields; the store keeps what was saved.
void TCabecalhoWnd::ItemLeroriginaisClick() {
    for (CompanyField field : settings::kCompanyFields) {
        editOf(field)->clear();
    }
}

// Saved fields that could not be read when the window opened are replaced
// only when the user says so.
void TCabecalhoWnd::ItemGuardaractuaisClick() {
    if (savedFieldsUnread_ &&
        !frame::confirm(QString::fromUtf8(settings::messages::kReplaceUnread))) {
        return;
    }
    settings::CompanyTexts texts;
    for (CompanyField field : settings::kCompanyFields) {
        texts[static_cast<std::size_t>(field)] = editOf(field)->text();
    }
    settings::writeCompanyFields(texts);
    savedFieldsUnread_ = false;
}

void TCabecalhoWnd::CheckBoxPageClick() {
    ui->SpinEditPage->setEnabled(ui->CheckBoxPage->isChecked());
}

void TCabecalhoWnd::CheckBoxLivroClick() {
    ui->ComboBoxLivro->setEnabled(ui->CheckBoxLivro->isChecked());
}

// Prints the heading on each of the run's sheets, one page job a sheet. The
// font and the number of sheets are read once; everything else is read
// again for every sheet.
void TCabecalhoWnd::ButtonImprimirClick() {
    printRun({controlFont_.font(), ui->SpinEditNumero->Value(),
              [this](printing::TCanvas& canvas, QSize page, int k) {
                  header::drawHeaderSheet(canvas, page, sheetAt(k));
              }});
}

// A failure ends the run: the sheets already handed over stay printed. A run
// of several sheets shows its progress and can be stopped there; the user is
// then told how many sheets went.
void TCabecalhoWnd::printRun(const sheets::SheetRun& run) {
    printing::TPrinter& printer = printing::Printer();
    printing::setUpPrintFont(printer, run.font);
    std::unique_ptr<widgets::ProgressWindow> progress;
    if (run.count > 1) {
        progress = std::make_unique<widgets::ProgressWindow>(
            this, QString::fromUtf8(header::kProgressCaption));
        connect(progress.get(), &widgets::ProgressWindow::cancelRequested, this,
                [&printer] { printer.Abort(); });
    }
    int sent = 0;
    try {
        printSheets(printer, run, progress.get(), sent);
    } catch (const printing::ECancelled&) {
        // The sheet in hand was stopped before the spooler had it.
    } catch (...) {
        frame::runHandler([&] { recordLastPage(sent); });
        throw;
    }
    // A store that refuses the record is told, and the run's own news after.
    frame::runHandler([&] { recordLastPage(sent); });
    if (progress != nullptr && progress->cancelled()) {
        progress.reset();
        frame::showInformation(QString::fromUtf8(header::kCancelledRun).arg(sent).arg(run.count));
    }
}

// The run's sheets, until the last or until the progress window is
// cancelled; sent counts those the spooler took, however the run ends.
void TCabecalhoWnd::printSheets(printing::TPrinter& printer, const sheets::SheetRun& run,
                                widgets::ProgressWindow* progress, int& sent) {
    const int n = run.count;
    for (int k = 0; k < n; ++k) {
        if (progress != nullptr) {
            if (progress->cancelled()) {
                break;
            }
            progress->showProgress(QString::fromUtf8(header::kProgressMessage).arg(k + 1).arg(n), k,
                                   n);
        }
        printing::printSheet(
            printer, [&](printing::TCanvas& canvas, QSize page) { run.draw(canvas, page, k); });
        sent = k + 1;
    }
}

header::HeaderSheet TCabecalhoWnd::sheetAt(int k) const {
    header::HeaderSheet sheet;
    for (CompanyField field : settings::kCompanyFields) {
        sheet.fields[static_cast<std::size_t>(field)] = editOf(field)->text();
    }
    sheet.withBook = ui->CheckBoxLivro->isChecked();
    sheet.bookName = sheet.withBook ? ui->ComboBoxLivro->selectedItem() : QString();
    sheet.numbered = ui->CheckBoxPage->isChecked();
    sheet.pageNumber = sheet.numbered ? qint64(ui->SpinEditPage->Value()) + k : 0;
    return sheet;
}

sheets::SheetRun TCabecalhoWnd::sheetRun() const {
    return {controlFont_.font(), ui->SpinEditNumero->Value(),
            [first = sheetAt(0)](printing::TCanvas& canvas, QSize page, int k) {
                header::HeaderSheet sheet = first;
                sheet.pageNumber += k;
                header::drawHeaderSheet(canvas, page, sheet);
            }};
}

// The run's sheets as they will print, in a window of their own; printing
// from there prints the sheets shown.
void TCabecalhoWnd::ItemPrevisualizarClick() {
    const sheets::SheetRun run = sheetRun();
    sheets::showPreview(windowTitle(), run, [this, &run] { printRun(run); });
}

// Proposes the run's page numbers as the file's name: the first and last
// sheet's, counted from 1 when the sheets are not numbered.
void TCabecalhoWnd::ItemGuardaremPDFClick() {
    const sheets::SheetRun run = sheetRun();
    const qint64 first = ui->CheckBoxPage->isChecked() ? qint64(ui->SpinEditPage->Value()) : 1;
    const QString name = QString::fromUtf8(header::kPdfName).arg(first).arg(first + run.count - 1);
    sheets::saveAsPdf(this, name + QStringLiteral(".pdf"), name, run);
}

// Read once at opening, so that typing a name never meets the store; a value
// that cannot be read is shown like any other of the store.
void TCabecalhoWnd::readLastPages() {
    lastPages_.clear();
    struct Show {
        TCabecalhoWnd* window;
        ~Show() { window->showLastPage(); }
    } show{this};
    settings::readLastPages([this](const settings::LastPage& entry) { lastPages_ << entry; });
}

// The book is the one selected in the list, printed or not.
std::optional<int> TCabecalhoWnd::lastPageOfThisBook() const {
    const QString company = ui->EditEmpresa->text();
    const QString book = ui->ComboBoxLivro->selectedItem();
    for (const settings::LastPage& entry : lastPages_) {
        if (settings::sameCompanyName(entry.company, company) &&
            entry.book.compare(book, Qt::CaseInsensitive) == 0) {
            return entry.page;
        }
    }
    return std::nullopt;
}

void TCabecalhoWnd::showLastPage() {
    const std::optional<int> page = lastPageOfThisBook();
    ui->LabelUltimaFolha->setText(page ? QString::fromUtf8(header::empresas::kLastPage).arg(*page)
                                       : QString());
}

// Only numbered sheets count, and only those the spooler took: a run with
// page numbers off prints none, and one that sent nothing changes nothing. A
// store that could not be read at opening has been told of, and is left
// alone.
void TCabecalhoWnd::recordLastPage(int sent) {
    const QString company = ui->EditEmpresa->text();
    if (sent <= 0 || !ui->CheckBoxPage->isChecked() || company.trimmed().isEmpty() ||
        savedFieldsUnread_) {
        return;
    }
    const qint64 last = qint64(ui->SpinEditPage->Value()) + sent - 1;
    const int page = static_cast<int>(std::min<qint64>(last, std::numeric_limits<int>::max()));
    const QString book = ui->ComboBoxLivro->selectedItem();
    settings::writeLastPage(company, book, page);
    bool found = false;
    for (settings::LastPage& entry : lastPages_) {
        if (settings::sameCompanyName(entry.company, company) &&
            entry.book.compare(book, Qt::CaseInsensitive) == 0) {
            entry.page = page;
            found = true;
        }
    }
    if (!found) {
        lastPages_ << settings::LastPage{company, book, page};
    }
    showLastPage();
}

// The chosen company goes into the four fields as if typed; what the header
// window saves with "Guardar (actuais)" is still up to the user.
void TCabecalhoWnd::ItemEmpresasClick() {
    settings::CompanyTexts current;
    for (CompanyField field : settings::kCompanyFields) {
        current[static_cast<std::size_t>(field)] = editOf(field)->text();
    }
    TEmpresasWnd window(current);
    frame::showModal(window);
    if (const std::optional<settings::CompanyTexts> chosen = window.chosen()) {
        for (CompanyField field : settings::kCompanyFields) {
            editOf(field)->setText((*chosen)[static_cast<std::size_t>(field)]);
        }
    }
}

// The next page after the last one printed of this company's book, as the
// store holds it now.
void TCabecalhoWnd::ItemContinuarnumeracaoClick() {
    readLastPages();
    const std::optional<int> last = lastPageOfThisBook();
    if (!last) {
        frame::showInformation(QString::fromUtf8(header::empresas::kNothingToContinue));
        return;
    }
    if (*last >= ui->SpinEditPage->MaxValue()) {
        frame::showInformation(
            QString::fromUtf8(header::empresas::kNumberingAtEnd).arg(ui->SpinEditPage->MaxValue()));
        return;
    }
    ui->SpinEditPage->setValue(*last + 1);
    ui->CheckBoxPage->setChecked(true);
}

}  // namespace header
