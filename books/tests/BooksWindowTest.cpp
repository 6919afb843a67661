/*
 * Drives the register-of-books window through its buttons and dialogs, then checks the outcome in
 * three places: the settings store, the print jobs and the saved PDF files. Answers to modal
 * windows are queued on a ModalDriver before the click or call that opens them, because that call
 * does not come back until the windows are done with; a pending count of zero then shows that the
 * queued answers were used. Printing goes to a scheduler owned by the test, so a test waits for a
 * number of jobs before it reads their text or images. Store and scheduler are renewed between
 * tests, while the folder for files is shared, and the company and book named at the top tie the
 * steps together.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "books/LivrosWnd.h"
#include "books/TermoLivroWnd.h"
#include "books/tests/MinutePdf.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "printing/PdfDocument.h"
#include "printing/tests/support/MinutePdf.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/Preflight.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/Signatories.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/tests/support/SheetDialogs.h"
#include "widgets/ProgressWindow.h"

using frame::test::answeringBox;
using frame::test::child;
using frame::test::ModalDriver;
using printing::test::TestScheduler;
using settings::test::StoreFixture;

namespace {

// The company is saved under this name before a test starts, and printed text and proposed file
// names are compared with it. The rows of closingAsksFirst_data() spell it out literally, so a
// change here has to be made there too.
const QString kCompany = QStringLiteral("Papelaria Central, Lda.");
// The spaces are part of the name: the same text is typed in the opening window, looked up in the
// register and searched for in the printed headings. Several expected messages spell it out
// literally.
const QString kBook = QStringLiteral("A C T A S");

// Fills the opening window's fields and presses one of its buttons.
std::function<void(QWidget*)> openingWith(int sheets, const char* button) {
    // Captured by copy, since the handler runs when the modal window is up and openingWith() has
    // long returned. The button's name is copied as a pointer, so it has to outlive the handler,
    // as a string literal does.
    return [=](QWidget* modal) {
        child<QComboBox>(*modal, "ComboBoxLivro")->setCurrentText(kBook);
        child<QSpinBox>(*modal, "SpinBoxFolhas")->setValue(sheets);
        // Queued so that this handler returns before the click acts: a direct click could bring up
        // a further modal window while the driver is still busy with this one.
        QMetaObject::invokeMethod(child<QPushButton>(*modal, button), "click",
                                  Qt::QueuedConnection);
    };
}

// Presses one button of the modal window it is given and leaves the fields as the window proposed
// them. The click is queued for the same reason as in openingWith().
std::function<void(QWidget*)> pressing(const char* button) {
    return [=](QWidget* modal) {
        QMetaObject::invokeMethod(child<QPushButton>(*modal, button), "click",
                                  Qt::QueuedConnection);
    };
}

// The company's book opened today with sheets planned, as the register
// records it.
void openActas(int sheets) {
    // Written straight to the store, past the opening window, so no opening term is printed and
    // the count of jobs still stands at zero afterwards. Fields not set here keep the defaults of
    // settings::Book.
    settings::Book book;
    book.company = kCompany;
    book.name = kBook;
    book.opened = QDate::currentDate();
    book.sheetsPlanned = sheets;
    settings::openBook(book);
}

// Gives the digest as lower-case hex, the form in which the register keeps it and the closing term
// prints it, so the result can be compared with either as text.
QString sha256Of(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// Page k of a PDF at 50 pixels an inch, as poppler draws it.
QImage pageImage(const QString& pdf, int k, const QString& folder) {
    // k counts from zero and pdftoppm from one, hence k + 1 below: k = 0 asks for -f 1 -l 1. With
    // -singlefile no page number is added to the output name, so each call writes the same
    // page.png, and its image has to be loaded before the next call.
    const QString prefix = folder + QStringLiteral("/page");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                       QString::number(k + 1), QStringLiteral("-l"), QString::number(k + 1),
                       QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    // An unreadable file gives a null image. Two null images compare equal, which is why the
    // callers check isNull() on one side before they compare.
    return QImage(prefix + QStringLiteral(".png"));
}

// Turns a refusal into a value to compare: the message of the std::exception thrown by act, or a
// null string when act returns normally. The message is read as UTF-8 because the refusals carry
// accents and «».
QString refusalOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace

// The register of books driven as a user does, on a queue of the test's own.
class BooksWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StoreFixture> store_;
    // Declared after store_ and reset before it in cleanup(), so the scheduler goes first whether
    // the test is cleaned up in the usual way or the object is destroyed.
    std::unique_ptr<TestScheduler> scheduler_;
    // Lives as long as the test object and is not renewed by init(), so a file name used by two
    // tests stands for the same path.
    QTemporaryDir dir_;

    // Decodes the name as UTF-8, so that a plain literal such as "ata de março.pdf" keeps its
    // accents.
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

  private slots:
    // Qt Test calls this before each test function and each data row, so a row sees nothing of
    // what the one before stored or printed. The company is saved last because the store has to
    // exist by then.
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ = std::make_unique<TestScheduler>(printing::test::paperQueue("A4", 150, false));
        settings::saveCompany({kCompany, QStringLiteral("Rua das Flores, 10, 4000-100 Porto"),
                               QStringLiteral("500000000"), QStringLiteral("Porto n.º 1234")});
    }
    // Qt Test also calls this after a test that stopped at a failed check, so the scheduler and
    // store are released in that case too.
    void cleanup() {
        scheduler_.reset();
        store_.reset();
    }

    // A book from its opening to its closing: the opening term printed
    // opens it; a minute's two pages go on sheets 1 and 2 under the heading
    // and advance its record; the book's file holds those very sheets, and
    // is PDF/A-1b with nothing to tell (the minute is not PDF/A itself, but
    // holds nothing PDF/A forbids); the closing term counts the sheets used
    // and closes it, and a closed book takes no more.
    void aBookFromOpeningToClosing() {
        books::TLivrosWnd w;
        w.show();
        ModalDriver driver;
        driver.expect(openingWith(10, "ButtonImprimir"));
        child<QPushButton>(w, "ButtonAbrirLivro")->click();
        QCOMPARE(driver.pending(), 0);
        // The number is a running total since init(), not the jobs of the last step: here 1 for
        // the opening term, later 3 with the minute's two sheets and 4 with the closing term.
        QVERIFY2(scheduler_->waitForJobs(1, 20000), qPrintable(scheduler_->errorLog()));
        const QString opening = printing::test::pdfToText(scheduler_->jobFiles().value(0));
        QVERIFY2(opening.contains(QStringLiteral("TERMO DE ABERTURA")) &&
                     opening.contains(QStringLiteral("10 (dez) folhas")),
                 qPrintable(opening));
        QVERIFY(settings::readOpenBook(kCompany, kBook));

        const QString minute = path("ata de março.pdf");
        books::test::writeMinute(minute, {QStringLiteral("Aos dois dias de março"),
                                          QStringLiteral("reuniu a assembleia")});
        driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        // Goes straight to the preview. The ButtonColocarAta click in
        // placingAMinuteAsksItsMeeting() asks for the file and the meeting first, which is why
        // just one answer is queued here.
        w.placeMinute(minute);
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(scheduler_->waitForJobs(3, 20000), qPrintable(scheduler_->errorLog()));
        const QStringList jobs = scheduler_->jobFiles();
        // Job 0 is the opening term, so sheet 1 is job 1 and sheet 2 is job 2, and k serves both
        // as index and as the number looked for on the page.
        for (int k : {1, 2}) {
            const QString text = printing::test::pdfToText(jobs[k]);
            QVERIFY2(text.contains(kBook) && text.contains(QString::number(k)), qPrintable(text));
        }
        QVERIFY(printing::test::pdfToText(jobs[1]).contains(QStringLiteral("Aos dois dias")));
        QVERIFY(printing::test::pdfToText(jobs[2]).contains(QStringLiteral("reuniu a assembleia")));
        // Compared as an optional, so a book with no record fails here just as a wrong number
        // does.
        QCOMPARE(settings::readLastPage(kCompany, kBook), std::optional<int>(2));
        // The 1 is the book's number, printed elsewhere as "n.º 1" after its name.
        const QList<settings::PlacedMinute> placed = settings::readMinutes(kCompany, kBook, 1);
        // A failed QCOMPARE leaves the test function, so the indexing below is reached with one
        // entry in the list.
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed[0].fileName, QStringLiteral("ata de março.pdf"));
        QCOMPARE(placed[0].first, 1);
        QCOMPARE(placed[0].last, 2);
        // The digest kept is that of the minute's own file as it was placed, not of the sheets
        // printed from it.
        QCOMPARE(placed[0].sha256, sha256Of(minute));

        const QString book = path("livro.pdf");
        // Shows that the minute makes no PDF/A claim of its own, so the claim found in the book's
        // file further down cannot have been carried over from it.
        QVERIFY(!printing::PdfDocument::open(minute)->isPdfA());
        driver.expect(sheets::test::saveAt(book));
        child<QPushButton>(w, "ButtonLivroPdf")->click();
        QCOMPARE(driver.pending(), 0);
        // No box means the book was saved without a note about PDF/A. The same command brings one
        // in aMinuteWithTransparencyKeepsTheBookFromPdfA().
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        // The faults are joined into the failure message, so a failed check says what the file
        // breaks; an empty list is the pass.
        const QStringList faults = printing::test::preflightFaults({book});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY(printing::PdfDocument::open(book)->isPdfA());
        // A job holds one sheet, so its page 0 is taken, while the book's file has one page ahead
        // of sheet 1. For k = 2 that compares page 0 of job 2 with page 2 of the book, both drawn
        // at the same resolution so that the pixels can match exactly.
        for (int k : {1, 2}) {
            const QImage printed = pageImage(jobs[k], 0, dir_.path());
            const QImage saved = pageImage(book, k, dir_.path());
            QVERIFY(!printed.isNull());
            QCOMPARE(saved, printed);
        }

        // A book opened in the window states itself as it closes: the
        // book's file as it stands is saved first, and the closing term lists
        // its minute and that file's SHA-256.
        QString asked;
        const QString atClosing = path("no encerramento.pdf");
        QString proposed;
        // The answers are used in the order queued: the closing window, the question whether to
        // close, then where to save the book. If the program asks in another order, this order has
        // to follow.
        driver.expect(pressing("ButtonImprimir"));
        driver.expect(answeringBox(QMessageBox::Yes, &asked));
        driver.expect(sheets::test::saveAt(atClosing, &proposed));
        child<QPushButton>(w, "ButtonEncerrarLivro")->click();
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(asked.contains(QString::fromUtf8("com 2 folhas;")), qPrintable(asked));
        QVERIFY2(proposed.endsWith(QStringLiteral("no encerramento.pdf")), qPrintable(proposed));
        QVERIFY2(scheduler_->waitForJobs(4, 20000), qPrintable(scheduler_->errorLog()));
        const QString closing = printing::test::pdfToText(scheduler_->jobFiles().value(3));
        // The minute was placed without a meeting date, so the term states the day of placing.
        // That day is read from the record and not from the clock, which keeps both sides equal if
        // midnight passes meanwhile. The quoted parts of the format are literal, as in "30 de
        // março de 2027".
        const QString placedOn = QLocale(QLocale::Portuguese, QLocale::Portugal)
                                     .toString(placed[0].placed.date(), "d 'de' MMMM 'de' yyyy");
        QVERIFY2(
            closing.contains(QStringLiteral("TERMO DE ENCERRAMENTO")) &&
                closing.contains(QStringLiteral("2 (duas) folhas")) &&
                closing.contains(QStringLiteral("Ata n.º 1, de %1, folhas 1 a 2").arg(placedOn)) &&
                closing.contains(sha256Of(atClosing)),
            qPrintable(closing));
        // The term prints this file's digest, so the file has to be complete before the term is
        // made and cannot contain it.
        QCOMPARE(
            printing::test::pdfToText(atClosing).count(QStringLiteral("TERMO DE ENCERRAMENTO")), 0);
        QVERIFY2(printing::test::preflightFaults({atClosing}).isEmpty(),
                 qPrintable(printing::test::preflightFaults({atClosing}).join('\n')));
        // The closed book's file holds that very term.
        const QString closedBook = path("livro encerrado.pdf");
        // The book is still the selected one after it closes, and its PDF can be saved in that
        // state, as the last row of bookCommandsWaitForABook_data() also expects.
        driver.expect(sheets::test::saveAt(closedBook));
        child<QPushButton>(w, "ButtonLivroPdf")->click();
        QCOMPARE(driver.pending(), 0);
        QVERIFY(printing::test::pdfToText(closedBook).contains(sha256Of(atClosing)));
        QVERIFY(!settings::readOpenBook(kCompany, kBook));
        // The store's whole contents as text, taken just before the refused call, so that even a
        // partial write would show as a difference.
        const QString before = store_->dump();
        QCOMPARE(refusalOf([&] { w.placeMinute(minute); }),
                 QString::fromUtf8("O livro «A C T A S» está encerrado: não recebe mais folhas."));
        QCOMPARE(store_->dump(), before);
    }

    // "Colocar ata..." asks the meeting the minute records, after its file:
    // its number (the next after the book's last proposed) and date, kept
    // with the minute and stated in the book's index; left at no number and
    // no date, the minute is placed as before; cancelled, nothing is.
    void placingAMinuteAsksItsMeeting() {
        openActas(10);
        books::TLivrosWnd w;
        w.show();
        const QString minute = path("ata de março.pdf");
        books::test::writeMinute(minute, {QStringLiteral("Aos trinta dias de março"),
                                          QStringLiteral("reuniu a assembleia")});
        // Makes a new answer for the preview at each call, because one expected answer serves one
        // window.
        const auto printing = [] {
            return sheets::test::inPreview([](sheets::PreviewWindow& preview) {
                child<QPushButton>(preview, "ButtonImprimir")->click();
            });
        };
        // Reads the proposed number and the caption before it changes the fields, so the caller
        // gets what the program offered and not what was set here. The two pointers are copied
        // into the handler, so the variables behind them have to live until the window has been
        // answered.
        const auto meeting = [](int* proposed, int number, const QDate& date, QString* label,
                                const char* button) {
            return [=](QWidget* modal) {
                *proposed = child<QSpinBox>(*modal, "SpinBoxNumero")->value();
                *label = child<QLabel>(*modal, "LabelFicheiro")->text();
                child<QSpinBox>(*modal, "SpinBoxNumero")->setValue(number);
                // The date's validity does double duty: QDate(2027, 3, 30) ticks the box and fills
                // the field, while QDate() unticks it and leaves the field alone.
                child<QCheckBox>(*modal, "CheckData")->setChecked(date.isValid());
                if (date.isValid()) {
                    child<QDateEdit>(*modal, "DateEditData")->setDate(date);
                }
                QMetaObject::invokeMethod(child<QPushButton>(*modal, button), "click",
                                          Qt::QueuedConnection);
            };
        };
        ModalDriver driver;
        int proposed = 0;
        QString label;
        // Three windows follow one click: the choice of file, the meeting, the preview.
        driver.expect(frame::test::choosing(minute));
        driver.expect(meeting(&proposed, 12, QDate(2027, 3, 30), &label, "ButtonContinuar"));
        driver.expect(printing());
        child<QPushButton>(w, "ButtonColocarAta")->click();
        QCOMPARE(driver.pending(), 0);
        // The book has no minutes yet, so the first number offered is 1, although 12 is then typed
        // over it.
        QCOMPARE(proposed, 1);
        QCOMPARE(label, QStringLiteral("Reunião cuja ata é «ata de março.pdf»:"));
        // Two sheets make two jobs, with none for an opening term, since openActas() prints
        // nothing.
        QVERIFY2(scheduler_->waitForJobs(2, 20000), qPrintable(scheduler_->errorLog()));

        driver.expect(frame::test::choosing(minute));
        // Cancelled at the meeting's window, so no preview is queued after it.
        driver.expect(meeting(&proposed, 0, QDate(), &label, "ButtonCancelar"));
        child<QPushButton>(w, "ButtonColocarAta")->click();
        QCOMPARE(driver.pending(), 0);
        // The proposal follows the last minute's number and not the count of minutes: one minute
        // is in the book, numbered 12, so 12 + 1 = 13 is offered.
        QCOMPARE(proposed, 13);
        QCOMPARE(settings::readMinutes(kCompany, kBook, 1).size(), 1);
        // Still the two sheets of the first placement: cancelling uses up no sheet number.
        QCOMPARE(settings::readOpenBook(kCompany, kBook)->lastSheet, 2);

        driver.expect(frame::test::choosing(minute));
        driver.expect(meeting(&proposed, 0, QDate(), &label, "ButtonContinuar"));
        driver.expect(printing());
        child<QPushButton>(w, "ButtonColocarAta")->click();
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(scheduler_->waitForJobs(3, 20000), qPrintable(scheduler_->errorLog()));
        const QList<settings::PlacedMinute> placed = settings::readMinutes(kCompany, kBook, 1);
        QCOMPARE(placed.size(), 2);
        QCOMPARE(placed[0].meetingNumber, 12);
        QCOMPARE(placed[0].meetingDate, QDate(2027, 3, 30));
        // Zero stands for no number given and an invalid date for no date given; both are stored
        // that way, and the index makes up for them below.
        QCOMPARE(placed[1].meetingNumber, 0);
        QVERIFY(!placed[1].meetingDate.isValid());

        const QString index = path("índice das reuniões.pdf");
        driver.expect(sheets::test::saveAt(index));
        child<QPushButton>(w, "ButtonIndice")->click();
        QCOMPARE(driver.pending(), 0);
        const QString text = printing::test::pdfToText(index);
        const QString placedOn = QLocale(QLocale::Portuguese, QLocale::Portugal)
                                     .toString(placed[1].placed.date(), "d 'de' MMMM 'de' yyyy");
        // The first entry shows the number and date given for the meeting. The second was given
        // neither, so the index uses its place in the book, 2, and the day it was placed; its two
        // sheets follow on from sheet 2 as 3 and 4.
        QVERIFY2(
            text.contains(QStringLiteral(
                "Ata n.º 12, de 30 de março de 2027, folhas 1 a 2: ata de março.pdf")) &&
                text.contains(QStringLiteral("Ata n.º 2, de %1, folhas 3 a 4: ata de março.pdf")
                                  .arg(placedOn)),
            qPrintable(text));
    }

    // Who signs each minute: the company's members kept from "Membros...";
    // "Colocar ata..." proposes the book's body as the meeting's kind and
    // ticks those its rule names (a general meeting's chair and secretary,
    // not the director), ticked again as the kind changes, each tick the
    // user's; the minute keeps them. "Assinaturas..." ticks the signatures
    // collected on paper, with their day, and the register shows how many
    // of how many; the index lists each. Closing the book with a signature
    // missing asks first, naming the minute and who has not signed:
    // "Cancelar" keeps it open, "Sim" closes it.
    void whoSignsEachMinuteAndClosingAsksForTheMissing() {
        // Filled in here instead of through openActas() because this test needs the body: the
        // meeting's kind is proposed from it.
        settings::Book actas;
        actas.company = kCompany;
        actas.name = kBook;
        actas.body = QStringLiteral("Assembleia geral");
        actas.opened = QDate::currentDate();
        actas.sheetsPlanned = 10;
        settings::openBook(actas);
        books::TLivrosWnd w;
        w.show();
        ModalDriver driver;
        driver.expect([](QWidget* modal) {
            const auto add = [modal](const char* name, settings::MemberRole role) {
                child<QLineEdit>(*modal, "EditNome")->setText(QString::fromUtf8(name));
                // Uses the enum's value as the index, so this relies on the box listing the roles
                // in the order of MemberRole.
                child<QComboBox>(*modal, "ComboBoxCargo")->setCurrentIndex(static_cast<int>(role));
                // A direct click is enough, since the window stays open for the next member.
                child<QPushButton>(*modal, "ButtonAdicionar")->click();
            };
            add("Bruno Administrador", settings::MemberRole::Administrador);
            add("Carla Presidente", settings::MemberRole::PresidenteMesa);
            // The last one still in its box goes in as the members are kept.
            child<QLineEdit>(*modal, "EditNome")->setText(QStringLiteral("Duarte Secretário"));
            child<QComboBox>(*modal, "ComboBoxCargo")
                ->setCurrentIndex(static_cast<int>(settings::MemberRole::Secretario));
            QMetaObject::invokeMethod(child<QPushButton>(*modal, "ButtonGuardar"), "click",
                                      Qt::QueuedConnection);
        });
        child<QPushButton>(w, "ButtonMembros")->click();
        QCOMPARE(driver.pending(), 0);
        // Read back in the order of entry. The signatory checks below index by that order: 0 is
        // Bruno, 1 is Carla, 2 is Duarte.
        const QList<settings::Member> members = {
            {QStringLiteral("Bruno Administrador"), settings::MemberRole::Administrador},
            {QStringLiteral("Carla Presidente"), settings::MemberRole::PresidenteMesa},
            {QStringLiteral("Duarte Secretário"), settings::MemberRole::Secretario}};
        QCOMPARE(settings::readMembers(kCompany), members);

        const QString minute = path("ata de março.pdf");
        books::test::writeMinute(minute, {QStringLiteral("Aos trinta dias de março"),
                                          QStringLiteral("reuniu a assembleia")});
        // Collects the names ticked in column 0 from top to bottom, so comparing the result checks
        // the order as well as the names.
        const auto ticked = [](QWidget* modal) {
            QStringList names;
            const auto* list = child<QTreeWidget>(*modal, "ListViewSignatarios");
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (list->topLevelItem(i)->checkState(0) == Qt::Checked) {
                    names << list->topLevelItem(i)->text(0);
                }
            }
            return names;
        };
        QString proposedKind;
        QStringList proposed;
        QStringList forTheBoard;
        driver.expect(frame::test::choosing(minute));
        // Takes what is proposed first, then switches the kind to the board and back to see the
        // ticks follow, and ends with a tick of its own before going on.
        driver.expect([&](QWidget* modal) {
            auto* kind = child<QComboBox>(*modal, "ComboBoxReuniao");
            proposedKind = kind->currentText();
            proposed = ticked(modal);
            // The list is ticked afresh while setCurrentIndex() runs, so the next line already
            // reads the names for the board.
            kind->setCurrentIndex(static_cast<int>(settings::MeetingKind::ConselhoAdministracao));
            forTheBoard = ticked(modal);
            kind->setCurrentIndex(static_cast<int>(settings::MeetingKind::AssembleiaGeral));
            // Bruno is ticked by hand after the last change of kind; a tick made earlier would be
            // replaced when the kind changes. He is not among the two proposed, so finding him
            // kept shows that the user's tick counts.
            child<QTreeWidget>(*modal, "ListViewSignatarios")
                ->topLevelItem(0)
                ->setCheckState(0, Qt::Checked);
            QMetaObject::invokeMethod(child<QPushButton>(*modal, "ButtonContinuar"), "click",
                                      Qt::QueuedConnection);
        });
        driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        child<QPushButton>(w, "ButtonColocarAta")->click();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(proposedKind, QStringLiteral("Assembleia geral"));
        QCOMPARE(proposed, (QStringList{QStringLiteral("Carla Presidente"),
                                        QStringLiteral("Duarte Secretário")}));
        QCOMPARE(forTheBoard, QStringList{QStringLiteral("Bruno Administrador")});
        QVERIFY2(scheduler_->waitForJobs(2, 20000), qPrintable(scheduler_->errorLog()));
        // The signatures are looked up by minute, 1 being the first. For a missing entry value()
        // gives a default one, which the comparison of the missing names below would catch.
        const settings::MinuteSignatures kept =
            settings::readSignatures(kCompany, kBook, 1).value(1);
        QCOMPARE(kept.kind, settings::MeetingKind::AssembleiaGeral);
        // Nobody has signed yet, so the missing are the three names ticked, Bruno's added one
        // included.
        QCOMPARE(kept.missing(), (QStringList{QStringLiteral("Bruno Administrador"),
                                              QStringLiteral("Carla Presidente"),
                                              QStringLiteral("Duarte Secretário")}));
        auto* atas = child<QTreeWidget>(w, "ListViewAtas");
        // Column 3 shows the signatures collected out of those expected.
        QCOMPARE(atas->topLevelItem(0)->text(3), QStringLiteral("0 de 3"));

        // The signatures window opens for the minute selected in the list, so one is made current
        // before the button is pressed.
        atas->setCurrentItem(atas->topLevelItem(0));
        QString caption;
        // The window's single date applies to the signature ticked now: Carla, in row 1, gets 31
        // March 2027, while rows 0 and 2 stay unticked and so unsigned.
        driver.expect([&](QWidget* modal) {
            caption = child<QLabel>(*modal, "LabelAta")->text();
            auto* list = child<QTreeWidget>(*modal, "ListViewSignatarios");
            list->topLevelItem(1)->setCheckState(0, Qt::Checked);
            child<QDateEdit>(*modal, "DateEditData")->setDate(QDate(2027, 3, 31));
            QMetaObject::invokeMethod(child<QPushButton>(*modal, "ButtonGuardar"), "click",
                                      Qt::QueuedConnection);
        });
        child<QPushButton>(w, "ButtonAssinaturas")->click();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(caption, QStringLiteral("Assinaturas da ata n.º 1 (folhas 1 a 2):"));
        const QList<settings::Signatory> signing =
            settings::readSignatures(kCompany, kBook, 1).value(1).signatories;
        QCOMPARE(signing.size(), 3);
        QVERIFY(!signing[0].hasSigned());
        QCOMPARE(signing[1].signedOn, QDate(2027, 3, 31));
        QVERIFY(!signing[2].hasSigned());
        // The same list widget is read again without reopening the window, which shows that the
        // register updates itself once the signatures are kept.
        QCOMPARE(atas->topLevelItem(0)->text(3), QStringLiteral("1 de 3"));

        const QString index = path("índice das assinaturas.pdf");
        driver.expect(sheets::test::saveAt(index));
        child<QPushButton>(w, "ButtonIndice")->click();
        QCOMPARE(driver.pending(), 0);
        const QString text = printing::test::pdfToText(index);
        QVERIFY2(text.contains(QStringLiteral(
                     "Assinatura de Carla Presidente (presidente da mesa): recolhida em 31 de "
                     "março de 2027")) &&
                     text.contains(QStringLiteral(
                         "Assinatura de Duarte Secretário (secretário): por recolher")),
                 qPrintable(text));

        QString asked;
        QMessageBox::StandardButton preferred = QMessageBox::NoButton;
        // The missing signatures are asked about before the closing window comes up, so after
        // "Cancelar" there is nothing further to answer.
        driver.expect(answeringBox(QMessageBox::Cancel, &asked, &preferred));
        child<QPushButton>(w, "ButtonEncerrarLivro")->click();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(asked, QString::fromUtf8("Esta ata ainda não tem todas as assinaturas:\n"
                                          "Ata n.º 1, folhas 1 a 2: falta assinar Bruno "
                                          "Administrador, Duarte Secretário\n"
                                          "Encerrar o livro mesmo assim?"));
        // The preselected button keeps the book open, so an Enter pressed without reading does not
        // close it.
        QCOMPARE(preferred, QMessageBox::Cancel);
        QVERIFY(settings::readOpenBook(kCompany, kBook));
        // Still the minute's two sheets: no closing term reached the printer.
        QCOMPARE(scheduler_->documentsReceived(), 2);

        // "Sim" to the missing signatures, print in the closing window, then "Sim" to the closing
        // itself. No place to save is asked for here: this book was not opened through the window,
        // and CheckBoxTermoCompleto is left as it was.
        driver.expect(answeringBox(QMessageBox::Yes));
        driver.expect(pressing("ButtonImprimir"));
        driver.expect(answeringBox(QMessageBox::Yes));
        child<QPushButton>(w, "ButtonEncerrarLivro")->click();
        QCOMPARE(driver.pending(), 0);
        // The minute's two sheets and the closing term.
        QVERIFY2(scheduler_->waitForJobs(3, 20000), qPrintable(scheduler_->errorLog()));
        QVERIFY(!settings::readOpenBook(kCompany, kBook));
    }

    // "Índice..." saves the selected book's index as a PDF/A file: the
    // book, and each minute in order with its date, sheets and file.
    void theIndexListsTheBooksMinutes() {
        openActas(10);
        books::TLivrosWnd w;
        w.show();
        const QString minute = path("ata de abril.pdf");
        books::test::writeMinute(minute, {QStringLiteral("Aos dois dias de abril"),
                                          QStringLiteral("reuniu a assembleia")});
        ModalDriver driver;
        driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        w.placeMinute(minute);
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(scheduler_->waitForJobs(2, 20000), qPrintable(scheduler_->errorLog()));
        // With value() an empty list gives a default record instead of stopping the run, and the
        // date expected in the index would then not be found.
        const settings::PlacedMinute placed = settings::readMinutes(kCompany, kBook, 1).value(0);

        const QString index = path("índice.pdf");
        QString proposed;
        driver.expect(sheets::test::saveAt(index, &proposed));
        child<QPushButton>(w, "ButtonIndice")->click();
        QCOMPARE(driver.pending(), 0);
        // The name is built from the book, its number and the company, the company's text being
        // used as it stands: as it ends in a dot, the proposal ends in "Lda..pdf".
        QCOMPARE(proposed, QStringLiteral("Índice - A C T A S n.º 1 - %1.pdf").arg(kCompany));
        const QStringList faults = printing::test::preflightFaults({index});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QString text = printing::test::pdfToText(index);
        const QString placedOn = QLocale(QLocale::Portuguese, QLocale::Portugal)
                                     .toString(placed.placed.date(), "d 'de' MMMM 'de' yyyy");
        QVERIFY2(
            text.contains(QStringLiteral("ÍNDICE DO LIVRO")) &&
                text.contains(QStringLiteral("A C T A S n.º 1 de %1").arg(kCompany)) &&
                text.contains(QStringLiteral("Ata n.º 1, de %1, folhas 1 a 2: ata de abril.pdf")
                                  .arg(placedOn)),
            qPrintable(text));
    }

    // "Inutilizar folha..." on a sheet of the book's used range, reprinted:
    // the queue receives that sheet under its heading with its own number
    // as "FOLHA INUTILIZADA" and why; the book's log has it with the desk
    // and user; the book's record and count do not move, and the next
    // minute goes on the next free sheet. A sheet kept as spoiled paper
    // prints nothing. The book's file shows the spoiled sheet and is still
    // PDF/A-1b; the index lists both.
    void aSpoiledSheetIsReprintedUnderItsNumberAndStaysInTheBook() {
        openActas(10);
        books::TLivrosWnd w;
        w.show();
        // No sheet has been used yet, so there is none to spoil. The button comes on once the
        // minute has taken sheets 1 and 2.
        QVERIFY(!child<QPushButton>(w, "ButtonInutilizar")->isEnabled());
        const QString minute = path("ata de maio.pdf");
        books::test::writeMinute(minute, {QStringLiteral("Aos três dias de maio"),
                                          QStringLiteral("reuniu a assembleia")});
        ModalDriver driver;
        const auto printFromPreview = [] {
            return sheets::test::inPreview([](sheets::PreviewWindow& preview) {
                child<QPushButton>(preview, "ButtonImprimir")->click();
            });
        };
        driver.expect(printFromPreview());
        w.placeMinute(minute);
        QVERIFY2(scheduler_->waitForJobs(2, 20000), qPrintable(scheduler_->errorLog()));
        QVERIFY(child<QPushButton>(w, "ButtonInutilizar")->isEnabled());

        // Fills the window for one spoiled sheet, with choice naming the radio button to set. The
        // range check is fixed at 1 to 2, so the helper fits the book while two sheets are used
        // and not after the next minute is placed.
        const auto spoiling = [](int sheet, const QString& reason, const char* choice) {
            return [=](QWidget* modal) {
                QCOMPARE(child<QSpinBox>(*modal, "SpinBoxFolha")->minimum(), 1);
                QCOMPARE(child<QSpinBox>(*modal, "SpinBoxFolha")->maximum(), 2);
                child<QSpinBox>(*modal, "SpinBoxFolha")->setValue(sheet);
                child<QLineEdit>(*modal, "EditMotivo")->setText(reason);
                child<QRadioButton>(*modal, choice)->setChecked(true);
                QMetaObject::invokeMethod(child<QPushButton>(*modal, "ButtonInutilizar"), "click",
                                          Qt::QueuedConnection);
            };
        };
        driver.expect(spoiling(2, QStringLiteral("papel encravado"), "RadioReimprimir"));
        child<QPushButton>(w, "ButtonInutilizar")->click();
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(scheduler_->waitForJobs(3, 20000), qPrintable(scheduler_->errorLog()));
        // Jobs 0 and 1 are the minute's sheets, so the reprint is job 2.
        const QString reprint = printing::test::pdfToText(scheduler_->jobFiles().value(2));
        // The sheet's number is looked for standing alone, between spaces or the ends of the text,
        // because a plain search for 2 would also be met by a longer number such as 12.
        QVERIFY2(
            reprint.contains(QStringLiteral("FOLHA INUTILIZADA")) &&
                reprint.contains(QStringLiteral("Motivo: papel encravado")) &&
                reprint.contains(kCompany) &&
                QRegularExpression(QStringLiteral("(^|\\s)2(\\s|$)")).match(reprint).hasMatch(),
            qPrintable(reprint));
        const QList<settings::SpoiledSheet> spoiled =
            settings::readSpoiledSheets(kCompany, kBook, 1);
        QCOMPARE(spoiled.size(), 1);
        QCOMPARE(spoiled[0].sheet, 2);
        QVERIFY(spoiled[0].reprinted);
        // The user's name depends on who runs the test, so the check stops at the bracket that
        // opens before it.
        QVERIFY2(spoiled[0].who.startsWith(QSysInfo::machineHostName() + QStringLiteral(" (")),
                 qPrintable(spoiled[0].who));
        // The exact moment cannot be known in advance, so up to 600 seconds on either side of now
        // is accepted.
        QVERIFY(qAbs(spoiled[0].when.secsTo(QDateTime::currentDateTime())) < 600);
        // Three jobs have been printed by now, but the reprint bears the old number, so the book
        // still ends at sheet 2.
        QCOMPARE(settings::readOpenBook(kCompany, kBook)->lastSheet, 2);

        // Kept as it is: nothing printed, logged all the same.
        driver.expect(spoiling(1, QStringLiteral("rasgada"), "RadioGuardar"));
        child<QPushButton>(w, "ButtonInutilizar")->click();
        QCOMPARE(driver.pending(), 0);
        // A job that should not come cannot be waited for, so a stray one is given a second to
        // arrive before the count. The 3 are the minute's two sheets and the reprint.
        QTest::qWait(1000);
        QCOMPARE(scheduler_->documentsReceived(), 3);
        // Entries stand in the order of spoiling and not of sheet numbers: sheet 2 was spoiled
        // first and is entry 0, sheet 1 is entry 1.
        QCOMPARE(settings::readSpoiledSheets(kCompany, kBook, 1).value(1).sheet, 1);
        QVERIFY(!settings::readSpoiledSheets(kCompany, kBook, 1).value(1).reprinted);

        driver.expect(printFromPreview());
        w.placeMinute(minute);
        // Three jobs before and two new sheets make 5, while the sheets go on from 2 to 3 and 4.
        // After a reprint the count of jobs runs ahead of the sheet numbers, so one cannot be
        // worked out from the other.
        QVERIFY2(scheduler_->waitForJobs(5, 20000), qPrintable(scheduler_->errorLog()));
        QCOMPARE(settings::readMinutes(kCompany, kBook, 1).value(1).first, 3);
        QCOMPARE(settings::readOpenBook(kCompany, kBook)->lastSheet, 4);

        const QString book = path("livro com folha inutilizada.pdf");
        driver.expect(sheets::test::saveAt(book));
        child<QPushButton>(w, "ButtonLivroPdf")->click();
        QCOMPARE(driver.pending(), 0);
        QStringList faults = printing::test::preflightFaults({book});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QString bookText = printing::test::pdfToText(book);
        // Two, because the sheet kept as spoiled paper is marked in the file as well, although
        // nothing was printed for it.
        QCOMPARE(bookText.count(QStringLiteral("FOLHA INUTILIZADA")), 2);
        QVERIFY2(bookText.contains(QStringLiteral("Motivo: rasgada")), qPrintable(bookText));

        const QString index = path("índice com folhas inutilizadas.pdf");
        driver.expect(sheets::test::saveAt(index));
        child<QPushButton>(w, "ButtonIndice")->click();
        QCOMPARE(driver.pending(), 0);
        faults = printing::test::preflightFaults({index});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QString indexText = printing::test::pdfToText(index);
        // The words in brackets tell the two treatments apart: sheet 2 was reprinted, while for
        // sheet 1 the spoiled paper was kept.
        QVERIFY2(indexText.contains(QStringLiteral("Folhas inutilizadas:")) &&
                     indexText.contains(QStringLiteral("(reimpressa como inutilizada): papel")) &&
                     indexText.contains(QStringLiteral("(guardada a folha estragada): rasgada")),
                 qPrintable(indexText));

        // Closed stating the book, its closing term counts the spoiled
        // sheets among the four used and lists them with their reasons.
        const QString atClosing = path("no encerramento com folhas inutilizadas.pdf");
        // The book was opened through the store, so the full statement is ticked here by hand.
        // With it, closing also asks where to save the book, which is the last of the three
        // answers queued.
        driver.expect([](QWidget* modal) {
            child<QCheckBox>(*modal, "CheckBoxTermoCompleto")->setChecked(true);
            QMetaObject::invokeMethod(child<QPushButton>(*modal, "ButtonImprimir"), "click",
                                      Qt::QueuedConnection);
        });
        driver.expect(answeringBox(QMessageBox::Yes));
        driver.expect(sheets::test::saveAt(atClosing));
        child<QPushButton>(w, "ButtonEncerrarLivro")->click();
        QCOMPARE(driver.pending(), 0);
        // Five jobs before and the closing term, which is therefore job 5 counted from zero.
        QVERIFY2(scheduler_->waitForJobs(6, 20000), qPrintable(scheduler_->errorLog()));
        const QString closing = printing::test::pdfToText(scheduler_->jobFiles().value(5));
        const QString today = QLocale(QLocale::Portuguese, QLocale::Portugal)
                                  .toString(spoiled[0].when.date(), "d 'de' MMMM 'de' yyyy");
        QVERIFY2(
            closing.contains(QStringLiteral("4 (quatro) folhas")) &&
                closing.contains(
                    QStringLiteral("Folhas inutilizadas, que fazem parte do livro:")) &&
                closing.contains(
                    QStringLiteral("Folha 2, inutilizada em %1: papel encravado").arg(today)) &&
                closing.contains(
                    QStringLiteral("Folha 1, inutilizada em %1: rasgada").arg(today)) &&
                closing.contains(sha256Of(atClosing)),
            qPrintable(closing));
        QCOMPARE(printing::test::pdfToText(atClosing).count(QStringLiteral("FOLHA INUTILIZADA")),
                 2);
    }

    // The opening window proposes the diagonal for the blank rest of the
    // book's minutes; the line chosen there is the book's. Closing shows the
    // book's own, and does not change it.
    void theBlankRestLineIsChosenAsTheBookOpens() {
        books::TLivrosWnd w;
        w.show();
        ModalDriver driver;
        QString proposed;
        // Notes the line offered before changing it, then hands the same window to openingWith()
        // for the other fields and the queued press.
        driver.expect([&](QWidget* modal) {
            auto* line = child<QComboBox>(*modal, "ComboBoxTraco");
            proposed = line->currentText();
            // Found by its text and not by position, so the order of the entries does not matter
            // here.
            line->setCurrentIndex(line->findText(QStringLiteral("Traço em Z")));
            openingWith(10, "ButtonImprimir")(modal);
        });
        child<QPushButton>(w, "ButtonAbrirLivro")->click();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(proposed, QStringLiteral("Traço diagonal"));
        const std::optional<settings::Book> book = settings::readOpenBook(kCompany, kBook);
        // The book is dereferenced below, and a failed QVERIFY leaves the test before that.
        QVERIFY(book);
        QCOMPARE(book->restLine, settings::RestLine::Z);
        // Built directly on the stored book and not shown, since reading its fields needs no user
        // and no answer from the driver.
        books::TTermoLivroWnd closing(books::TTermoLivroWnd::Kind::Closing, kCompany, *book);
        auto* line = child<QComboBox>(closing, "ComboBoxTraco");
        QCOMPARE(line->currentText(), QStringLiteral("Traço em Z"));
        QVERIFY(!line->isEnabled());
    }

    // A book that holds a minute drawn with transparency cannot be PDF/A-1b:
    // its file makes no such claim (no PDF/A identification in its XMP
    // metadata, no output intent), and the note names that minute, and why,
    // and not the one beside it that conforms. Its sheets are still those
    // printed, the shading drawn as the printer drew it.
    void aMinuteWithTransparencyKeepsTheBookFromPdfA() {
        openActas(10);
        books::TLivrosWnd w;
        w.show();
        const QString plain = path("ata de março.pdf");
        books::test::writeMinute(plain, {QStringLiteral("Aos dois dias de março")});
        const QString shaded = path("ata sombreada.pdf");
        books::test::writeMinute(shaded, {QStringLiteral("Aos três dias de abril")});
        // Added to a finished file, so both minutes are made in the same way and the shading is
        // what sets this one apart for PDF/A.
        QVERIFY(printing::test::addTransparency(shaded));
        ModalDriver driver;
        // Placed in this order, the plain minute takes sheet 1 and the shaded one sheet 2, one job
        // for each.
        for (const QString& minute : {plain, shaded}) {
            driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
                child<QPushButton>(preview, "ButtonImprimir")->click();
            }));
            w.placeMinute(minute);
        }
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(scheduler_->waitForJobs(2, 20000), qPrintable(scheduler_->errorLog()));

        const QString book = path("livro com sombra.pdf");
        driver.expect(sheets::test::saveAt(book));
        // The note comes up after the file is saved, so it is queued after the save dialog; its
        // text is read from driver.texts() below.
        driver.expectBox();
        child<QPushButton>(w, "ButtonLivroPdf")->click();
        QCOMPARE(driver.pending(), 0);
        // The whole list is compared, so a second box, or a note that also named the plain minute,
        // would fail here.
        QCOMPARE(driver.texts(), QStringList(QStringLiteral(
                                     "O livro foi guardado, mas não como PDF/A, por causa "
                                     "desta ata:\n«ata sombreada.pdf»: usa transparência.")));

        const printing::test::PdfAClaim claim = printing::test::readPdfAClaim(book);
        QVERIFY(!claim.outputIntents);
        QVERIFY2(!claim.identified(), qPrintable(claim.metadata));
        // The rest of what it says of itself stays: its title and subject.
        QVERIFY2(claim.metadata.contains(QLatin1String("dc:title")) &&
                     claim.metadata.contains(QLatin1String("dc:description")),
                 qPrintable(claim.metadata));
        QVERIFY(!printing::PdfDocument::open(book)->isPdfA());
        // Faults are expected this time, which also shows that the preflight used by the other
        // tests can tell a file that does not conform.
        QVERIFY(!printing::test::preflightFaults({book}).isEmpty());
        const QStringList jobs = scheduler_->jobFiles();
        // Nothing was printed for the opening, so sheet 1 is job 0 here. The book's file still has
        // a page ahead of sheet 1, hence k + 1 on that side: k = 1 compares job 1 with page 2.
        for (int k : {0, 1}) {
            const QImage printed = pageImage(jobs[k], 0, dir_.path());
            QVERIFY(!printed.isNull());
            QCOMPARE(pageImage(book, k + 1, dir_.path()), printed);
        }
    }

    // A placement stopped with "Cancelar" records only the sheets the
    // printer took (the question left unanswered) and lists the minute with
    // those; the book's numbering then goes on from there, across a header
    // run of the same book and the next minute.
    void numberingGoesOnAcrossMinutesAndHeaderRuns() {
        openActas(40);
        books::TLivrosWnd w;
        w.show();
        const QString minute = path("longa.pdf");
        QStringList pages;
        for (int k = 1; k <= 10; ++k) {
            pages << QStringLiteral("Página %1 da ata longa").arg(k);
        }
        books::test::writeMinute(minute, pages);
        // placeMinute() does not return until the run has ended, so "Cancelar" has to be pressed
        // from inside it. A timer with interval 0 fires whenever the event loop has nothing else
        // waiting.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            auto* progress = w.findChild<widgets::ProgressWindow*>();
            // section() counts from 0, so field 3 is the fourth word of the message, which has to
            // be 4 for the press to happen. A word that is not a number reads as 0 and does not
            // match, and cancelled() prevents a second press.
            if (progress != nullptr && progress->isVisible() && !progress->cancelled() &&
                progress->message().section(QLatin1Char(' '), 3, 3).toInt() == 4) {
                child<QPushButton>(*progress, "ButtonCancelar")->click();
            }
        });
        watch.start(0);
        ModalDriver driver;
        // Queued, so that the driver is free to answer the question the run
        // asks; "Imprimir" closes the preview.
        driver.expect(pressing("ButtonImprimir"));
        w.placeMinute(minute);
        // Stopped here so that the polling plays no part in the steps that follow.
        watch.stop();
        QCOMPARE(driver.pending(), 0);
        const QRegularExpressionMatch told =
            QRegularExpression(QStringLiteral("Foram enviadas (\\d+) de 10 folhas"))
                .match(driver.texts().value(0));
        QVERIFY2(told.hasMatch(), qPrintable(driver.texts().join('|')));
        const int sent = told.captured(1).toInt();
        // The press comes while the fourth sheet is under way, and that sheet may or may not have
        // gone out by then. Both counts are right, so the checks below are reckoned from sent and
        // not from a fixed number.
        QVERIFY2(sent == 3 || sent == 4, qPrintable(driver.texts().value(0)));
        QVERIFY2(scheduler_->waitForJobs(sent, 20000), qPrintable(scheduler_->errorLog()));
        QCOMPARE(settings::readLastPage(kCompany, kBook), std::optional<int>(sent));
        QList<settings::PlacedMinute> placed = settings::readMinutes(kCompany, kBook, 1);
        QCOMPARE(placed.size(), 1);
        QCOMPARE(placed[0].last, sent);

        // The header window prints two more sheets of the book.
        settings::recordRun({kCompany, kBook, QDateTime::currentDateTime(), sent + 1, sent + 2, 2,
                             settings::RunEnding::Whole, QString(), sent + 2, false});
        // The first window is closed and a new one opened, so the next sheet's number has to come
        // from the store and not from anything the first window remembered.
        w.close();
        books::TLivrosWnd again;
        again.show();
        const QString next = path("seguinte.pdf");
        books::test::writeMinute(next, {QStringLiteral("Ata seguinte")});
        driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        again.placeMinute(next);
        // The header run was entered in the store without printing, so it adds sheets but no job.
        // With sent = 3 its sheets are 4 and 5, the next minute goes on sheet 6, and the printer
        // has received 4 jobs.
        QVERIFY2(scheduler_->waitForJobs(sent + 1, 20000), qPrintable(scheduler_->errorLog()));
        const QString last = printing::test::pdfToText(scheduler_->jobFiles().last());
        QVERIFY2(last.contains(QString::number(sent + 3)) &&
                     last.contains(QStringLiteral("Ata seguinte")),
                 qPrintable(last));
        placed = settings::readMinutes(kCompany, kBook, 1);
        QCOMPARE(placed.size(), 2);
        QCOMPARE(placed[1].first, sent + 3);
        QCOMPARE(placed[1].last, sent + 3);
    }

    // Closing cannot be undone, so no Enter prints the closing term: the
    // window opens on the term's date with no default button, and closing
    // first says, in one box, what it does to which book, "Não" its
    // default. Answered "Não", nothing prints and the book stays open.
    void closingAsksFirst_data() {
        // The rows cover the singular, "1 folha", and the plural, "5 folhas". The text in told is
        // the beginning of the question, which goes on after it.
        QTest::addColumn<int>("used");
        QTest::addColumn<QString>("told");
        QTest::newRow("one sheet") << 1
                                   << QString::fromUtf8(
                                          "O livro «A C T A S» n.º 1 de Papelaria Central, Lda. "
                                          "fica encerrado com 1 folha; não recebe mais folhas");
        QTest::newRow("five sheets") << 5
                                     << QString::fromUtf8(
                                            "O livro «A C T A S» n.º 1 de Papelaria Central, Lda. "
                                            "fica encerrado com 5 folhas; não recebe mais folhas");
    }
    void closingAsksFirst() {
        QFETCH(int, used);
        QFETCH(QString, told);
        openActas(10);
        // The sheets used are set in the store without printing, so the closing term is the first
        // job of the test.
        settings::writeLastPage(kCompany, kBook, used);
        books::TLivrosWnd w;
        w.show();
        ModalDriver driver;
        QString focus;
        QStringList defaults;
        // These start at values that fail the checks below, so a handler that is not reached
        // cannot pass unnoticed.
        bool openAfterEnter = false;
        int printedAfterEnter = -1;
        bool openAfterNo = false;
        QString asked;
        QString askedAgain;
        QMessageBox::StandardButton preferred = QMessageBox::NoButton;
        driver.expect([&](QWidget* modal) {
            // With nothing focused the name stays empty, which fails the check on DateEditData,
            // and the keys go to the window itself instead.
            QWidget* field = QApplication::focusWidget();
            focus = field != nullptr ? field->objectName() : QString();
            for (const QPushButton* button : modal->findChildren<QPushButton*>()) {
                // A button with autoDefault becomes the default when it gets the focus, so both
                // properties have to be off for Enter to press none of them.
                if (button->isDefault() || button->autoDefault()) {
                    defaults << button->objectName();
                }
            }
            // Return is the key of the main keyboard and Enter that of the keypad; Qt reports them
            // as different keys, so both are tried.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(field != nullptr ? field : modal, key);
            }
            // Read before the click below is queued, so the two values show what the Enter keys
            // did by themselves.
            openAfterEnter = modal->isVisible();
            printedAfterEnter = scheduler_->documentsReceived();
            QMetaObject::invokeMethod(child<QPushButton>(*modal, "ButtonImprimir"), "click",
                                      Qt::QueuedConnection);
        });
        // After "Não" the closing window comes back to the driver, so it is expected a second time
        // below, and pressing print again leads to the second question.
        driver.expect(answeringBox(QMessageBox::No, &asked, &preferred));
        driver.expect([&](QWidget* modal) {
            // Has to be read at this moment, between the two questions: by the end of the test the
            // book is closed and its term printed.
            openAfterNo = modal->isVisible() && settings::readOpenBook(kCompany, kBook) &&
                          scheduler_->documentsReceived() == 0;
            QMetaObject::invokeMethod(child<QPushButton>(*modal, "ButtonImprimir"), "click",
                                      Qt::QueuedConnection);
        });
        driver.expect(answeringBox(QMessageBox::Yes, &askedAgain));
        child<QPushButton>(w, "ButtonEncerrarLivro")->click();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(focus, QStringLiteral("DateEditData"));
        QCOMPARE(defaults, QStringList());
        QVERIFY(openAfterEnter);
        QCOMPARE(printedAfterEnter, 0);
        QVERIFY2(asked.startsWith(told), qPrintable(asked));
        QCOMPARE(preferred, QMessageBox::No);
        QVERIFY(openAfterNo);
        // The same question word for word, so answering "Não" changed neither the book nor the
        // count of sheets.
        QCOMPARE(askedAgain, asked);
        QVERIFY2(scheduler_->waitForJobs(1, 20000), qPrintable(scheduler_->errorLog()));
        QVERIFY(!settings::readOpenBook(kCompany, kBook));
    }

    // The book's commands wait for a book chosen in the list: with none,
    // they cannot be pressed (and Tab passes them over); closing and
    // placing a minute want an open one, the book's PDF any book of the
    // register.
    void bookCommandsWaitForABook_data() {
        QTest::addColumn<int>("books");            // 0 none, 1 open, 2 closed
        QTest::addColumn<QList<bool>>("enabled");  // Abrir, Encerrar, Colocar, PDF
        QTest::newRow("no book") << 0 << QList<bool>{true, false, false, false};
        QTest::newRow("an open book") << 1 << QList<bool>{true, true, true, true};
        QTest::newRow("a closed book") << 2 << QList<bool>{true, false, false, true};
    }
    void bookCommandsWaitForABook() {
        QFETCH(int, books);
        QFETCH(QList<bool>, enabled);
        // The steps add up: for 2 the book is first opened and given three used sheets here, then
        // closed below, since a book has to be open before it can be closed.
        if (books > 0) {
            openActas(10);
            settings::writeLastPage(kCompany, kBook, 3);
        }
        if (books > 1) {
            settings::closeBook(kCompany, kBook, QDate::currentDate());
        }
        // Made after the store is filled, and no row is chosen by the test, so the states expected
        // for one book rely on the window selecting it by itself.
        books::TLivrosWnd w;
        w.show();
        QList<bool> seen;
        // Listed in the order of the values in the enabled column, since the two lists are
        // compared position by position.
        for (const char* name :
             {"ButtonAbrirLivro", "ButtonEncerrarLivro", "ButtonColocarAta", "ButtonLivroPdf"}) {
            seen << child<QPushButton>(w, name)->isEnabled();
        }
        QCOMPARE(seen, enabled);
    }

    // "Folhas previstas:" and "Folhas usadas:" take their access key to the
    // sheets' box.
    void sheetsCaptionsHaveTheirAccessKey_data() {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<QString>("caption");
        QTest::newRow("opening") << false << QString::fromUtf8("&Folhas previstas:");
        QTest::newRow("closing") << true << QString::fromUtf8("&Folhas usadas:");
    }
    void sheetsCaptionsHaveTheirAccessKey() {
        QFETCH(bool, closing);
        QFETCH(QString, caption);
        openActas(10);
        settings::writeLastPage(kCompany, kBook, 3);
        const std::optional<settings::Book> book = settings::readOpenBook(kCompany, kBook);
        QVERIFY(book.has_value());
        using Kind = books::TTermoLivroWnd::Kind;
        // One window class serves both terms, and the kind passed here decides the caption under
        // test.
        books::TTermoLivroWnd w(closing ? Kind::Closing : Kind::Opening, kCompany, *book);
        w.show();
        // The access key is sent as a key press and its effect read from the focus, which needs an
        // active window, so the test waits for that before going on.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* label = child<QLabel>(w, "LabelFolhas");
        QCOMPARE(label->text(), caption);
        // An access key in a QLabel works through its buddy, the widget that receives the focus
        // when the key is pressed.
        QCOMPARE(label->buddy(), child<QWidget>(w, "SpinBoxFolhas"));
        if (!closing) {
            // Alt+F, because the ampersand stands before the F of "Folhas".
            QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "SpinBoxFolhas"));
        }
    }

    // A minute the program cannot place whole is refused before anything
    // prints or is stored; the refusal counts the minute's pages and the
    // book's sheets left in words that agree with them.
    void badMinutesAreRefusedBeforeAnything_data() {
        QTest::addColumn<QByteArray>("content");  // a minute of `pages` pages when empty
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("left");  // the book's sheets left
        QTest::addColumn<QString>("message");
        // This row and the next bring their own bytes, so pages plays no part, and three sheets
        // are left so that the refusal cannot be for want of room.
        QTest::newRow("not a PDF") << QByteArray("Ata em texto simples\n") << 0 << 3
                                   << QString::fromUtf8("não é um documento PDF");
        // Begins as a PDF does and breaks off inside its first object, so it is told apart from
        // the plain text above and reported as damaged.
        QTest::newRow("damaged") << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog") << 0 << 3
                                 << QString::fromUtf8("está danificado");
        // Here the pages outnumber the sheets left, 4 against 3. The rows below lower both counts
        // to reach the singular forms.
        QTest::newRow("longer than the sheets left")
            << QByteArray() << 4 << 3
            << QString::fromUtf8("tem 4 páginas e o livro «A C T A S» só tem 3 folhas por usar.");
        QTest::newRow("one sheet left")
            << QByteArray() << 2 << 1
            << QString::fromUtf8("tem 2 páginas e o livro «A C T A S» só tem 1 folha por usar.");
        // One page takes the singular and zero sheets the plural, so the two nouns have to be
        // inflected separately.
        QTest::newRow("one page, no sheet left")
            << QByteArray() << 1 << 0
            << QString::fromUtf8("tem 1 página e o livro «A C T A S» só tem 0 folhas por usar.");
    }
    void badMinutesAreRefusedBeforeAnything() {
        QFETCH(QByteArray, content);
        QFETCH(int, pages);
        QFETCH(int, left);
        QFETCH(QString, message);
        openActas(3);
        // The book is planned with 3 sheets, so the last one used is 3 - left: 2 for one sheet
        // left, 3 for none. With all 3 left nothing is written, and the book stays as it was
        // opened.
        if (left < 3) {
            settings::writeLastPage(kCompany, kBook, 3 - left);
        }
        books::TLivrosWnd w;
        w.show();
        const QString minute = path("ata.pdf");
        // Empty content is the sign to write a real minute with one line of text per page;
        // otherwise the bytes of the row become the file as they are.
        if (content.isEmpty()) {
            QStringList lines;
            for (int k = 1; k <= pages; ++k) {
                lines << QString::number(k);
            }
            books::test::writeMinute(minute, lines);
        } else {
            // Goes out of scope with this block, which closes the file and writes out its bytes
            // before placeMinute() reads the path.
            QFile file(minute);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        // Taken once the window is up, so the comparison covers the refused placement and nothing
        // the window may have stored while opening.
        const QString before = store_->dump();
        const QString told = refusalOf([&] { w.placeMinute(minute); });
        QVERIFY2(told.contains(message), qPrintable(told));
        QCOMPARE(store_->dump(), before);
        QCOMPARE(scheduler_->documentsReceived(), 0);
    }
};

// Creates the QApplication that the widgets need and runs the private slots, feeding each test the
// rows of its _data function if it has one. The .moc include below is needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(BooksWindowTest)
#include "BooksWindowTest.moc"
