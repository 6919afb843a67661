/*
 * Carries a book through its opening or its closing from one dialog. The constructor fills the
 * fields by kind and, when closing, locks those the register already settles. Both output buttons
 * lead to finish(), which has the register check the book, asks before a closing, saves the book's
 * file if the term is to state it, then outputs the term and writes to the register last. That
 * order must hold: an output that is cancelled or fails returns before the register is changed.
 */
#include "books/TermoLivroWnd.h"

#include "ui_TermoLivroWnd.h"

#include <QCryptographicHash>
#include <QFile>

#include "books/BookSheets.h"
#include "books/BookStatement.h"
#include "books/BooksTexts.h"
#include "frame/ExceptionHandler.h"
#include "office/SharedData.h"
#include "settings/BookNames.h"
#include "settings/CountAgreement.h"
#include "sheets/PdfExport.h"
#include "terms/Entities.h"
#include "terms/TermKind.h"

namespace books {

namespace {

using Kind = TTermoLivroWnd::Kind;

// What tells the two kinds apart.
struct KindData {
    const char* caption;
    const char* sheetsLabel;
    const char* fileName;
    // Kept as a function and called only when finish() makes the term, so looking up a caption or
    // a file name does not call it.
    const terms::TermKind& (*term)();
};

const KindData& dataOf(Kind kind) {
    // Static, so the references returned stay valid after the call.
    static const KindData opening{texts::kOpenCaption, texts::kPlannedLabel, texts::kOpeningFile,
                                  &terms::termoAbertura};
    static const KindData closing{texts::kCloseCaption, texts::kUsedLabel, texts::kClosingFile,
                                  &terms::termoEncerramento};
    return kind == Kind::Opening ? opening : closing;
}

QString companyName(const settings::CompanyTexts& company) {
    return company[static_cast<std::size_t>(settings::CompanyField::Empresa)];
}

}  // namespace

// An opening reads nothing of the book given but its restLine, so a default-made one will do; a
// closing needs the register's book, which finish() closes by its company and name.
TTermoLivroWnd::TTermoLivroWnd(Kind kind, const QString& company, const settings::Book& book)
    : frame::Form(Frame::MinimiseBox),
      ui(std::make_unique<Ui::TermoLivroWnd>()),
      kind_(kind),
      company_(companyTexts(company)),
      book_(book),
      runPrinter_(this, QString::fromUtf8(texts::kProgressCaption)) {
    ui->setupUi(this);
    fixClientSize();
    const KindData& data = dataOf(kind);
    setWindowTitle(QString::fromUtf8(data.caption));
    ui->LabelFolhas->setText(QString::fromUtf8(data.sheetsLabel));
    ui->LabelEmpresa->setText(company);
    // The bodies offered are those of the entity found from the company's name.
    const terms::Entity& entity = terms::entities()[terms::entityOfName(company)];
    for (const terms::Body* body : entity.bodies) {
        ui->ComboBoxOrgao->addItem(QString::fromUtf8(body->name));
    }
    ui->ComboBoxLivro->addItems(settings::bookNames());
    ui->DateEditData->setDate(QDate::currentDate());
    // An item's place in the list serves as the RestLine value, here and in bookOfFields(), so
    // kRestLines must keep the order of that enumeration.
    for (const char* line : texts::kRestLines) {
        ui->ComboBoxTraco->addItem(QString::fromUtf8(line));
    }
    ui->ComboBoxTraco->setCurrentIndex(static_cast<int>(book_.restLine));
    if (kind == Kind::Closing) {
        // The book's choice, which may still be changed as it closes.
        ui->CheckBoxTermoCompleto->setChecked(book.closingStatesBook);
        // These fields only show the book: bookOfFields() returns book_ itself when closing, so a
        // body missing from the list or a number outside a box's range would not alter what is
        // closed.
        ui->ComboBoxLivro->setCurrentText(book.name);
        ui->ComboBoxOrgao->setCurrentText(book.body);
        ui->SpinBoxNumero->setValue(book.number);
        ui->SpinBoxFolhas->setValue(book.sheetsUsed());
        ui->SpinBoxPrimeira->setValue(book.firstSheet);
        // The casts give the list a single element type, as the widgets are of different classes.
        // The date and the full-term box are left out and stay open to the user.
        for (QWidget* fixed :
             {static_cast<QWidget*>(ui->ComboBoxLivro), static_cast<QWidget*>(ui->ComboBoxOrgao),
              static_cast<QWidget*>(ui->SpinBoxNumero), static_cast<QWidget*>(ui->SpinBoxFolhas),
              static_cast<QWidget*>(ui->SpinBoxPrimeira),
              static_cast<QWidget*>(ui->ComboBoxTraco)}) {
            fixed->setEnabled(false);
        }
        // Closing cannot be undone: no Enter prints its term.
        ui->ButtonImprimir->setDefault(false);
        ui->DateEditData->setFocus();
    } else {
        // The combo box's signal is bound only further down, so the first number has to be filled
        // in by a direct call.
        ComboBoxLivroChange();
        ui->ComboBoxLivro->setFocus();
    }
    frame::bindHandler(ui->ButtonImprimir, &QPushButton::clicked, this,
                       &TTermoLivroWnd::ButtonImprimirClick);
    frame::bindHandler(ui->ButtonGuardarPdf, &QPushButton::clicked, this,
                       &TTermoLivroWnd::ButtonGuardarPdfClick);
    frame::bindHandler(ui->ComboBoxLivro, &QComboBox::currentTextChanged, this,
                       &TTermoLivroWnd::ComboBoxLivroChange);
    connect(ui->ButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(ui->ButtonCancelar);
}

TTermoLivroWnd::~TTermoLivroWnd() = default;

// A new book of a name takes the number after the company's last of it.
void TTermoLivroWnd::ComboBoxLivroChange() {
    // Each change of name replaces the number, even one typed by hand; a closing keeps the number
    // of its book.
    if (kind_ == Kind::Opening) {
        ui->SpinBoxNumero->setValue(office::theRegister().nextBookNumber(
            companyName(company_), ui->ComboBoxLivro->currentText()));
    }
}

void TTermoLivroWnd::ButtonImprimirClick() {
    finish(true);
}

void TTermoLivroWnd::ButtonGuardarPdfClick() {
    finish(false);
}

settings::Book TTermoLivroWnd::bookOfFields() const {
    // The date and the full-term box, which may differ from book_, are read by finish() itself.
    if (kind_ == Kind::Closing) {
        return book_;
    }
    settings::Book book;
    book.company = companyName(company_);
    book.name = ui->ComboBoxLivro->currentText();
    book.body = ui->ComboBoxOrgao->currentText();
    book.number = ui->SpinBoxNumero->value();
    book.opened = ui->DateEditData->date();
    book.sheetsPlanned = ui->SpinBoxFolhas->value();
    book.firstSheet = ui->SpinBoxPrimeira->value();
    book.restLine = settings::restLineOf(ui->ComboBoxTraco->currentIndex(), book.restLine);
    book.closingStatesBook = ui->CheckBoxTermoCompleto->isChecked();
    return book;
}

// The book's file as it stands, saved where the user chooses: the SHA-256
// of what was written, or "" when nothing was.
QString TTermoLivroWnd::saveBookAtClosing(const settings::Book& book,
                                          const QList<settings::PlacedMinute>& minutes,
                                          const QList<settings::SpoiledSheet>& spoiled) {
    const QString name = QString::fromUtf8(texts::kClosingBookFile)
                             .arg(book.name)
                             .arg(book.number)
                             .arg(book.company);
    sheets::PdfOptions options;
    options.pdfA = true;
    options.subject =
        QString::fromUtf8(texts::kBookSubject).arg(book.name).arg(book.number).arg(book.company);
    // The statement is passed empty: it will quote the SHA-256 of this very file, which therefore
    // cannot contain it.
    if (!sheets::saveAsPdf(this, name + QStringLiteral(".pdf"), name,
                           bookRun(book, company_, minutesOnSheets(minutes), {}, spoiled),
                           options)) {
        return {};
    }
    // Hashed from the disk, so that the digest is that of the file the user keeps. It has to be
    // read before the term is saved as a PDF, which would make that one the last saved.
    QFile saved(sheets::lastSavedPdf());
    // A file that cannot be read back counts as not saved, and finish() stops there.
    if (!saved.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(saved.readAll(), QCryptographicHash::Sha256).toHex());
}

QString TTermoLivroWnd::fileName(const settings::Book& book) const {
    return QString::fromUtf8(dataOf(kind_).fileName).arg(book.name, companyName(company_));
}

void TTermoLivroWnd::finish(bool toPrinter) {
    // Taken once, so the book that is checked, printed and registered is the same one.
    const settings::Book book = bookOfFields();
    const QDate date = ui->DateEditData->date();
    if (kind_ == Kind::Opening) {
        // No result is looked at here, so a refusal can stop finish() only by an exception. The
        // checks come before the question and the output, so that no term is printed for a book
        // they refuse.
        office::theRegister().checkNewBook(book);
    } else {
        office::theRegister().checkClosing(book.company, book.name, date);
    }
    // An opening term states the sheets planned, a closing one those used: a book of 50 planned
    // whose minutes fill sheets 1 to 3 closes with 3.
    const int sheets = kind_ == Kind::Opening ? book.sheetsPlanned : book.sheetsUsed();
    if (kind_ == Kind::Closing &&
        !frame::confirm(settings::agreeing(
            sheets, texts::kConfirmClosing,
            {book.name, QString::number(book.number), book.company, QString::number(sheets)}))) {
        return;
    }
    // Both stay empty for an opening and for a closing with the short term, and are handed on like
    // that.
    QStringList statement;
    QString bookSha256;
    // The box decides, not book.closingStatesBook, since the user may have changed it in this
    // window.
    if (kind_ == Kind::Closing && ui->CheckBoxTermoCompleto->isChecked()) {
        const QList<settings::PlacedMinute> minutes =
            office::theRegister().readMinutes(book.company, book.name, book.number, true);
        const QList<settings::SpoiledSheet> spoiled =
            office::theRegister().readSpoiledSheets(book.company, book.name, book.number);
        // The book's file comes before the term, which quotes its digest. Cancelling this save
        // ends the closing with no term made and the register as it was.
        bookSha256 = saveBookAtClosing(book, minutes, spoiled);
        if (bookSha256.isEmpty()) {
            return;
        }
        statement = bookStatement(minutes, bookSha256, spoiled);
    }
    const sheets::SheetRun run =
        termRun(termText(dataOf(kind_).term(), book, company_, sheets, date, statement));
    bool done = false;
    if (toPrinter) {
        // The user is told how the run ended in either case, but only a term printed whole lets
        // the register change.
        const sheets::RunResult result = runPrinter_.print(run);
        sheets::tellRunEnd(result);
        done = result.whole();
    } else {
        const QString name = fileName(book);
        done = sheets::saveAsPdf(this, name + QStringLiteral(".pdf"), name, run);
    }
    // The window stays open for another try; a book file already saved remains where the user put
    // it.
    if (!done) {
        return;
    }
    if (kind_ == Kind::Opening) {
        office::theRegister().openBook(book);
    } else {
        // The same date that was checked and that the term bears.
        office::theRegister().closeBook(book.company, book.name, date, bookSha256);
    }
    // Reached only once the register has taken the change; an exception from it leaves the window
    // open.
    accept();
}

}  // namespace books
