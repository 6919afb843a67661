/*
 * Shows the books of the chosen company and the minutes placed on the selected book, and runs the
 * commands given on them. Rows of the two lists stand for the same positions in books_ and
 * minutes_, so each list is refilled together with its data. The refresh runs one way: showBooks
 * reads the books, showMinutes the minutes of the selected one, and enableBookCommands then sets
 * the buttons from both selections. Handlers that need a book, a minute or a company throw
 * EBookRefused when it is not there, and those that change what is listed read the register again
 * afterwards.
 */
#include "books/LivrosWnd.h"

#include "ui_LivrosWnd.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include "books/AssinaturasAtaWnd.h"
#include "books/AtaWnd.h"
#include "books/BookIndex.h"
#include "books/BookSheets.h"
#include "books/BookStatement.h"
#include "books/BooksTexts.h"
#include "books/InutilizarFolhaWnd.h"
#include "books/MembrosWnd.h"
#include "books/MinuteSigners.h"
#include "books/TermoLivroWnd.h"
#include "frame/ExceptionHandler.h"
#include "frame/ModalWindow.h"
#include "header/HeaderSheet.h"
#include "office/SharedData.h"
#include "printing/PdfAFaults.h"
#include "printing/PrinterException.h"
#include "settings/Companies.h"
#include "settings/CountAgreement.h"
#include "settings/RegistryException.h"
#include "sheets/PdfExport.h"
#include "sheets/PreviewWindow.h"

