#include "header/CabecalhoWnd.h"

#include "ui_CabecalhoWnd.h"

#include <QCloseEvent>
#include <QInputDialog>

#include <algorithm>
#include <memory>

#include "frame/ExceptionHandler.h"
#include "frame/ModalWindow.h"
#include "frame/ProgramTitle.h"
#include "header/EmpresasTexts.h"
#include "header/EmpresasWnd.h"
#include "header/HeaderTexts.h"
#include "header/HistoricoWnd.h"
#include "header/NipcWarning.h"
#include "office/BookHold.h"
#include "office/SharedData.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "settings/BookNames.h"
#include "settings/Messages.h"
#include "settings/RegistryException.h"
#include "settings/Windows1252.h"
#include "sheets/BookTake.h"
#include "sheets/ControlFont.h"
#include "sheets/PdfExport.h"
#include "sheets/PreviewWindow.h"
#include "sheets/SheetTexts.h"
#include "widgets/TextFilterValidator.h"

namespace header {

using settings::CompanyField;

namespace {

// The most characters typing or pasting puts in a company field, as in a
// term's line: a longer line would only run off the sheet, and the field
// stays quick to lay out. A longer saved value still loads whole.
constexpr int kFieldEntryLimit = settings::kCompanyFieldLimit;

}  // namespace

TCabecalhoWnd::TCabecalhoWnd()
    : frame::Form(Frame::MinimiseBox),
      ui(std::make_unique<Ui::CabecalhoWnd>()),
      runPrinter_(this, QString::fromUtf8(header::kProgressCaption)),
      records_(
          this,
          [this](const QString& company, const QString& book, std::optional<int> page) {
              noteRecord(company, book, page);
          },
          [this] { showLastPage(); }) {
    ui->setupUi(this);
    fixClientSize();
    ui->ComboBoxLivro->addItems(settings::bookNames());
    ui->ComboBoxLivro->setValidator(new widgets::TextFilterValidator(
        settings::windows1252::fit, kFieldEntryLimit, ui->ComboBoxLivro));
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
    frame::bindHandler(ui->ItemHistoricodanumeracao, &QAction::triggered, this,
                       &TCabecalhoWnd::ItemHistoricodanumeracaoClick);
    frame::bindHandler(ui->ButtonCorrigir, &QToolButton::clicked, this,
                       &TCabecalhoWnd::ButtonCorrigirClick);
    connect(ui->EditCont, &QLineEdit::textChanged, this, &TCabecalhoWnd::showNipcCheck);
    connect(ui->EditEmpresa, &QLineEdit::textChanged, this, &TCabecalhoWnd::showLastPage);
    connect(ui->ComboBoxLivro, &QComboBox::currentTextChanged, this, &TCabecalhoWnd::showLastPage);
    ui->ButtonFonte->setFocus();
    showLastPage();
    runCreationHandler([this] { FormCreate(); });
    // A store that the load could not read has been told of once already:
    // the numbering is read if it can be, silently.
    if (savedFieldsUnread_) {
        try {
            readLastPages();
        } catch (const settings::ERegistryException&) {
            // Recording a run does not need it.
        }
    } else {
        runCreationHandler([this] { readLastPages(); });
    }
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
// only when the user says so; a store file that still cannot be read is told
// as it is, with no question that a save could not honour.
void TCabecalhoWnd::ItemGuardaractuaisClick() {
    if (savedFieldsUnread_) {
        settings::checkKeyOpens(QString::fromLatin1(settings::kCabecalhoKey));
        if (!frame::confirm(QString::fromUtf8(settings::messages::kReplaceUnread))) {
            return;
        }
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

// A run that numbers its sheets for a named company is recorded in the
// book's log, and its last page good in the book's record; any other run
// that ends early is only told. A numbered run holds the book while it
// prints, so that no other desk of the office numbers it meanwhile.
void TCabecalhoWnd::printRun(const sheets::SheetRun& run) {
    if (!numberingFits(run.count)) {
        return;
    }
    const bool numbered =
        ui->CheckBoxPage->isChecked() && !ui->EditEmpresa->text().trimmed().isEmpty();
    if (runPrinter_.printing()) {
        // Before the book is taken: the run printing holds it.
        throw printing::EPrinter(printing::messages::kPrinting);
    }
    if (!numbered) {
        sheets::tellRunEnd(runPrinter_.print(run));
        if (closeAfterRun_) {
            close();
        }
        return;
    }
    const std::unique_ptr<office::BookHold> hold =
        sheets::takeBook(this, ui->EditEmpresa->text(), bookName());
    if (hold == nullptr || !startAfterRecord(*hold)) {
        return;
    }
    // The first page may have moved on to the record: the sheets are read
    // from the controls again.
    const sheets::SheetRun toPrint = hold->shared() ? sheetRun() : run;
    if (!numberingFits(toPrint.count)) {
        return;
    }
    const qint64 first = ui->SpinEditPage->Value();
    settings::PrintedRun planned;
    planned.company = ui->EditEmpresa->text();
    planned.book = bookName();
    planned.when = QDateTime::currentDateTime();
    planned.first = static_cast<int>(first);
    planned.last = static_cast<int>(first + toPrint.count - 1);
    hold->reserve(planned);
    const sheets::RunResult result =
        runPrinter_.print(toPrint, [&hold] { return sheets::holdLostWhy(*hold); });
    records_.record(result, planned);
    hold->release();
    if (closeAfterRun_) {
        close();
    }
}

// In an office, the book's record may have moved on at another desk since
// the first page was set: the user says whether to continue after it.
bool TCabecalhoWnd::startAfterRecord(const office::BookHold& hold) {
    noteRecord(ui->EditEmpresa->text(), bookName(), hold.record());
    showLastPage();
    const std::optional<int> record = hold.record();
    if (!hold.shared() || !record || ui->SpinEditPage->Value() > *record ||
        *record >= ui->SpinEditPage->MaxValue()) {
        return true;
    }
    const QMessageBox::StandardButton answer =
        frame::ask(QString::fromUtf8(sheets::kFirstSheetTaken)
                       .arg(bookName(), ui->EditEmpresa->text())
                       .arg(*record)
                       .arg(*record + 1),
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        ui->SpinEditPage->setValue(*record + 1);
    }
    return answer != QMessageBox::Cancel;
}

// A numbered run that would number a sheet past the highest page number is
// told, and goes nowhere.
bool TCabecalhoWnd::numberingFits(int count) const {
    const qint64 last = qint64(ui->SpinEditPage->Value()) + count - 1;
    if (!ui->CheckBoxPage->isChecked() || last <= ui->SpinEditPage->MaxValue()) {
        return true;
    }
    frame::showFailure(QString::fromUtf8(header::kNumberingPastTheEnd)
                           .arg(last)
                           .arg(ui->SpinEditPage->MaxValue()));
    return false;
}

header::HeaderSheet TCabecalhoWnd::sheetAt(int k) const {
    header::HeaderSheet sheet;
    for (CompanyField field : settings::kCompanyFields) {
        sheet.fields[static_cast<std::size_t>(field)] = editOf(field)->text();
    }
    sheet.withBook = ui->CheckBoxLivro->isChecked();
    sheet.bookName = sheet.withBook ? bookName() : QString();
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
    if (!numberingFits(run.count)) {
        return;
    }
    sheets::showPreview(windowTitle(), run, [this, &run] { printRun(run); });
}

// Proposes the run's page numbers as the file's name: the first and last
// sheet's, counted from 1 when the sheets are not numbered.
void TCabecalhoWnd::ItemGuardaremPDFClick() {
    const sheets::SheetRun run = sheetRun();
    if (!numberingFits(run.count)) {
        return;
    }
    const qint64 first = ui->CheckBoxPage->isChecked() ? qint64(ui->SpinEditPage->Value()) : 1;
    const QString name =
        header::runFileName(bookName(), ui->EditEmpresa->text(), first, first + run.count - 1);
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
    office::readLastPages([this](const settings::LastPage& entry) { lastPages_ << entry; });
}

QString TCabecalhoWnd::bookName() const {
    return ui->ComboBoxLivro->currentText();
}

bool TCabecalhoWnd::isThisBook(const QString& company, const QString& book) const {
    return settings::sameCompanyName(company, ui->EditEmpresa->text()) &&
           settings::sameBookName(book, bookName());
}

// The book is the one the box shows, printed or not; a record not written
// yet counts.
std::optional<int> TCabecalhoWnd::lastPageOfThisBook() const {
    std::optional<int> page;
    for (const settings::LastPage& entry : lastPages_) {
        if (isThisBook(entry.company, entry.book)) {
            page = entry.page;
            break;
        }
    }
    const std::optional<int> pending = records_.pendingPage(ui->EditEmpresa->text(), bookName());
    if (pending && (!page || *pending > *page)) {
        page = pending;
    }
    return page;
}

// Beside the fields, as the number is typed or loaded: a warning, the whole
// of it in the hint; printing goes on all the same.
void TCabecalhoWnd::showNipcCheck() {
    const QString cont = ui->EditCont->text();
    ui->LabelAvisoCont->setText(nipcShortWarning(cont));
    ui->LabelAvisoCont->setToolTip(nipcWarning(cont));
}

void TCabecalhoWnd::showLastPage() {
    const std::optional<int> page = lastPageOfThisBook();
    const bool pending = records_.pendingFor(ui->EditEmpresa->text(), bookName());
    const char* text = pending ? header::empresas::kLastPagePending : header::empresas::kLastPage;
    ui->LabelUltimaFolha->setText(page ? QString::fromUtf8(text).arg(*page) : QString());
    ui->ButtonCorrigir->setVisible(page.has_value() && !pending);
}

void TCabecalhoWnd::noteRecord(const QString& company, const QString& book,
                               std::optional<int> page) {
    if (!page) {
        return;
    }
    for (settings::LastPage& entry : lastPages_) {
        if (settings::sameCompanyName(entry.company, company) &&
            settings::sameBookName(entry.book, book)) {
            entry.page = *page;
            return;
        }
    }
    lastPages_ << settings::LastPage{company, book, *page};
}

void TCabecalhoWnd::closeEvent(QCloseEvent* event) {
    if (runPrinter_.printing()) {
        closeAfterRun_ = true;
        runPrinter_.quit();
        event->ignore();
        return;
    }
    closeAfterRun_ = false;
    if (!records_.empty()) {
        records_.settle();
    }
    frame::Form::closeEvent(event);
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
            editOf(field)->setCursorPosition(0);  // a long value shows its start
        }
    }
}

// The book's log, in a window of its own.
void TCabecalhoWnd::ItemHistoricodanumeracaoClick() {
    THistoricoWnd window(ui->EditEmpresa->text(), bookName());
    frame::showModal(window);
}

// Lowering the record is a deliberate act: the user gives the page, and is
// told what changes before it does.
void TCabecalhoWnd::ButtonCorrigirClick() {
    readLastPages();
    const std::optional<int> last = lastPageOfThisBook();
    if (!last) {
        return;
    }
    const QString company = ui->EditEmpresa->text();
    const QString book = bookName();
    QInputDialog ask(this);
    ask.setWindowTitle(frame::programTitle());
    ask.setLabelText(
        QString::fromUtf8(header::empresas::kCorrectAsk).arg(book, company).arg(*last));
    ask.setInputMode(QInputDialog::IntInput);
    ask.setIntRange(0, ui->SpinEditPage->MaxValue());
    ask.setIntValue(*last);
    ask.setOkButtonText(QString::fromUtf8(header::empresas::kCorrectButton));
    ask.setWindowModality(Qt::ApplicationModal);
    if (ask.exec() != QDialog::Accepted || ask.intValue() == *last) {
        return;
    }
    const int page = ask.intValue();
    QString question =
        QString::fromUtf8(header::empresas::kCorrectConfirm).arg(*last).arg(page).arg(page + 1);
    if (page < *last) {
        question += settings::agreeing(*last - page, header::empresas::kCorrectLowers,
                                       {QString::number(page + 1), QString::number(*last)});
    }
    if (!frame::confirm(question + QString::fromUtf8(header::empresas::kCorrectQuestion))) {
        return;
    }
    office::correctLastPage(company, book, page);
    noteRecord(company, book, page);
    showLastPage();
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
