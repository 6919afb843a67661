/*
 * Takes one sheet number of a book and a reason from the user and writes that sheet to the
 * register as spoiled. The constructor keeps its own copy of the book and limits the choice to the
 * book's used sheets. The button's handler builds the whole record first, then checks it, prints
 * the replacement sheet if that was chosen, and writes to the register last, so an earlier stop
 * leaves the register as it was.
 */
#include "books/InutilizarFolhaWnd.h"

#include "ui_InutilizarFolhaWnd.h"

#include <QDateTime>

#include "books/BookSheets.h"
#include "books/BooksTexts.h"
#include "frame/ExceptionHandler.h"
#include "office/Session.h"
#include "office/SharedData.h"

namespace books {

// LOGNAME is read when USER is unset or empty; with neither, the user's part of the text stays
// empty.
QString whoIsHere() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = qEnvironmentVariable("LOGNAME");
    }
    return QString::fromUtf8(texts::kSpoilWho).arg(office::deskName(), user);
}

TInutilizarFolhaWnd::TInutilizarFolhaWnd(const settings::Book& book)
    : frame::Form(Frame::MinimiseBox),
      ui(std::make_unique<Ui::InutilizarFolhaWnd>()),
      book_(book),
      runPrinter_(this, QString::fromUtf8(texts::kSpoilCaption)) {
    ui->setupUi(this);
    fixClientSize();
    ui->LabelLivro->setText(QString::fromUtf8(texts::kSpoilBook)
                                .arg(book.name, QString::number(book.number),
                                     QString::number(book.firstSheet),
                                     QString::number(book.lastSheet)));
    // A book whose lastSheet lies before its firstSheet, say 1 and 0, gets the range 1 to 1.
    ui->SpinBoxFolha->setRange(book.firstSheet, std::max(book.lastSheet, book.firstSheet));
    ui->SpinBoxFolha->setValue(book.lastSheet);
    frame::bindHandler(ui->ButtonInutilizar, &QPushButton::clicked, this,
                       &TInutilizarFolhaWnd::ButtonInutilizarClick);
    connect(ui->ButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(ui->ButtonCancelar);
    ui->SpinBoxFolha->setFocus();
}

TInutilizarFolhaWnd::~TInutilizarFolhaWnd() = default;

void TInutilizarFolhaWnd::ButtonInutilizarClick() {
    const settings::SpoiledSheet spoiled{book_.company,
                                         book_.name,
                                         book_.number,
                                         ui->SpinBoxFolha->value(),
                                         ui->EditMotivo->text().trimmed(),
                                         whoIsHere(),
                                         QDateTime::currentDateTime(),
                                         ui->RadioReimprimir->isChecked()};
    // The call's result is not used, so a refusal has to come as an exception; it comes before
    // printing, and no paper is spent on a refused sheet.
    settings::checkSpoiling(
        book_, office::theRegister().readSpoiledSheets(book_.company, book_.name, book_.number),
        spoiled.sheet, spoiled.reason);
    if (spoiled.reprinted) {
        const sheets::RunResult result =
            runPrinter_.print(spoiledRun(book_, companyTexts(book_.company), spoiled));
        sheets::tellRunEnd(result);
        // A reprint that did not come out whole records nothing and leaves the window open, with
        // the number and reason still filled in for another try.
        if (!result.whole()) {
            return;
        }
    }
    office::theRegister().recordSpoiledSheet(spoiled);
    accept();
}

}  // namespace books
