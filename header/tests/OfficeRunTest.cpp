/*
 * Runs the header window's numbered printing, and the companies and history windows, against a
 * database server that OfficeFixture sets up for each test. A second desk is a real child process,
 * while this process prints to a recording device whose sheets can be counted. A test usually lets
 * the other desk act, fills in the window, queues its answers on a ModalDriver and then clicks.
 * The answers must be queued first, because the click returns only once the dialogs it opened are
 * over. The results are read back through office::theRegister(), the shared state that both desks
 * write to.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "header/EmpresasWnd.h"
#include "header/HistoricoWnd.h"
#include "office/BookHold.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "printing/tests/support/RecordingDevice.h"
#include "widgets/SpinEdit.h"

using frame::test::answeringBox;
using frame::test::answeringNumber;
using frame::test::child;
using frame::test::ModalDriver;
using office::test::OfficeFixture;

namespace {

// Both desks must use exactly these names: the book is held and numbered by company and book
// together, so a different text in one of them would give two books that never meet.
const QString kSol = QStringLiteral("Sol Nascente, Lda");
const QString kActas = QStringLiteral("A C T A S");

// Another desk printing one sheet of the book, holding it for ms.
std::unique_ptr<QProcess> otherDeskPrints(OfficeFixture& office, const QTemporaryDir& dir, int ms) {
    auto desk = std::make_unique<QProcess>();
    // Set before start, since a process takes its environment at launch. The name given here is
    // the one the tests look for in the messages.
    desk->setProcessEnvironment(office.deskEnvironment(QStringLiteral("Posto B")));
    desk->start(QStringLiteral(OFFICE_DESK),
                {"1", "1", "1", dir.filePath("b.txt"), kSol, kActas, QString::number(ms)});
    // Without this wait the caller's click would race the other desk for the book. It ends at the
    // first output, or after 30 seconds.
    desk->waitForReadyRead(30000);  // its run has started
    // The caller owns the process, and QProcess kills a child still running when it is destroyed.
    // That is why callers that keep no pointer end the same statement with waitForFinished.
    return desk;
}

// Leaves the window ready to print count sheets numbered from first: (2, 2) means sheets 2 and 3.
// Nothing prints until the caller clicks "ButtonImprimir". The book's name is not set here, so the
// tests, which read the register under kActas, rely on the window already having it.
std::unique_ptr<header::TCabecalhoWnd> numberedRun(int first, int count) {
    auto w = std::make_unique<header::TCabecalhoWnd>();
    w->show();
    QApplication::setActiveWindow(w.get());
    child<QLineEdit>(*w, "EditEmpresa")->setText(kSol);
    child<QCheckBox>(*w, "CheckBoxPage")->setChecked(true);
    child<widgets::SpinEdit>(*w, "SpinEditPage")->setText(QString::number(first));
    child<widgets::SpinEdit>(*w, "SpinEditNumero")->setText(QString::number(count));
    return w;
}

// Makes an answer for ModalDriver::expect. Both pointers are kept in the returned function and
// used only when the dialog appears, so they must outlive it.
std::function<void(QWidget*)> click(const char* button, QString* told = nullptr) {
    return [button, told](QWidget* window) {
        // The text is read before the click, which may close the dialog.
        if (told != nullptr) {
            *told = child<QLabel>(*window, "LabelMotivo")->text();
        }
        child<QPushButton>(*window, button)->click();
    };
}

}  // namespace

// The header window's numbered runs in an office: the book held while
// another desk prints it, and the numbering continued after what other
// desks printed.
class OfficeRunTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs these slots in the order declared. Each builds its own OfficeFixture, so none
    // counts on the sheets or companies of another.
    void aBookAnotherDeskPrintsWaitsOrCancels();
    void aFirstSheetAnotherDeskNumberedIsAsked();
    void aNumberedRunWaitsForTheServer();
    void aBookClosedInTheOfficeTakesNoSheets();
    void sheetsAnotherDeskNumberedAreNumberedAgainOnlyByTheCorrection();
    void theCompaniesWindowListsTheOfficesAndUsesTheirFields();
    void theHistoryTellsWhereTheOfficesLogWasChanged();
};

// In an office the companies window lists the office's companies in name
// order, searches them, and "Usar" reads the chosen one's fields from the
// office as they stand; one another desk deleted meanwhile is told.
void OfficeRunTest::theCompaniesWindowListsTheOfficesAndUsesTheirFields() {
    OfficeFixture office;
    // QVERIFY2 returns from the test at once when the office could not be set up, so nothing below
    // runs without a server.
    QVERIFY2(office.ok(), qPrintable(office.error()));
    // In these texts the first is the name, by which a company is deleted further down, and the
    // third is the number the list shows in its second column.
    const settings::CompanyTexts zeta = {QStringLiteral("Zeta, SA"), QStringLiteral("Porto"),
                                         QStringLiteral("501234560"), QStringLiteral("Porto 1")};
    const settings::CompanyTexts alvaro = {QStringLiteral("Álvaro & Filhos"),
                                           QStringLiteral("Braga"), QStringLiteral("503004219"),
                                           QStringLiteral("Braga 2")};
    const settings::CompanyTexts beira = {QStringLiteral("beira, Lda"), QStringLiteral("Aveiro"),
                                          QString(), QStringLiteral("Aveiro 3")};
    for (const settings::CompanyTexts& company : {zeta, alvaro, beira}) {
        office::theRegister().saveCompany(company);
    }
    header::TEmpresasWnd w(settings::CompanyTexts{});
    w.show();
    // Reads the model afresh at each call, giving "name|number" for each row, so the same helper
    // serves before and after the search.
    const auto listed = [&w] {
        auto* view = child<QTreeView>(w, "ListViewEmpresas");
        QStringList rows;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            rows << view->model()->index(row, 0).data().toString() + QLatin1Char('|') +
                        view->model()->index(row, 1).data().toString();
        }
        return rows;
    };
    // The companies were saved in another order. A plain comparison of character codes would give
    // Zeta, beira, Álvaro, so this order shows that case and accent do not decide. The company
    // without a number leaves its part after the bar empty.
    QCOMPARE(listed(),
             QStringList({"Álvaro & Filhos|503004219", "beira, Lda|", "Zeta, SA|501234560"}));
    // The digits are inside 503004219, not at its start, so the search must match anywhere in the
    // number.
    QTest::keyClicks(child(w, "EditProcurar"), "3004");
    QCOMPARE(listed(), QStringList{"Álvaro & Filhos|503004219"});
    settings::CompanyTexts moved = alvaro;
    moved[1] = QStringLiteral("Rua Nova, 2 Braga");
    // Saved after the window read its list. "Usar" can return the new address only by reading the
    // company from the office again.
    office::theRegister().saveCompany(moved);
    // No row is selected by the test: the only one the search left is the one used.
    QTest::mouseClick(child(w, "ButtonUsar"), Qt::LeftButton);
    QCOMPARE(w.chosen(), std::optional<settings::CompanyTexts>(moved));

    header::TEmpresasWnd again(settings::CompanyTexts{});
    again.show();
    // Deleted after the second window was filled, so its list still shows the company and the
    // search below still finds it.
    office::theRegister().deleteCompany(zeta[0]);
    child<QLineEdit>(again, "EditProcurar")->setText(QStringLiteral("zeta"));
    ModalDriver driver;
    QTest::mouseClick(child(again, "ButtonUsar"), Qt::LeftButton);
    QCOMPARE(driver.texts().size(), 1);
    QCOMPARE(again.chosen(), std::nullopt);
    child<QLineEdit>(again, "EditProcurar")->clear();
    // Two of the three companies are left, so the window also dropped the deleted one from its
    // list.
    QCOMPARE(child<QTreeView>(again, "ListViewEmpresas")->model()->rowCount(), 2);
    QList<settings::CompanyTexts> desk;
    settings::readCompanies([&](const settings::CompanyTexts& c) { desk << c; });
    // The companies went to the office alone; this desk's own store has none.
    QVERIFY(desk.isEmpty());

    // The office keeps any text: names whose search form is longer (Hangul,
    // its letters apart) or shorter (an accent typed apart, which goes) are
    // found as the others, each number with its own name.
    office::theRegister().saveCompany(
        {QString::fromUtf8("한국 상사"), QString(), QStringLiteral("500000000"), QString()});
    office::theRegister().saveCompany({QString::fromUtf8("Cafe\u0301 Central"), QString(),
                                       QStringLiteral("900000007"), QString()});
    // Zeta, SA had this same number but was deleted above, so searching for it must find this row
    // alone.
    office::theRegister().saveCompany({QString::fromUtf8("中文公司"), QString(),
                                       QStringLiteral("501234560"),
                                       QString()});  // listed after the Hangul
    header::TEmpresasWnd forms(settings::CompanyTexts{});
    forms.show();
    // Returns only the numbers, which are enough to tell which rows were found and whether each is
    // still beside its own name.
    const auto found = [&forms](const QString& typed) {
        child<QLineEdit>(forms, "EditProcurar")->setText(typed);
        auto* view = child<QTreeView>(forms, "ListViewEmpresas");
        QStringList rows;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            rows << view->model()->index(row, 1).data().toString();
        }
        return rows;
    };
    QCOMPARE(found(QString::fromUtf8("한국")), QStringList{"500000000"});
    QCOMPARE(found(QStringLiteral("500000000")), QStringList{"500000000"});
    QCOMPARE(found(QStringLiteral("cafe central")), QStringList{"900000007"});
    QCOMPARE(found(QStringLiteral("900000007")), QStringList{"900000007"});
    QCOMPARE(found(QStringLiteral("503004219")), QStringList{"503004219"});
    // This row comes after names whose search form differs in length from the name. An offset
    // miscounted in one of those would show up here as a wrong or absent row.
    QCOMPARE(found(QStringLiteral("501234560")), QStringList{"501234560"});
    // The empty search lists five rows. The first two, Álvaro and beira, are skipped, leaving
    // Café, the Hangul name and the Chinese one in that order.
    QCOMPARE(found(QString()).mid(2), QStringList({"900000007", "500000000", "501234560"}));
}

// In an office the window checks the server's chain: an entry another desk
// logged, deleted with the superuser's rights, is told from the entry after
// it.
void OfficeRunTest::theHistoryTellsWhereTheOfficesLogWasChanged() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const QDateTime when(QDate(2026, 12, 14), QTime(10, 42));
    // Records sheets 1 to 20, 21 to 40 and 41 to 60, at 10:42 plus first minutes: 10:43, 11:03 and
    // 11:23.
    for (int first : {1, 21, 41}) {
        office::theRegister().recordRun({kSol,
                                         kActas,
                                         when.addSecs(first * 60),
                                         first,
                                         first + 19,
                                         20,
                                         settings::RunEnding::Whole,
                                         {},
                                         first + 19,
                                         false});
    }
    // Deletes the middle run directly in the database. Entry 1 still stands, and entry 3, of
    // 11:23, is the first that no longer follows the one before it, which is why the message names
    // it.
    QVERIFY(office.server().psql(QStringLiteral("DELETE FROM ortavel.impressoes WHERE id = 2"),
                                 QLatin1String(OfficeFixture::kDatabase)));
    header::THistoricoWnd w(kSol, kActas);
    QCOMPARE(child<QLabel>(w, "LabelCadeia")->text(),
             QString::fromUtf8("A partir do registo n.º 3 (14/12/2026 11:23), o histórico foi "
                               "alterado: o registo não segue o anterior (um registo foi "
                               "apagado, movido ou acrescentado)."));
}

// The first sheet already numbered at another desk: the user continues
// after it or prints nothing, never the sheets as set; numbering them again
// is the correction's, which names the desk and the run it repeats.
void OfficeRunTest::sheetsAnotherDeskNumberedAreNumberedAgainOnlyByTheCorrection() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    // Counts only what this process prints. The other desk's sheets, printed in its own process,
    // never appear in printer.sheets.
    printing::test::RecordingDevice& printer = printing::test::recordOnThePrinter();
    QTemporaryDir dir;
    otherDeskPrints(office, dir, 0)->waitForFinished(30000);  // sheet 1
    otherDeskPrints(office, dir, 0)->waitForFinished(30000);  // sheet 2
    // Asks for sheets 1 and 2, both already numbered by the other desk.
    auto w = numberedRun(1, 2);
    ModalDriver driver;
    QStringList buttons;
    driver.expect([&buttons](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        // Inside the lambda a failed check leaves only the lambda. The test itself then stops at
        // the count of buttons, which stays at zero.
        QVERIFY(box != nullptr);
        buttons = ModalDriver::describe(box).buttons;
        answeringBox(QMessageBox::Cancel)(box);
    });
    child<QPushButton>(*w, "ButtonImprimir")->click();
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(buttons.size(), 2);
    QVERIFY2(!buttons.join(QLatin1Char(' ')).contains(QStringLiteral("Não")),
             qPrintable(buttons.join(QLatin1Char(' '))));
    QCOMPARE(printer.sheets.size(), 0);

    // The correction to 0 names the other desk's two runs.
    QString asked;
    // The answers are used in the order queued: first the number to correct to, then the
    // confirmation that names the earlier runs.
    driver.expect(answeringNumber(0));
    driver.expect(answeringBox(QMessageBox::Yes, &asked));
    child<QToolButton>(*w, "ButtonCorrigir")->click();
    QCOMPARE(driver.pending(), 0);
    QVERIFY2(
        asked.contains(QStringLiteral("Foram numeradas antes a folha 1, no posto Posto B em ")),
        qPrintable(asked));
    QVERIFY2(asked.contains(QStringLiteral("; a folha 2, no posto Posto B em ")),
             qPrintable(asked));
    // The correction leaves a record of 0, which is not the same as a book with no record.
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(0));

    // Corrected, the sheets as set print with no question.
    child<QPushButton>(*w, "ButtonImprimir")->click();
    // The dialogs answered above through handlers leave nothing in texts(), so an empty list means
    // that this click raised no further box.
    QCOMPARE(driver.texts(), QStringList());
    QCOMPARE(printer.sheets.size(), 2);
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(2));
}

// The office's register holds the book closed: the run is refused before
// anything prints, and the book is given back.
void OfficeRunTest::aBookClosedInTheOfficeTakesNoSheets() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    printing::test::RecordingDevice& printer = printing::test::recordOnThePrinter();
    QTemporaryDir dir;
    settings::Book actas;
    actas.company = kSol;
    actas.name = kActas;
    actas.opened = QDate::currentDate();
    // Ten sheets are planned and one is used, so the refusal can come only from the book being
    // closed, not from its being full.
    actas.sheetsPlanned = 10;
    office::theRegister().openBook(actas);
    otherDeskPrints(office, dir, 0)->waitForFinished(30000);  // sheet 1
    office::theRegister().closeBook(kSol, kActas, QDate::currentDate());

    // Sheet 2 follows the last one printed, so no question about the numbering comes before the
    // refusal.
    auto w = numberedRun(2, 1);
    ModalDriver driver;
    driver.expectBox();
    child<QPushButton>(*w, "ButtonImprimir")->click();
    QCOMPARE(driver.texts().size(), 1);
    QVERIFY2(driver.texts().first().startsWith(
                 QString::fromUtf8("O livro «A C T A S» n.º 1 de «Sol Nascente, Lda» está "
                                   "encerrado com 1 folha e não recebe mais folhas numeradas.")),
             qPrintable(driver.texts().first()));
    QCOMPARE(printer.sheets.size(), 0);
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(1));
    QCOMPARE(office::theRegister().readRuns(kSol, kActas).size(), 1);
    office::Holder holder;
    // take() returns null while another desk holds the book, and also while another hold of this
    // desk does. A hold here therefore proves that the refused run released its own. This one is
    // given back at the end of the statement.
    QVERIFY(office::BookHold::take(kSol, kActas, &holder) != nullptr);
}

// The same click is tried twice while the other desk holds the book: once giving up, once waiting.
// The first must leave no trace, and the second must number from what the register says after the
// wait, not before it.
void OfficeRunTest::aBookAnotherDeskPrintsWaitsOrCancels() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    printing::test::RecordingDevice& printer = printing::test::recordOnThePrinter();
    QTemporaryDir dir;
    // Built before the other desk starts, so that its two seconds of holding the book are not
    // spent on opening the window.
    auto w = numberedRun(2, 2);

    auto desk = otherDeskPrints(office, dir, 2000);
    ModalDriver driver;
    QString told;
    driver.expect(click("ButtonCancelar", &told));
    child<QPushButton>(*w, "ButtonImprimir")->click();
    QVERIFY2(told.startsWith(QStringLiteral("O livro A C T A S de Sol Nascente, Lda está a ser "
                                            "impresso noutro posto (Posto B) desde ")),
             qPrintable(told));
    QCOMPARE(printer.sheets.size(), 0);
    // The other desk must be done before its run is counted and before desk is given a new
    // process.
    QVERIFY(desk->waitForFinished(30000));
    QCOMPARE(office::theRegister().readRuns(kSol, kActas).size(), 1);  // the other desk's alone

    // Waiting: the run starts as the other desk gives the book back, after
    // the sheet it printed meanwhile (2).
    desk = otherDeskPrints(office, dir, 1500);
    QString asked;
    // Two dialogs come in this order: the wait for the book, then the question raised by the sheet
    // numbered meanwhile.
    driver.expect(click("ButtonEsperar"));
    driver.expect(answeringBox(QMessageBox::Yes, &asked));
    child<QPushButton>(*w, "ButtonImprimir")->click();
    QVERIFY2(asked.contains(QStringLiteral("já vai na folha 2")), qPrintable(asked));
    QCOMPARE(printer.sheets.size(), 2);
    // The window was set to sheets 2 and 3, but the other desk had printed 2. Answering yes moves
    // the run to 3 and 4.
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(4));
    QCOMPARE(office::theRegister().readRuns(kSol, kActas).last().desk, QStringLiteral("Posto A"));
}

// With the book free but sheet 1 already numbered elsewhere, the window asks before printing. Yes
// continues after the register's last sheet, and cancel leaves both printer and register as they
// were.
void OfficeRunTest::aFirstSheetAnotherDeskNumberedIsAsked() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    printing::test::RecordingDevice& printer = printing::test::recordOnThePrinter();
    QTemporaryDir dir;
    otherDeskPrints(office, dir, 0)->waitForFinished(30000);  // sheet 1
    auto w = numberedRun(1, 2);
    ModalDriver driver;
    QString asked;
    driver.expect(answeringBox(QMessageBox::Yes, &asked));
    child<QPushButton>(*w, "ButtonImprimir")->click();
    QVERIFY2(asked.startsWith(QStringLiteral("O registo do livro A C T A S de Sol Nascente, Lda "
                                             "já vai na folha 1")),
             qPrintable(asked));
    // The window's own field moves from 1 to 2, so the two sheets printed are 2 and 3.
    QCOMPARE(child<widgets::SpinEdit>(*w, "SpinEditPage")->text(), QStringLiteral("2"));
    QCOMPARE(printer.sheets.size(), 2);
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(3));

    // "Cancelar" prints nothing.
    child<widgets::SpinEdit>(*w, "SpinEditPage")->setText(QStringLiteral("1"));
    // The register is now at 3 and the field is back at 1, so the question comes again.
    driver.expect(answeringBox(QMessageBox::Cancel, &asked));
    child<QPushButton>(*w, "ButtonImprimir")->click();
    QCOMPARE(printer.sheets.size(), 2);
    // One run is the other desk's and one is this window's; the cancelled one was not recorded.
    QCOMPARE(office::theRegister().readRuns(kSol, kActas).size(), 2);
}

// The server down: an unnumbered run prints; a numbered one is told why
// and waits, nothing counted on the desk, and prints once the server is
// back, the desk connected again by itself.
void OfficeRunTest::aNumberedRunWaitsForTheServer() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    printing::test::RecordingDevice& printer = printing::test::recordOnThePrinter();
    auto w = numberedRun(1, 2);
    QVERIFY(office.server().stop());
    // Taken before anything prints, so that the comparison at the end would show any count or run
    // written to the desk's own store in place of the office.
    const QString before = office.store().dump();

    child<QCheckBox>(*w, "CheckBoxPage")->setChecked(false);
    ModalDriver driver;
    child<QPushButton>(*w, "ButtonImprimir")->click();
    QCOMPARE(printer.sheets.size(), 2);
    QCOMPARE(driver.texts(), QStringList());

    child<QCheckBox>(*w, "CheckBoxPage")->setChecked(true);
    QString told;
    // The server is started while the dialog is open and before the click on "ButtonEsperar", so
    // the wait has a server to find. Capturing by reference is fine because the print click below
    // returns only after this has run.
    driver.expect([&](QWidget* wait) {
        told = child<QLabel>(*wait, "LabelMotivo")->text();
        QVERIFY(office.server().start());
        child<QPushButton>(*wait, "ButtonEsperar")->click();
    });
    child<QPushButton>(*w, "ButtonImprimir")->click();
    QVERIFY2(told.startsWith(QStringLiteral("Não foi possível ligar à base de dados do "
                                            "escritório")),
             qPrintable(told));
    QCOMPARE(printer.sheets.size(), 4);
    // Only the numbered run counts: the recorder has four sheets, two of them unnumbered, but the
    // book's last sheet is 2.
    QCOMPARE(office::theRegister().readLastPage(kSol, kActas), std::optional<int>(2));
    QCOMPARE(office.store().dump(), before);
}

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// here for the slots to be found.
QTEST_MAIN(OfficeRunTest)
#include "OfficeRunTest.moc"