namespace books {

namespace {

// An invalid date gives an empty cell, as for a book that has no closing date yet.
QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// An unregistered book is answered before its state is looked at. For the others the state's
// number is the index into kStates, so the texts have to keep the order of the states.
QString stateText(const settings::Book& book) {
    if (!book.registered) {
        return QString::fromUtf8(texts::kNotRegistered);
    }
    return QString::fromUtf8(texts::kStates[static_cast<std::size_t>(book.state)]);
}

// Why a minute keeps the book's file from being PDF/A, or "" when it does
// not.
QString whyNotPdfA(const printing::PdfDocument& minute) {
    // The fault's number is the index into kPdfAFaults. A fault added before Forbidden without a
    // text of its own stops the build here; for this to hold, Forbidden has to stay the last
    // fault.
    static_assert(texts::kPdfAFaults.size() == std::size_t(printing::PdfAFault::Forbidden) + 1);
    QStringList reasons;
    for (const printing::PdfAFault fault : printing::pdfAFaults(minute)) {
        reasons << QString::fromUtf8(texts::kPdfAFaults[static_cast<std::size_t>(fault)]);
    }
    return reasons.join(QString::fromUtf8(texts::kReasonsJoined));
}

void fitColumns(QTreeWidget* list) {
    for (int column = 0; column < list->columnCount(); ++column) {
        list->resizeColumnToContents(column);
    }
}

}  // namespace

// numberedRun_ is built from runPrinter_ and questions_. Members are made in the order the class
// declares them, not the order written here, so the class has to keep declaring those two first.
TLivrosWnd::TLivrosWnd(Start start)
    : frame::Form(Frame::MinimiseBox),
      ui(std::make_unique<Ui::LivrosWnd>()),
      runPrinter_(this, QString::fromUtf8(texts::kProgressCaption)),
      questions_(this),
      numberedRun_(runPrinter_, questions_) {
    ui->setupUi(this);
    fixClientSize();
    frame::bindHandler(ui->ComboBoxEmpresa, &QComboBox::currentIndexChanged, this,
                       &TLivrosWnd::ComboBoxEmpresaChange);
    frame::bindHandler(ui->ListViewLivros, &QTreeWidget::currentItemChanged, this,
                       &TLivrosWnd::ListViewLivrosChange);
    frame::bindHandler(ui->ButtonAbrirLivro, &QPushButton::clicked, this,
                       &TLivrosWnd::ButtonAbrirLivroClick);
    frame::bindHandler(ui->ButtonEncerrarLivro, &QPushButton::clicked, this,
                       &TLivrosWnd::ButtonEncerrarLivroClick);
    frame::bindHandler(ui->ButtonColocarAta, &QPushButton::clicked, this,
                       &TLivrosWnd::ButtonColocarAtaClick);
    frame::bindHandler(ui->ButtonLivroPdf, &QPushButton::clicked, this,
                       &TLivrosWnd::ButtonLivroPdfClick);
    frame::bindHandler(ui->ButtonIndice, &QPushButton::clicked, this,
                       &TLivrosWnd::ButtonIndiceClick);
    frame::bindHandler(ui->ButtonInutilizar, &QPushButton::clicked, this,
                       &TLivrosWnd::ButtonInutilizarClick);
    frame::bindHandler(ui->ButtonMembros, &QPushButton::clicked, this,
                       &TLivrosWnd::ButtonMembrosClick);
    frame::bindHandler(ui->ButtonAssinaturas, &QPushButton::clicked, this,
                       &TLivrosWnd::ButtonAssinaturasClick);
    frame::bindHandler(ui->ListViewAtas, &QTreeWidget::currentItemChanged, this,
                       &TLivrosWnd::enableBookCommands);
    // The button goes through close(), and so through closeEvent, which holds the window back
    // while a run is printing.
    connect(ui->ButtonFechar, &QPushButton::clicked, this, &QDialog::close);
    setEscapeButton(ui->ButtonFechar);
    // The focus choice further down reads which buttons are enabled, and that is set by the
    // showBooks call in FormCreate, so the lists have to be filled before it.
    runCreationHandler([this] { FormCreate(); });
    // The focus starts where the Tab order does, unless the command the
    // window was opened for can be given at once.
    ui->ComboBoxEmpresa->setFocus();
    // With nothing selected before, showBooks selects row 0, so whether the command can be given
    // at once depends on the first book of the first company.
    if (start == Start::PlaceMinute && ui->ButtonColocarAta->isEnabled()) {
        ui->ButtonColocarAta->setFocus();
    } else if (start == Start::BookPdf && ui->ButtonLivroPdf->isEnabled()) {
        ui->ButtonLivroPdf->setFocus();
    }
}

TLivrosWnd::~TLivrosWnd() = default;

void TLivrosWnd::FormCreate() {
    // The first item added to an empty combo box becomes the current one and would start
    // ComboBoxEmpresaChange. Without the blocker the books would be read then, and again by the
    // showBooks call at the end.
    const QSignalBlocker quiet(ui->ComboBoxEmpresa);
    office::theRegister().readCompanies([this](const settings::CompanyTexts& company) {
        ui->ComboBoxEmpresa->addItem(
            company[static_cast<std::size_t>(settings::CompanyField::Empresa)]);
    });
    // With no company, company() is empty, and showBooks then leaves both lists empty without
    // asking the register for books.
    if (ui->ComboBoxEmpresa->count() == 0) {
        ui->LabelAviso->setText(QString::fromUtf8(texts::kNoCompany));
    }
    showBooks();
}

QString TLivrosWnd::company() const {
    return ui->ComboBoxEmpresa->currentText();
}

void TLivrosWnd::ComboBoxEmpresaChange() {
    showBooks();
}

void TLivrosWnd::ListViewLivrosChange() {
    // The minutes come before the buttons, because the signatures button depends on the current
    // item of the minutes list, which showMinutes has just refilled.
    showMinutes();
    enableBookCommands();
}

void TLivrosWnd::showBooks() {
    // Taken before clear() drops the selection. It is a position, not a book: after a change of
    // company the same row is selected in the new list.
    const int kept = ui->ListViewLivros->currentIndex().row();
    ui->ListViewLivros->clear();
    // books_ has to be filled before an item is made current further down, since that starts
    // ListViewLivrosChange, which looks the row up in books_.
    books_ =
        company().isEmpty() ? QList<settings::Book>() : office::theRegister().readBooks(company());
    for (const settings::Book& book : books_) {
        auto* item = new QTreeWidgetItem(ui->ListViewLivros);
        item->setText(0, book.name);
        item->setText(1, book.body);
        // A book not registered shows no number here and no planned sheets in column 5, but its
        // first sheet is shown all the same.
        item->setText(2, book.registered ? QString::number(book.number) : QString());
        item->setText(3, stateText(book));
        item->setText(4, dateText(book.opened));
        item->setText(5, book.registered ? QString::number(book.sheetsPlanned) : QString());
        item->setText(6, QString::number(book.firstSheet));
        // Blank until a sheet is used, as lastSheet then names no sheet of the book.
        item->setText(7, book.sheetsUsed() > 0 ? QString::number(book.lastSheet) : QString());
        item->setText(8, dateText(book.closed));
    }
    fitColumns(ui->ListViewLivros);
    // The kept row is brought into the new list: row 4 with three books left becomes clamp(4, 0,
    // 2) = 2, and -1, for nothing selected, becomes 0. An empty list is skipped, because the upper
    // bound would be -1, below the lower one, which std::clamp does not allow.
    if (!books_.isEmpty()) {
        ui->ListViewLivros->setCurrentItem(
            ui->ListViewLivros->topLevelItem(std::clamp(kept, 0, int(books_.size()) - 1)));
    }
    // Called directly as well as through the selection's handler: with no books no item becomes
    // current, and the minutes and buttons still have to be brought up to date.
    showMinutes();
    enableBookCommands();
}

// A book's commands wait for a book of the register chosen in the list;
// closing it and placing a minute on it, for an open one; spoiling a
// sheet, for an open one with sheets used; a minute's signatures, for a
// minute chosen in its list.
void TLivrosWnd::enableBookCommands() {
    const std::optional<settings::Book> book = selectedBook();
    // False when no book is selected, so in the lines below the && stops before book is
    // dereferenced.
    const bool registered = book && book->registered;
    ui->ButtonEncerrarLivro->setEnabled(registered && book->isOpen());
    ui->ButtonColocarAta->setEnabled(registered && book->isOpen());
    ui->ButtonLivroPdf->setEnabled(registered);
    ui->ButtonIndice->setEnabled(registered);
    ui->ButtonInutilizar->setEnabled(registered && book->isOpen() && book->sheetsUsed() > 0);
    ui->ButtonAssinaturas->setEnabled(ui->ListViewAtas->currentItem() != nullptr);
}

void TLivrosWnd::showMinutes() {
    const int kept = ui->ListViewAtas->currentIndex().row();
    ui->ListViewAtas->clear();
    // Emptied together with the list and before the early return, so that without a registered
    // book no row, minute or signature of the book shown earlier stays behind.
    minutes_.clear();
    signatures_.clear();
    const std::optional<settings::Book> book = selectedBook();
    if (!book || !book->registered) {
        return;
    }
    minutes_ = office::theRegister().readMinutes(book->company, book->name, book->number);
    signatures_ = readMinuteSignatures(*book);
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    for (const settings::PlacedMinute& minute : minutes_) {
        auto* item = new QTreeWidgetItem(ui->ListViewAtas);
        item->setText(0, portuguese.toString(minute.placed, QStringLiteral("dd/MM/yyyy HH:mm")));
        item->setText(1, minute.fileName);
        item->setText(2, QString::fromUtf8(texts::kSheetsRange).arg(minute.first).arg(minute.last));
        // A minute with no entry under its first sheet gets a default, empty set of signatures
        // from value(); nothing is added to the map.
        item->setText(3, signaturesState(signatures_.value(minute.first)));
        item->setText(4, minute.sha256);
    }
    fitColumns(ui->ListViewAtas);
    // The same row is selected again if it still exists; otherwise no minute is selected. Unlike
    // the books, no first row is chosen in its place.
    if (kept >= 0 && kept < minutes_.size()) {
        // This signal is bound to enableBookCommands. Each caller of showMinutes calls that itself
        // right afterwards, and a new caller has to do the same or the buttons keep their old
        // state.
        const QSignalBlocker quiet(ui->ListViewAtas);
        ui->ListViewAtas->setCurrentItem(ui->ListViewAtas->topLevelItem(kept));
    }
}

// Hands out a copy, so a caller can go on using its book after showBooks has replaced books_. The
// row is -1 when nothing is selected.
std::optional<settings::Book> TLivrosWnd::selectedBook() const {
    const int row = ui->ListViewLivros->currentIndex().row();
    if (row < 0 || row >= books_.size()) {
        return std::nullopt;
    }
    return books_[row];
}

// Repeats the conditions that enable the buttons, because placeMinute is public and can be called
// without one. Callers need no check of their own: when this returns, the book is registered and
// open.
settings::Book TLivrosWnd::openBookSelected() const {
    const std::optional<settings::Book> book = selectedBook();
    if (!book || !book->registered) {
        throw settings::EBookRefused(QString::fromUtf8(texts::kChooseABook));
    }
    if (!book->isOpen()) {
        throw settings::EBookRefused(QString::fromUtf8(texts::kBookClosed).arg(book->name));
    }
    return *book;
}

void TLivrosWnd::ButtonAbrirLivroClick() {
    if (company().isEmpty()) {
        throw settings::EBookRefused(QString::fromUtf8(texts::kNoCompany));
    }
    TTermoLivroWnd window(TTermoLivroWnd::Kind::Opening, company());
    frame::showModal(window);
    // Done however the window ended; after a cancel the same books are simply listed again.
    showBooks();
}

// A book with minutes not signed by all they name is closed only when the
// user, told which minutes and whose signatures they lack, says so.
void TLivrosWnd::ButtonEncerrarLivroClick() {
    const settings::Book book = openBookSelected();
    // An empty text means there is nothing to ask, and the closing goes straight on.
    const QString unsignedMinutes = unsignedMinutesQuestion(
        office::theRegister().readMinutes(book.company, book.name, book.number),
        readMinuteSignatures(book));
    // Any answer but Yes leaves the book open, and Cancel is the last argument given to the
    // question.
    if (!unsignedMinutes.isEmpty() &&
        frame::ask(unsignedMinutes, QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) !=
            QMessageBox::Yes) {
        return;
    }
    TTermoLivroWnd window(TTermoLivroWnd::Kind::Closing, company(), book);
    frame::showModal(window);
    showBooks();
}

void TLivrosWnd::ButtonColocarAtaClick() {
    // Called for its refusal alone, so that no file is asked for when the selected book cannot
    // take a minute. The book itself is fetched once the file is chosen.
    openBookSelected();
    const QString path = QFileDialog::getOpenFileName(
        this, QString::fromUtf8(texts::kChooseMinute),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QString::fromUtf8(texts::kPdfFilter));
    if (path.isEmpty()) {
        return;
    }
    const settings::Book book = openBookSelected();
    const QList<settings::PlacedMinute> placed =
        office::theRegister().readMinutes(book.company, book.name, book.number);
    // Suggests the number after that of the last minute placed, or 1 for a book with none.
    // minuteNumber is given the minute and its position counted from 1: of three minutes the last
    // goes in with 3, and if that gives 7 the suggestion is 8.
    const int next =
        placed.isEmpty() ? 1 : settings::minuteNumber(placed.last(), int(placed.size())) + 1;
    TAtaWnd meeting(QFileInfo(path).fileName(), next, QDate::currentDate(), kindOfBody(book.body),
                    office::theRegister().readMembers(book.company));
    frame::showModal(meeting);
    // What goes on is the number and date the window holds when accepted, which need not be the
    // ones suggested. Any other end places nothing.
    if (meeting.result() == QDialog::Accepted) {
        placeMinute(path, meeting.number(), meeting.date(), meeting.signatures());
    }
}

// Nothing is printed or recorded before the minute is read whole and fits
// the sheets the book has left; the sheets printed advance the book's
// record, and the minute is listed with the sheets it took.
void TLivrosWnd::placeMinute(const QString& path, int meetingNumber, const QDate& meetingDate,
                             const settings::MinuteSignatures& signatures) {
    const settings::Book book = openBookSelected();
    const std::shared_ptr<const printing::PdfDocument> document = printing::PdfDocument::open(path);
    // Each page takes one sheet, so pages and sheets are compared directly: 10 pages fit a book
    // with 10 sheets left, 11 are refused. This comes before the preview, from which the printing
    // starts.
    if (document->pageCount() > book.sheetsLeft()) {
        throw settings::EBookRefused(
            QString::fromUtf8(texts::kMinuteTooLong)
                .arg(document->fileName(),
                     settings::agreeing(document->pageCount(), texts::kPageCount,
                                        {QString::number(document->pageCount())}),
                     book.name,
                     settings::agreeing(book.sheetsLeft(), texts::kSheetCount,
                                        {QString::number(book.sheetsLeft())})));
    }
    const settings::CompanyTexts company = companyTexts(book.company);
    // The minute follows on from the last sheet used: with lastSheet 14 it starts at 15, and a run
    // of 3 is captioned 15 to 17.
    const int first = book.lastSheet + 1;
    const sheets::SheetRun run = minuteRun(book, company, {document, first, book.restLine});
    const QString caption = settings::agreeing(
        run.count, texts::kMinuteCaption,
        {document->fileName(), QString::number(first), QString::number(first + run.count - 1)});
    // The print action captures the locals here by reference, so showPreview must not return while
    // the action can still be called. The showBooks call after it also counts on the printing
    // being over.
    sheets::showPreview(caption, run, [&] {
        // The function passed in ignores the number it is given and hands back the run already
        // laid out, so what is printed is the run shown in the preview.
        const sheets::RunOutcome outcome = numberedRun_.print(
            {book.company, book.name, first, 0, sheets::RunPlan::OnRecordAhead::Refuse},
            [&run](int) { return std::optional<sheets::SheetRun>(run); });
        // The minute is listed only if its own first sheet got on record. The smaller of recorded
        // and last ends its range: for sheets 15 to 17 with 16 recorded it is listed as 15 to 16,
        // and with 14 recorded not at all.
        if (outcome.printed && outcome.recorded >= first) {
            // The PDF's bytes and the book's restLine are kept with the minute because
            // ButtonLivroPdfClick lays it out again from the register, without the file at path.
            settings::PlacedMinute minute{book.company,
                                          book.name,
                                          book.number,
                                          outcome.when,
                                          document->fileName(),
                                          first,
                                          std::min(outcome.recorded, outcome.last),
                                          document->sha256(),
                                          document->bytes(),
                                          book.restLine};
            // Without a meeting given by the caller, these stay 0 and an invalid date, the
            // defaults of placeMinute.
            minute.meetingNumber = meetingNumber;
            minute.meetingDate = meetingDate;
            office::theRegister().recordMinute(minute, signatures);
        }
    });
    showBooks();
}

// The book's file holds the minutes as they were placed, each from its
// own copy in the register. It is PDF/A unless a minute keeps it from
// being one: the user is then told which minutes, and why.
void TLivrosWnd::ButtonLivroPdfClick() {
    // A closed book is accepted here, unlike in openBookSelected, since saving the file adds no
    // sheet to it.
    const std::optional<settings::Book> book = selectedBook();
    if (!book || !book->registered) {
        throw settings::EBookRefused(QString::fromUtf8(texts::kChooseABook));
    }
    QList<MinuteOnSheets> minutes;
    QStringList notPdfA;
    // The final true goes with the use of placed.document below, the stored copy of each PDF; the
    // other calls leave it out and do not read that field.
    const QList<settings::PlacedMinute> placedMinutes =
        office::theRegister().readMinutes(book->company, book->name, book->number, true);
    for (const settings::PlacedMinute& placed : placedMinutes) {
        const auto document = printing::PdfDocument::openData(placed.document, placed.fileName);
        minutes << MinuteOnSheets{document, placed.first, placed.restLine};
        const QString why = whyNotPdfA(*document);
        const QString told = QString::fromUtf8(texts::kMinuteNotPdfA).arg(placed.fileName, why);
        // Minutes with the same file name and the same reasons give the same line, which is told
        // once. A minute without faults gives an empty reason and no line.
        if (!why.isEmpty() && !notPdfA.contains(told)) {
            notPdfA << told;
        }
    }
    const QString name =
        QString::fromUtf8(texts::kBookFile).arg(book->name).arg(book->number).arg(book->company);
    sheets::PdfOptions options;
    // Asked for even when some minute has faults; those do not stop the saving and are told
    // afterwards.
    options.pdfA = true;
    options.subject =
        QString::fromUtf8(texts::kBookSubject).arg(book->name).arg(book->number).arg(book->company);
    const QList<settings::SpoiledSheet> spoiled =
        office::theRegister().readSpoiledSheets(book->company, book->name, book->number);
    // The && makes the notice depend on saveAsPdf returning true, so the user is not told about
    // the faults of a file that was not saved.
    if (sheets::saveAsPdf(this, name + QStringLiteral(".pdf"), name,
                          bookRun(*book, companyTexts(book->company), minutes,
                                  closingStatement(*book, placedMinutes, spoiled), spoiled),
                          options) &&
        !notPdfA.isEmpty()) {
        frame::showInformation(
            settings::agreeing(notPdfA.size(), texts::kNotPdfA, {notPdfA.join(QLatin1Char('\n'))}));
    }
}

// The index of the selected book, saved as a PDF/A file to go with the
// bound book.
void TLivrosWnd::ButtonIndiceClick() {
    // As for the book's file, a closed book will do; the index needs no open one.
    const std::optional<settings::Book> book = selectedBook();
    if (!book || !book->registered) {
        throw settings::EBookRefused(QString::fromUtf8(texts::kChooseABook));
    }
    const QString name =
        QString::fromUtf8(texts::kIndexFile).arg(book->name).arg(book->number).arg(book->company);
    sheets::PdfOptions options;
    options.pdfA = true;
    options.subject = QString::fromUtf8(texts::kIndexSubject)
                          .arg(book->name)
                          .arg(book->number)
                          .arg(book->company);
    sheets::saveAsPdf(
        this, name + QStringLiteral(".pdf"), name,
        indexRun(indexLines(
            *book, office::theRegister().readMinutes(book->company, book->name, book->number),
            office::theRegister().readSpoiledSheets(book->company, book->name, book->number),
            readMinuteSignatures(*book))),
        options);
}

// A sheet of the selected open book's used range spoiled, in its own
// window; the register shown again after.
void TLivrosWnd::ButtonInutilizarClick() {
    const settings::Book book = openBookSelected();
    // Without this, the window would offer the book's first sheet as its one choice although it is
    // not used yet.
    if (book.sheetsUsed() == 0) {
        throw settings::EBookRefused(
            QString::fromUtf8(texts::kSpoilNoSheets).arg(book.name, QString::number(book.number)));
    }
    TInutilizarFolhaWnd window(book);
    frame::showModal(window);
    showBooks();
}

// The company's members, in their own window.
void TLivrosWnd::ButtonMembrosClick() {
    // Members belong to the company, so no book has to be selected. TMembrosWnd saves them itself,
    // and nothing is read back here.
    if (company().isEmpty()) {
        throw settings::EBookRefused(QString::fromUtf8(texts::kNoCompany));
    }
    TMembrosWnd window(company());
    frame::showModal(window);
}

// The signatures collected on paper of the minute selected, in their own
// window; the register shown again after.
void TLivrosWnd::ButtonAssinaturasClick() {
    const std::optional<settings::Book> book = selectedBook();
    const int row = ui->ListViewAtas->currentIndex().row();
    if (!book || row < 0 || row >= minutes_.size()) {
        throw settings::EBookRefused(QString::fromUtf8(texts::kChooseAMinute));
    }
    // A reference into minutes_, which showMinutes empties; its last use, in saveSignatures, has
    // to stay before that call.
    const settings::PlacedMinute& minute = minutes_[row];
    const settings::MinuteSignatures signatures = signatures_.value(minute.first);
    // Also the case of a minute with no entry in signatures_, for which value() gives an empty
    // one.
    if (signatures.signatories.isEmpty()) {
        throw settings::EBookRefused(QString::fromUtf8(texts::kNoSignatories));
    }
    TAssinaturasAtaWnd window(QString::fromUtf8(texts::kSignaturesOf)
                                  .arg(QString::number(settings::minuteNumber(minute, row + 1)),
                                       QString::number(minute.first), QString::number(minute.last)),
                              signatures);
    frame::showModal(window);
    if (window.result() == QDialog::Accepted) {
        // The first sheet names the minute within its book, the same key that signatures_ uses.
        office::theRegister().saveSignatures(book->company, book->name, book->number, minute.first,
                                             window.signatures());
        showMinutes();
        enableBookCommands();
    }
}

void TLivrosWnd::closeEvent(QCloseEvent* event) {
    // While a run is printing, closing asks it to quit and keeps the window, which owns the
    // printer object the run is using. The user has to close again once the run has ended.
    if (runPrinter_.printing()) {
        runPrinter_.quit();
        event->ignore();
        return;
    }
    // Reached only with no run printing, and done before the base class handles the closing.
    numberedRun_.settle();
    frame::Form::closeEvent(event);
}

}  // namespace books
