#include "header/CabecalhoWnd.h"

#include "ui_CabecalhoWnd.h"

#include <QCloseEvent>
#include <QLocale>

#include <algorithm>
#include <memory>

#include "frame/ExceptionHandler.h"
#include "frame/ModalWindow.h"
#include "frame/ProgramTitle.h"
#include "header/EmpresasWnd.h"
#include "header/HeaderTexts.h"
#include "header/HistoricoWnd.h"
#include "header/NipcWarning.h"
#include "office/SharedData.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "settings/BookNames.h"
#include "settings/RegistryException.h"
#include "settings/SettingsTexts.h"
#include "settings/Windows1252.h"
#include "sheets/ControlFont.h"
#include "sheets/PdfExport.h"
#include "sheets/PreviewWindow.h"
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
      runPrinter_(this, QString::fromUtf8(header::texts::kProgressCaption)),
      questions_(this),
      numberedRun_(runPrinter_, questions_) {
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
    connect(&numberedRun_, &sheets::NumberedRun::recordsChanged, this,
            &TCabecalhoWnd::showLastPage);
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
        if (!frame::confirm(QString::fromUtf8(settings::texts::kReplaceUnread))) {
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
// prints, so that no other desk of the office numbers it meanwhile; it may
// start after the book's record, the user saying so.
void TCabecalhoWnd::printRun(const sheets::SheetRun& run) {
    if (!numberingFits(run.count)) {
        return;
    }
    const bool numbered =
        ui->CheckBoxPage->isChecked() && !ui->EditEmpresa->text().trimmed().isEmpty();
    if (!numbered) {
        if (numberedRun_.printing()) {
            throw printing::EPrinter(printing::texts::kPrinting);
        }
        sheets::tellRunEnd(runPrinter_.print(run));
        if (closeAfterRun_) {
            close();
        }
        return;
    }
    const sheets::RunPlan plan{
        ui->EditEmpresa->text(), bookName(), static_cast<int>(ui->SpinEditPage->Value()),
        static_cast<int>(ui->SpinEditPage->MaxValue()), sheets::RunPlan::OnRecordAhead::Ask};
    numberedRun_.print(plan, [&](int first) -> std::optional<sheets::SheetRun> {
        if (first == plan.first) {
            return run;
        }
        // The first page moved on to the record: the sheets are read from
        // the controls again.
        ui->SpinEditPage->setValue(first);
        const sheets::SheetRun moved = sheetRun();
        if (!numberingFits(moved.count)) {
            return std::nullopt;
        }
        return moved;
    });
    if (closeAfterRun_) {
        close();
    }
}

// A numbered run that would number a sheet past the highest page number is
// told, and goes nowhere.
bool TCabecalhoWnd::numberingFits(int count) const {
    const qint64 last = qint64(ui->SpinEditPage->Value()) + count - 1;
    if (!ui->CheckBoxPage->isChecked() || last <= ui->SpinEditPage->MaxValue()) {
        return true;
    }
    frame::showFailure(QString::fromUtf8(header::texts::kNumberingPastTheEnd)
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
    numberedRun_.readRecords();
}

QString TCabecalhoWnd::bookName() const {
    return ui->ComboBoxLivro->currentText();
}

// The book is the one the box shows, printed or not; a record not written
// yet counts.
std::optional<int> TCabecalhoWnd::lastPageOfThisBook() const {
    return numberedRun_.lastPage(ui->EditEmpresa->text(), bookName());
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
    const bool pending = numberedRun_.pendingFor(ui->EditEmpresa->text(), bookName());
    const char* text = pending ? header::texts::kLastPagePending : header::texts::kLastPage;
    ui->LabelUltimaFolha->setText(page ? QString::fromUtf8(text).arg(*page) : QString());
    ui->ButtonCorrigir->setVisible(page.has_value() && !pending);
}

void TCabecalhoWnd::closeEvent(QCloseEvent* event) {
    if (runPrinter_.printing()) {
        closeAfterRun_ = true;
        runPrinter_.quit();
        event->ignore();
        return;
    }
    closeAfterRun_ = false;
    numberedRun_.settle();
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
    // A company saved there under a corrected name took its records along.
    readLastPages();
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
    const std::optional<int> answer = frame::askNumber(
        this, QString::fromUtf8(header::texts::kCorrectAsk).arg(book, company).arg(*last), 0,
        ui->SpinEditPage->MaxValue(), *last, QString::fromUtf8(header::texts::kCorrectButton));
    if (!answer || *answer == *last) {
        return;
    }
    const int page = *answer;
    QString question =
        QString::fromUtf8(header::texts::kCorrectConfirm).arg(*last).arg(page).arg(page + 1);
    if (page < *last) {
        question += settings::agreeing(*last - page, header::texts::kCorrectLowers,
                                       {QString::number(page + 1), QString::number(*last)});
        question += runsNumberedAgain(company, book, page);
    }
    if (!frame::confirm(question + QString::fromUtf8(header::texts::kCorrectQuestion))) {
        return;
    }
    numberedRun_.correct(company, book, page);
}

// Who printed the sheets a correction to page numbers again, and when; ""
// when no run of the log printed them.
QString TCabecalhoWnd::runsNumberedAgain(const QString& company, const QString& book,
                                         int page) const {
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    QStringList runs;
    for (const settings::PrintedRun& run : numberedRun_.runsNumberedAgain(company, book, page)) {
        const QString when =
            portuguese.toString(run.when.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
        const QString first = QString::number(run.first);
        const QString last = QString::number(run.last);
        const int sheets = run.last - run.first + 1;
        runs << (run.desk.isEmpty()
                     ? settings::agreeing(sheets, header::texts::kRunAgain, {first, last, when})
                     : settings::agreeing(sheets, header::texts::kRunAgainAtDesk,
                                          {first, last, run.desk, when}));
    }
    if (runs.isEmpty()) {
        return {};
    }
    return QString::fromUtf8(header::texts::kRunsNumberedAgain)
        .arg(runs.join(QString::fromUtf8(header::texts::kRunsJoined)));
}

// The next page after the last one printed of this company's book, as the
// store holds it now.
void TCabecalhoWnd::ItemContinuarnumeracaoClick() {
    readLastPages();
    const std::optional<int> last = lastPageOfThisBook();
    if (!last) {
        frame::showInformation(QString::fromUtf8(header::texts::kNothingToContinue));
        return;
    }
    if (*last >= ui->SpinEditPage->MaxValue()) {
        frame::showInformation(
            QString::fromUtf8(header::texts::kNumberingAtEnd).arg(ui->SpinEditPage->MaxValue()));
        return;
    }
    ui->SpinEditPage->setValue(*last + 1);
    ui->CheckBoxPage->setChecked(true);
}

}  // namespace header
