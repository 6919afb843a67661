/*
 * Drives the companies, import and header windows through their real controls, and checks what
 * they show, what the boxes said and what the store holds afterwards. A modal window blocks the
 * click that opens it, so a test queues its handlers on a ModalDriver first, in the order the
 * windows will come up. Small helpers find the controls by object name, and printing goes to a
 * recording device in place of a printer. Slots ending in _data supply the rows for the slot of
 * the same name, and a fresh store is set up around each run.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <limits>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/FormChecks.h"
#include "frame/tests/support/ModalDriver.h"
#include "frame/tests/support/SmallDisk.h"
#include "header/CabecalhoWnd.h"
#include "header/EmpresasWnd.h"
#include "header/ImportarWnd.h"
#include "header/MergedSpellings.h"
#include "printing/tests/support/RecordingDevice.h"
#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/tests/support/SheetDialogs.h"
#include "widgets/ComboBox.h"
#include "widgets/ProgressWindow.h"
#include "widgets/SpinEdit.h"

using frame::test::child;
using frame::test::ModalDriver;
using printing::test::RecordingDevice;
using settings::CompanyTexts;
using settings::test::StoreFixture;

namespace {

// The first two taxpayer numbers pass the check. That of kBeira has a wrong last digit: with
// weights 9 down to 2 its first eight digits sum to 156, which leaves 2 over 11, so the check
// digit would be 9 and not 0. The tests of warnings count on this.
const CompanyTexts kSol = {"Sol Nascente, Lda", "Rua do Sol, 12 Faro", "501234560", "Faro 1234"};
const CompanyTexts kCondominio = {"Condomínio Rua A, 5", "Rua A, 5 Lisboa", "900000007", ""};
const CompanyTexts kBeira = {"Beira\\Mar, SA", "Aveiro", "123456780", "Aveiro 9"};

// The companies go in with kSol first and kBeira last, which is not their order by name. Tests
// that compare saved() expect this order, while those that compare listed() expect Beira first, so
// the two cannot be swapped.
void saveThree() {
    for (const CompanyTexts& c : {kSol, kCondominio, kBeira}) {
        settings::saveCompany(c);
    }
}

// Reads the first column of the view's model, not the store, so a search typed in the window
// changes what comes back.
QStringList listed(const QWidget& w) {
    auto* view = child<QTreeView>(w, "ListViewEmpresas");
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        names << view->model()->index(row, 0).data().toString();
    }
    return names;
}

void selectRow(const QWidget& w, const QString& name) {
    auto* view = child<QTreeView>(w, "ListViewEmpresas");
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (view->model()->index(row, 0).data().toString() == name) {
            view->setCurrentIndex(view->model()->index(row, 0));
            return;
        }
    }
    // QFAIL marks the test as failed but returns from this helper only; the caller goes on with
    // whatever row was current.
    QFAIL("no such row");
}

// The control names stand in the order of the fields in CompanyTexts (name, seat, taxpayer number,
// registry), so the result can be compared with asList() directly. setFields() relies on the same
// order.
QStringList fieldsOf(const QWidget& w) {
    QStringList texts;
    for (const char* name : {"EditEmpresa", "EditSede", "EditCont", "EditMatr"}) {
        texts << child<QLineEdit>(w, name)->text();
    }
    return texts;
}

void setFields(const QWidget& w, const CompanyTexts& company) {
    int i = 0;
    for (const char* name : {"EditEmpresa", "EditSede", "EditCont", "EditMatr"}) {
        child<QLineEdit>(w, name)->setText(company[i++]);
    }
}

QStringList asList(const CompanyTexts& company) {
    return QStringList(company.begin(), company.end());
}

// Reads the companies in the order the store gives them, past the window's sorting and search, so
// a test can tell what was stored from what is merely shown.
QList<CompanyTexts> saved() {
    QList<CompanyTexts> list;
    settings::readCompanies([&](const CompanyTexts& c) { list << c; });
    return list;
}

// A header window as the main menu opens it.
std::unique_ptr<header::TCabecalhoWnd> openHeader() {
    auto window = std::make_unique<header::TCabecalhoWnd>();
    window->show();
    // Qt gives the keyboard focus only within the active window, and show() alone need not have
    // made this one active yet.
    QApplication::setActiveWindow(window.get());
    return window;
}

// Opens "Empresas" from the header window and acts in it; the action
// closes it.
void inCompaniesWindow(header::TCabecalhoWnd& header, const std::function<void(QWidget&)>& act) {
    ModalDriver driver;
    // Tells a window that never came up from one whose checks passed: without this flag, an action
    // that opened nothing would let the checks in act be skipped in silence.
    bool ran = false;
    driver.expect([&](QWidget* w) {
        ran = true;
        act(*w);
        // An act that pressed "Usar" or Esc has closed the window already. Otherwise it is closed
        // here, because trigger() below does not return while the modal window is open.
        if (w->isVisible()) {
            child<QPushButton>(*w, "ButtonFechar")->click();
        }
    });
    child<QAction>(header, "ItemEmpresas")->trigger();
    QVERIFY(ran);
}

// Queues a click on one button of the next message box and keeps its words. The string is written
// only when the box comes up, so it must outlive that moment, and it stays empty if no box
// appears.
void answer(ModalDriver& driver, QMessageBox::StandardButton button, QString* text) {
    driver.expect([button, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        *text = box->text();
        box->button(button)->click();
    });
}

// A CSV file of many companies, one a line, the first of them with kSol's
// taxpayer number.
QString writeLongCsv(const QTemporaryDir& dir, int rows) {
    // The rows asked for include the first company but not the heading: 20000 gives Sol Poente and
    // 19999 numbered ones. An empty path is returned if the file cannot be opened, and the data is
    // flushed as the file object goes out of scope.
    const QString path = dir.filePath("muitas.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write("Empresa;Sede;NIF\r\n");
    file.write("Sol Poente, Lda;Faro;501234560\r\n");
    for (int i = 1; i < rows; ++i) {
        // The taxpayer number is left empty so that no made-up one can match a saved company. Both
        // "%1" take the same number from the single arg().
        file.write(QStringLiteral("Empresa %1, Lda;Rua %1 Lisboa;\r\n").arg(i).toUtf8());
    }
    return path;
}

// Watches the progress windows that come up: what each said as its bar
// moved and, once the bar reaches cancelAt, presses its "Cancelar".
class ProgressWatch : public QObject {
  public:
    // The progress window is made inside the import, where a test has no pointer to it, so the
    // filter sits on the whole application and picks the window out as it is shown.
    explicit ProgressWatch(int cancelAt) : cancelAt_(cancelAt) { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    QStringList said;
    int shown = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* progress = qobject_cast<widgets::ProgressWindow*>(watched);
        if (progress == nullptr || event->type() != QEvent::Show) {
            // False lets the event go on to its receiver; the watch only looks and holds nothing
            // up.
            return false;
        }
        ++shown;
        // The message at the moment of showing is kept too, since the bar may not have moved yet
        // and the first text would otherwise be missed.
        said << progress->message();
        // The progress window is the context of the connection, so Qt drops it when the window is
        // destroyed and the captured pointer is not used after that.
        connect(child<QProgressBar>(*progress, "Bar"), &QProgressBar::valueChanged, progress,
                [this, progress](int value) {
                    said << progress->message();
                    // The message is noted before the click, so the text at the cancelling step is
                    // still among those said. The second condition keeps later bar movements from
                    // pressing the button again.
                    if (value >= cancelAt_ && !progress->cancelled()) {
                        child<QPushButton>(*progress, "ButtonCancelar")->click();
                    }
                });
        return false;
    }

  private:
    int cancelAt_;
};

}  // namespace

// The windows are locals of the test functions, so they are destroyed before cleanup() drops the
// store they read from.
class CompaniesWindowTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;

  private slots:
    // Qt runs init() and cleanup() around each data row as well as around each test without rows,
    // so nothing stored for one row is found by the next.
    void init() { store_ = std::make_unique<StoreFixture>(); }
    void cleanup() { store_.reset(); }

    // A CSV file with a bad row: the window shows what will be added and
    // what replaced, with the number's check, and the bad row with its line;
    // "Importar" waits for the user to let the rest in. Then the list shows
    // them, and "Exportar CSV..." writes it back.
    void importCsvShownBeforeItIsStored() {
        settings::saveCompany(kSol);
        QTemporaryDir dir;
        const QString csv = dir.filePath("clientes.csv");
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "Empresa;Sede;NIF\r\nSol Poente, Lda;Faro;501234560\r\n;Beja;\r\n"
            "Lua, SA;Beja;501234567\r\n");
        // Closing writes the buffered bytes out, so the import reads the full file.
        file.close();
        header::TEmpresasWnd w(CompanyTexts{});
        w.show();
        ModalDriver driver;
        QStringList rows;
        QStringList bad;
        // Three windows come up in a fixed order: the file dialog, the plan and the closing
        // message. They are queued the same way round, as a handler takes whichever window comes
        // next.
        driver.expect(frame::test::choosing(csv));
        driver.expect([&](QWidget* modal) {
            auto* view = child<QTreeWidget>(*modal, "ListViewEmpresas");
            for (int i = 0; i < view->topLevelItemCount(); ++i) {
                QStringList cells;
                for (int c = 0; c < view->columnCount(); ++c) {
                    cells << view->topLevelItem(i)->text(c);
                }
                rows << cells.join('|');
            }
            auto* errors = child<QTreeWidget>(*modal, "ListViewErros");
            for (int i = 0; i < errors->topLevelItemCount(); ++i) {
                bad << errors->topLevelItem(i)->text(0) + '|' + errors->topLevelItem(i)->text(1);
            }
            auto* importar = child<QPushButton>(*modal, "ButtonImportar");
            // One bad row is enough to keep the button off until the box is ticked. These checks
            // run in a lambda, so a failure returns from the lambda and not from the test.
            QVERIFY(!importar->isEnabled());
            child<QCheckBox>(*modal, "CheckBoxRestantes")->click();
            QVERIFY(importar->isEnabled());
            importar->click();
        });
        driver.expectBox();
        child<QPushButton>(w, "ButtonImportarCSV")->click();
        QCOMPARE(rows, (QStringList{
                           "linha 2|Substituir|Sol Poente, Lda|501234560|válido|Sol Nascente, Lda",
                           "linha 4|Adicionar|Lua, SA|501234567|algarismo de controlo errado|"}));
        QCOMPARE(bad, QStringList{"linha 3|falta o nome da empresa"});
        // The count takes the added and the replaced company together and leaves out the bad row.
        QCOMPARE(driver.texts(), QStringList{"Empresas adicionadas ou substituídas: 2."});
        QCOMPARE(listed(w), (QStringList{"Lua, SA", "Sol Poente, Lda"}));
        // The file has no column for the registry: the saved one stays.

        const QString out = dir.filePath("lista.csv");
        driver.expect(frame::test::choosing(out));
        driver.expectBox();
        child<QPushButton>(w, "ButtonExportarCSV")->click();
        QFile written(out);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(driver.texts().join('|')));
        // The bytes are compared whole, with the UTF-8 mark at the start and CRLF line ends. The
        // literal is broken after the mark and after "\xAD" because the "E" and the "c" that
        // follow are hex digits and would be read as part of the escape. "Faro 1234" in the last
        // line comes from the company that was replaced.
        QCOMPARE(written.readAll(), QByteArray("\xEF\xBB\xBF"
                                               "Empresa;Sede;N\xC2\xBA Cont.;Matr\xC3\xAD"
                                               "cula\r\nLua, SA;Beja;501234567;\r\n"
                                               "Sol Poente, Lda;Faro;501234560;Faro 1234\r\n"));
    }

    // A note on a file read is listed after the bad rows, and holds nothing
    // back: with no bad row, "Importar" is on and there is nothing to tick.
    void importNotesListedWithoutHoldingBack_data() {
        QTest::addColumn<bool>("withBadRow");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<bool>("importOn");
        const QString note = "acor.xml|nota: declara-se em windows-1252";
        QTest::newRow("a note alone") << false << QStringList{note} << true;
        QTest::newRow("a bad row, then the note")
            << true << QStringList{"mar.xml|não é um ficheiro SAF-T (PT)", note} << false;
    }
    void importNotesListedWithoutHoldingBack() {
        QFETCH(bool, withBadRow);
        QFETCH(QStringList, listed);
        QFETCH(bool, importOn);
        settings::ImportPlan plan;
        settings::PlannedRow row;
        row.place = "acor.xml";
        // The name is what the UTF-8 bytes of "Açor" look like when read as windows-1252, which is
        // the kind of mistake the note is about.
        row.company = {"AÃ§or, Lda", "", "501234560", ""};
        // The plan is built by hand and given straight to the window, so this test depends on no
        // file and no import code.
        plan.rows << row;
        plan.notes << settings::BadRow{"acor.xml", "nota: declara-se em windows-1252"};
        if (withBadRow) {
            plan.bad << settings::BadRow{"mar.xml", "não é um ficheiro SAF-T (PT)"};
        }
        header::TImportarWnd w(plan);
        // The window has to be shown for the last check: isVisible() is false for any control of a
        // hidden window.
        w.show();
        auto* errors = child<QTreeWidget>(w, "ListViewErros");
        QStringList shown;
        for (int i = 0; i < errors->topLevelItemCount(); ++i) {
            shown << errors->topLevelItem(i)->text(0) + '|' + errors->topLevelItem(i)->text(1);
        }
        QCOMPARE(shown, listed);
        QCOMPARE(child<QPushButton>(w, "ButtonImportar")->isEnabled(), importOn);
        // The tick box appears only with a bad row. If it appeared for a note alone, the user
        // would be asked to agree to leave out rows when none are left out.
        QCOMPARE(child<QCheckBox>(w, "CheckBoxRestantes")->isVisible(), withBadRow);
    }

    // A long file: a window tells how far the rows are compared with the
    // list; "Cancelar" on it, halfway, ends the import there: no plan is
    // shown, nothing is stored, and the window goes.
    void cancelledLongImportStoresNothing() {
        settings::saveCompany(kSol);
        QTemporaryDir dir;
        const QString csv = writeLongCsv(dir, 20000);
        header::TEmpresasWnd w(CompanyTexts{});
        w.show();
        // The watch presses "Cancelar" as the bar reaches 10000, half of the 20000 rows.
        ProgressWatch watch(10000);
        ModalDriver driver;
        bool planShown = false;
        driver.expect(frame::test::choosing(csv));
        // This handler is not expected to run. It accepts the plan if one does come up, so that an
        // import that ignored the cancelling would also change the store and fail the checks
        // below.
        driver.expect([&](QWidget* modal) {
            planShown = true;
            auto* restantes = child<QCheckBox>(*modal, "CheckBoxRestantes");
            if (restantes->isVisible()) {
                restantes->click();
            }
            child<QPushButton>(*modal, "ButtonImportar")->click();
        });
        driver.expectBox();
        child<QPushButton>(w, "ButtonImportarCSV")->click();
        QVERIFY(!planShown);
        QCOMPARE(watch.shown, 1);
        // The halfway text shows that the comparison got as far as the cancelling; the absence of
        // the last row's text shows that it did not run on to the end with the button merely
        // pressed.
        QVERIFY(watch.said.contains("A comparar com a lista: linha 10000 de 20000"));
        QVERIFY(!watch.said.contains("A comparar com a lista: linha 20000 de 20000"));
        QCOMPARE(saved(), QList<CompanyTexts>{kSol});
        QCOMPARE(driver.texts(), QStringList{});
        // Looks for the object and not just its visibility, so a progress window hidden but left
        // behind under its parent would fail here.
        QCOMPARE(w.findChild<widgets::ProgressWindow*>(), nullptr);
        QCOMPARE(listed(w), QStringList{"Sol Nascente, Lda"});
    }

    // Not cancelled, the same file is compared to its last row and then
    // shown, every row in the plan.
    void longImportShowsItsProgressThenThePlan() {
        settings::saveCompany(kSol);
        QTemporaryDir dir;
        const QString csv = writeLongCsv(dir, 20000);
        header::TEmpresasWnd w(CompanyTexts{});
        w.show();
        // A limit the bar does not reach, so the watch only listens and the import runs through.
        ProgressWatch watch(std::numeric_limits<int>::max());
        ModalDriver driver;
        int planRows = 0;
        bool progressGone = false;
        driver.expect(frame::test::choosing(csv));
        driver.expect([&](QWidget* modal) {
            // Looked up while the plan is open, because this is the moment when a progress window
            // left over would still stand beside it.
            progressGone = w.findChild<widgets::ProgressWindow*>() == nullptr;
            planRows = child<QTreeWidget>(*modal, "ListViewEmpresas")->topLevelItemCount();
            // The plan is cancelled after it has been counted, which is why the store still holds
            // kSol alone at the end.
            child<QPushButton>(*modal, "ButtonCancelar")->click();
        });
        child<QPushButton>(w, "ButtonImportarCSV")->click();
        QCOMPARE(planRows, 20000);
        QVERIFY(progressGone);
        QCOMPARE(watch.shown, 1);
        // The reading of the file is told before any row is compared. By this point the check
        // above has shown that one window appeared, so the list has at least one text and
        // constLast() is allowed.
        QCOMPARE(watch.said.value(0), "A ler o ficheiro muitas.csv...");
        QCOMPARE(watch.said.constLast(), "A comparar com a lista: linha 20000 de 20000");
        QCOMPARE(saved(), QList<CompanyTexts>{kSol});
    }

    // "Exportar CSV..." on a disk with no room left: the file there stays
    // byte for byte, nothing is left beside it, and the full disk is told,
    // not an export.
    void exportToAFullDiskKeepsTheFile_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("the file there") << "empresas.csv";
        // An empty name stands for a target that does not exist yet; the test then picks a name of
        // its own and expects no question about replacing.
        QTest::newRow("a new name") << "";
    }
    void exportToAFullDiskKeepsTheFile() {
        QFETCH(QString, name);
        frame::test::SmallDisk disk;
        if (!disk.mounted) {
            // Without the right to mount, the test is skipped and not failed, since nothing about
            // the export has been tried.
            QSKIP("mounting a file system of the test's own takes the administrator");
        }
        saveThree();
        QByteArray before;
        if (!name.isEmpty()) {
            // Written before the disk is filled, as there would be no room afterwards. The inner
            // scope closes the file, so its bytes are on the disk by then.
            QFile existing(disk.filePath(name));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            before = "Empresa;Sede\r\nAntiga, Lda;Faro\r\n";
            existing.write(before);
        }
        disk.fill();
        // Listed after filling, so whatever fill() itself left there is counted on both sides of
        // the comparison.
        const QStringList filesBefore = disk.files();
        const QString path = disk.filePath(name.isEmpty() ? QStringLiteral("nova.csv") : name);
        header::TEmpresasWnd w(CompanyTexts{});
        w.show();
        ModalDriver driver;
        driver.expect(frame::test::choosing(path));
        QString replaceQuestion;
        if (!name.isEmpty()) {
            // The question about replacing comes up before the error, so it has to be queued
            // first, and only when there is a file to replace.
            answer(driver, QMessageBox::Yes, &replaceQuestion);
        }
        driver.expectBox();
        child<QPushButton>(w, "ButtonExportarCSV")->click();
        // Nothing pending means that the question, where expected, was asked and answered.
        // answer() does not add its box to those of the driver, so the single box counted next is
        // the one about the full disk.
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(driver.boxes.size(), 1);
        const QString told = driver.boxes[0].text;
        QVERIFY2(told.contains(QStringLiteral("não há espaço livre no disco")), qPrintable(told));
        QVERIFY2(told.contains(QDir::toNativeSeparators(path)), qPrintable(told));
        QCOMPARE(driver.boxes[0].icon, QMessageBox::Critical);
        // The same list of files as before rules out a half-written target and a temporary file
        // left beside it.
        QCOMPARE(disk.files(), filesBefore);
        if (!name.isEmpty()) {
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), before);
        }
    }

    // By name, in Portuguese order; the search looks in the name and the
    // taxpayer number, accents and case aside.
    void listedInOrderAndSearchedByNameOrNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QStringList all = {"Beira\\Mar, SA", "Condomínio Rua A, 5", "Sol Nascente, Lda"};
        QTest::newRow("nothing typed") << "" << all;
        QTest::newRow("without the accent") << "CONDOMINIO" << QStringList{"Condomínio Rua A, 5"};
        // "5012" is the start of kSol's number 501234560 and occurs in no other number or name, so
        // this row can match only through the number.
        QTest::newRow("part of a number") << "5012" << QStringList{"Sol Nascente, Lda"};
        // The backslash is searched for as a plain character; the capital M of the name is matched
        // by the small one typed.
        QTest::newRow("a backslash") << "a\\m" << QStringList{"Beira\\Mar, SA"};
        QTest::newRow("in two names") << "E" << QStringList{"Beira\\Mar, SA", "Sol Nascente, Lda"};
        QTest::newRow("no company") << "xyz" << QStringList{};
        QTest::newRow("blanks only") << "  " << all;
    }
    void listedInOrderAndSearchedByNameOrNumber() {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        saveThree();
        header::TEmpresasWnd w(CompanyTexts{});
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Empresas"));
        // Typed key by key, so the list goes through each shorter search on the way to the full
        // one, as it does for a user.
        QTest::keyClicks(child(w, "EditProcurar"), typed);
        QCOMPARE(listed(w), names);
        child<QLineEdit>(w, "EditProcurar")->clear();
        QCOMPARE(listed(w).size(), 3);
    }

    // A warning for the selected company, or for the header's when none is;
    // saving goes on all the same.
    void invalidNipcIsWarnedOf_data() {
        QTest::addColumn<QString>("cont");
        QTest::addColumn<QString>("warning");
        QTest::newRow("valid") << "501234560"
                               << "";
        QTest::newRow("empty") << ""
                               << "";
        // The first eight digits sum to 122 with weights 9 down to 2, which leaves 1 over 11. A
        // remainder of 0 or 1 calls for a check digit of 0, so the 7 does not match.
        QTest::newRow("check digit")
            << "501234567"
            << "Aviso: o Nº Cont. 501234567 não é válido (o algarismo de controlo não confere).";
        QTest::newRow("eight digits") << "50123456"
                                      << "Aviso: o Nº Cont. 50123456 não tem 9 algarismos.";
        // The prefix and the blanks do not count as wrong digits: the nine that remain, 507312457,
        // pass the check and give no warning.
        QTest::newRow("with the country prefix") << "PT 507 312 457"
                                                 << "";
        // The check digit of this number and of the next one is right, so only the rule on the
        // leading digits can catch them. The warning names one digit here and two in the next row.
        QTest::newRow("no number starts so")
            << "000000000"
            << "Aviso: o Nº Cont. 000000000 não é válido (nenhum número de contribuinte português "
               "começa por 0).";
        QTest::newRow("nor with these two")
            << "PT400000008"
            << "Aviso: o Nº Cont. PT400000008 não é válido (nenhum número de contribuinte "
               "português começa por 40).";
    }
    void invalidNipcIsWarnedOf() {
        QFETCH(QString, cont);
        QFETCH(QString, warning);
        // A valid number, so that selecting this company must clear the warning, and going back to
        // the other one must bring it again.
        const CompanyTexts other = {"Outra, SA", "Lisboa", "123456789", ""};
        settings::saveCompany(other);
        const CompanyTexts current = {"Nova, Lda", "Faro", cont, ""};
        header::TEmpresasWnd w(current);
        w.show();
        // The header's company is not saved yet and nothing is selected, so this warning comes
        // from the fields passed to the constructor.
        QCOMPARE(child<QLabel>(w, "LabelAviso")->text(), warning);
        QTest::mouseClick(child(w, "ButtonGuardaratual"), Qt::LeftButton);
        // Saved in every row of the data, also with a wrong or an empty number: the warning must
        // not stop the button.
        QCOMPARE(saved(), QList<CompanyTexts>({other, current}));
        QCOMPARE(child<QLabel>(w, "LabelAviso")->text(), warning);
        selectRow(w, "Outra, SA");
        QCOMPARE(child<QLabel>(w, "LabelAviso")->text(), QString());
        selectRow(w, "Nova, Lda");
        QCOMPARE(child<QLabel>(w, "LabelAviso")->text(), warning);
    }

    // "Usar" fills the four fields as typing would; the header's own saved
    // fields are not touched.
    void useFillsTheHeaderFields() {
        saveThree();
        auto header = openHeader();
        setFields(*header, kSol);
        inCompaniesWindow(*header, [](QWidget& w) {
            // The window opens with the header's company already selected, found by its name among
            // the saved ones.
            QCOMPARE(child<QTreeView>(w, "ListViewEmpresas")->currentIndex().data().toString(),
                     QStringLiteral("Sol Nascente, Lda"));
            // Typing a search moves the selection to the first company found, and the warning
            // follows it; no row is clicked.
            QTest::keyClicks(child(w, "EditProcurar"), "beira");
            QCOMPARE(child<QLabel>(w, "LabelAviso")->text(),
                     QString::fromUtf8("Aviso: o Nº Cont. 123456780 não é válido (o algarismo "
                                       "de controlo não confere)."));
            QTest::mouseClick(child(w, "ButtonUsar"), Qt::LeftButton);
        });
        QCOMPARE(fieldsOf(*header), asList(kBeira));
        // "Usar" changes only the text on the screen. The key of the header's own fields would be
        // in the dump if they had been saved along with it.
        QVERIFY(!store_->dump().contains("Cabecalho"));
        // Closing without "Usar" leaves the fields alone.
        inCompaniesWindow(*header, [](QWidget& w) { selectRow(w, "Sol Nascente, Lda"); });
        QCOMPARE(fieldsOf(*header), asList(kBeira));
    }

    // "Usar" takes the company's fields as saved when it is pressed: one
    // changed since the window opened (at another instance) comes as it is
    // now, one deleted meanwhile is told and the list read again.
    void useTakesTheCompanyAsSavedNow() {
        saveThree();
        header::TEmpresasWnd w(CompanyTexts{});
        w.show();
        // These changes go straight to the store while the window is open, in place of another
        // instance. The window has read its list by now and still shows the old rows.
        CompanyTexts moved = kSol;
        moved[1] = QStringLiteral("Avenida Nova, 1 Faro");
        moved[3] = QStringLiteral("Faro 999");
        settings::saveCompany(moved);
        settings::deleteCompany(kCondominio[0]);
        // The company is gone from the store, yet its row is still there to select; the press on
        // "Usar" is what finds out.
        selectRow(w, kCondominio[0]);
        ModalDriver driver;
        QTest::mouseClick(child(w, "ButtonUsar"), Qt::LeftButton);
        QCOMPARE(driver.texts(),
                 QStringList(QString::fromUtf8("A empresa \"Condomínio Rua A, 5\" já não está "
                                               "guardada como a lista a mostrava: a lista foi "
                                               "lida de novo.")));
        QVERIFY(w.isVisible());
        // No company is handed over and the window stays open, so the user can choose again from
        // the list just read.
        QCOMPARE(w.chosen(), std::nullopt);
        QCOMPARE(listed(w), QStringList({"Beira\\Mar, SA", "Sol Nascente, Lda"}));
        selectRow(w, kSol[0]);
        QTest::mouseClick(child(w, "ButtonUsar"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // The seat and the registry are those saved after the window opened, which shows that the
        // fields were read from the store at the press.
        QCOMPARE(w.chosen(), std::optional<CompanyTexts>(moved));
    }

    // A list another program changed without its name order is listed in
    // name order all the same, and each row uses its own company.
    void listChangedBehindItsOrderIsListedInOrder() {
        saveThree();
        // Entry 0 is kSol's, the first one saved. Only its name is overwritten, so its number,
        // seat and registry stay, and whatever was kept about the order by name no longer fits.
        store_->putString(QString::fromLatin1(settings::kEmpresasKey), "Empresa0", "Alfa, SA");
        header::TEmpresasWnd w(CompanyTexts{});
        w.show();
        QCOMPARE(listed(w), QStringList({"Alfa, SA", "Beira\\Mar, SA", "Condomínio Rua A, 5"}));
        // Searching by number reaches the renamed entry. Had the rows and companies been paired by
        // the outdated order, "Usar" would hand over another company's fields.
        QTest::keyClicks(child(w, "EditProcurar"), "5012");
        QCOMPARE(listed(w), QStringList{"Alfa, SA"});
        QTest::mouseClick(child(w, "ButtonUsar"), Qt::LeftButton);
        CompanyTexts renamed = kSol;
        renamed[0] = QStringLiteral("Alfa, SA");
        QCOMPARE(w.chosen(), std::optional<CompanyTexts>(renamed));
    }

    // "Usar" and "Apagar" act on the selected company: with none selected
    // they are off, whatever left the list without a selection.
    void useAndDeleteOnlyWithASelection_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("current");  // the header's company
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("unselect");  // Ctrl+click on the selected row
        QTest::addColumn<bool>("on");
        QTest::newRow("nothing saved") << false << "Sol Nascente, Lda"
                                       << "" << false << false;
        QTest::newRow("the header's company not saved") << true << "Outra, Lda"
                                                        << "" << false << false;
        QTest::newRow("the header's company selected") << true << "Sol Nascente, Lda"
                                                       << "" << false << true;
        QTest::newRow("a search that finds nothing") << true << "Sol Nascente, Lda"
                                                     << "xyz" << false << false;
        // The header's company is not saved, so nothing is selected at first; the search then
        // selects the first row it finds, and the buttons come on.
        QTest::newRow("the first found selected") << true << "Outra, Lda"
                                                  << "beira" << false << true;
        QTest::newRow("the selected row unselected") << true << "Sol Nascente, Lda"
                                                     << "" << true << false;
    }
    void useAndDeleteOnlyWithASelection() {
        QFETCH(bool, saved);
        QFETCH(QString, current);
        QFETCH(QString, typed);
        QFETCH(bool, unselect);
        QFETCH(bool, on);
        if (saved) {
            saveThree();
        }
        // Only the name is filled in, which is enough for the window to find and select the
        // company.
        header::TEmpresasWnd w(CompanyTexts{current, "", "", ""});
        w.show();
        QTest::keyClicks(child(w, "EditProcurar"), typed);
        if (unselect) {
            auto* view = child<QTreeView>(w, "ListViewEmpresas");
            // A click with Ctrl on the selected row takes the selection away while the list stays
            // full, a state that neither a search nor an empty store produces.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              view->visualRect(view->currentIndex()).center());
        }
        QCOMPARE(child(w, "ButtonUsar")->isEnabled(), on);
        QCOMPARE(child(w, "ButtonApagar")->isEnabled(), on);
        // Saving works on the header's company and not on the selected row, so its button stays on
        // in every case, even with an empty store.
        QVERIFY(child(w, "ButtonGuardaratual")->isEnabled());
    }

    // Enter on a row uses it, as "Usar" does; Esc closes the window as
    // "Fechar" does, using nothing.
    void enterUsesARowEscapeCloses_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterUsesARowEscapeCloses() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        saveThree();
        auto header = openHeader();
        setFields(*header, kSol);
        bool closed = false;
        inCompaniesWindow(*header, [&](QWidget& w) {
            auto* view = child<QTreeView>(w, "ListViewEmpresas");
            view->setFocus();
            // The list is in order of name (Beira, Condomínio, Sol) and opens on Sol, so two steps
            // up lead to Beira. Its fields differ from those in the header, so a use of the wrong
            // row would show.
            QTest::keyClick(view, Qt::Key_Up);
            QTest::keyClick(view, Qt::Key_Up);
            QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // Read before the lambda ends, because the helper closes a window that is still open
            // and would hide that the key had done nothing.
            closed = !w.isVisible();
        });
        QVERIFY(closed);
        QCOMPARE(fieldsOf(*header), asList(kBeira));
        inCompaniesWindow(*header, [&](QWidget& w) {
            selectRow(w, "Sol Nascente, Lda");
            QTest::keyClick(child(w, "ListViewEmpresas"), Qt::Key_Escape);
            closed = !w.isVisible();
        });
        QVERIFY(closed);
        // The row selected before Esc was Sol, so fields that still show Beira prove that closing
        // did not use it.
        QCOMPARE(fieldsOf(*header), asList(kBeira));
    }

    // The arrow keys move within the search field and the list; from no
    // control do they take the focus onto "Apagar".
    void arrowKeysNeverReachDelete_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        // Five starting controls with four keys each make twenty rows, named after the control and
        // the key. "ButtonApagar" itself is left out as a start, since the focus would be on it
        // from the outset.
        for (const char* from : {"EditProcurar", "ListViewEmpresas", "ButtonUsar",
                                 "ButtonGuardaratual", "ButtonFechar"}) {
            for (const auto& [name, key] : {std::pair{"Left", Qt::Key_Left},
                                            {"Right", Qt::Key_Right},
                                            {"Up", Qt::Key_Up},
                                            {"Down", Qt::Key_Down}}) {
                QTest::addRow("%s, %s", from, name) << from << int(key);
            }
        }
    }
    void arrowKeysNeverReachDelete() {
        QFETCH(QString, from);
        QFETCH(int, key);
        saveThree();
        header::TEmpresasWnd w(kSol);
        w.show();
        QApplication::setActiveWindow(&w);
        // The test reads focusWidget(), which is null while no window of the application is
        // active, so it waits for the activation before it goes on.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A disabled button cannot take the focus, and the test would then pass without proving
        // anything. kSol is given to the constructor so that a row is selected and the button is
        // on.
        QVERIFY(child(w, "ButtonApagar")->isEnabled());
        child(w, from)->setFocus();
        QStringList visited;
        for (int i = 0; i < 4; ++i) {
            // Each press goes to the control that has the focus at that moment, so four presses
            // follow the focus as it moves on and not just the first step.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            visited << QApplication::focusWidget()->objectName();
        }
        QVERIFY2(!visited.contains("ButtonApagar"), qPrintable(visited.join(", ")));
    }

    // While "Empresas" is open, the header window's own commands do not
    // run: no second companies window, the fields not emptied.
    void headerCommandsWaitWhileOpen() {
        auto header = openHeader();
        setFields(*header, kSol);
        int second = 0;
        inCompaniesWindow(*header, [&](QWidget&) {
            // A second driver handles a window that should not come up. If one does, it is counted
            // and closed, so the test fails with a count and does not hang in a modal loop.
            ModalDriver inner;
            inner.expect([&](QWidget* w) {
                ++second;
                w->close();
            });
            child<QAction>(*header, "ItemEmpresas")->trigger();
            // This command would load the original header texts over the fields, which is how the
            // comparison at the end would notice it.
            child<QAction>(*header, "ItemLeroriginais")->trigger();
        });
        QCOMPARE(second, 0);
        QCOMPARE(fieldsOf(*header), asList(kSol));
    }

    // Values longer than their field show their start in the header
    // window, whether a company is used from "Empresas" or the saved fields
    // are loaded as the window opens.
    void longValuesShowTheirStart_data() {
        QTest::addColumn<bool>("used");
        QTest::newRow("used from Empresas") << true;
        QTest::newRow("loaded as the window opens") << false;
    }
    void longValuesShowTheirStart() {
        QFETCH(bool, used);
        const CompanyTexts company = {
            "Sociedade de Construções do Barlavento Algarvio, Lda",
            "Avenida Infante Dom Henrique, Edifício Atlântico, 3.º andar, 8500-309 Portimão",
            "501234560", "Conservatória do Registo Comercial de Portimão sob o n.º 501234560"};
        if (used) {
            settings::saveCompany(company);
        } else {
            // The saved fields must be in the store before the header window is opened, because it
            // loads them as it opens.
            settings::writeCompanyFields(company);
        }
        auto header = openHeader();
        if (used) {
            inCompaniesWindow(*header, [&](QWidget& w) {
                selectRow(w, company[0]);
                QTest::mouseClick(child(w, "ButtonUsar"), Qt::LeftButton);
            });
        }
        QCOMPARE(fieldsOf(*header), asList(company));
        // The taxpayer number is left out: its nine digits are not a value longer than the field.
        for (const char* name : {"EditEmpresa", "EditSede", "EditMatr"}) {
            auto* edit = child<QLineEdit>(*header, name);
            // A precondition more than a result: if the text fitted its field, the start would
            // show whatever the cursor did and the checks below would mean nothing.
            QVERIFY(edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width());
            QCOMPARE(edit->cursorPosition(), 0);
            // Position 0 alone says nothing of what is visible. The cursor's rectangle gives its
            // place on the screen, and a cursor at the first character within the left quarter
            // means the text is scrolled to its start.
            const int cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            QVERIFY2(cursor >= 0 && cursor < edit->width() / 4, name);
        }
    }

    void saveCurrentAddsOrReplaces() {
        saveThree();
        auto header = openHeader();
        CompanyTexts moved = kSol;
        // Only the case of the name differs from the saved one, so this has to replace kSol and
        // not add a fourth company.
        moved[0] = QStringLiteral("SOL NASCENTE, LDA");
        moved[1] = QStringLiteral("Avenida Nova, 1 Faro");
        setFields(*header, moved);
        inCompaniesWindow(*header, [](QWidget& w) {
            // The search hides the company about to be saved. Saving must lift it, or the three
            // rows and the new selection checked next could not be there.
            QTest::keyClicks(child(w, "EditProcurar"), "beira");
            QTest::mouseClick(child(w, "ButtonGuardaratual"), Qt::LeftButton);
            QCOMPARE(listed(w).size(), 3);
            QCOMPARE(child<QTreeView>(w, "ListViewEmpresas")->currentIndex().data().toString(),
                     QStringLiteral("SOL NASCENTE, LDA"));
        });
        // The replacement keeps kSol's place at the front of the stored list, with the new case of
        // the name and the new seat.
        QCOMPARE(saved(), QList<CompanyTexts>({moved, kCondominio, kBeira}));

        setFields(*header, {"Nova, Lda", "", "", ""});
        inCompaniesWindow(*header, [](QWidget& w) {
            QTest::mouseClick(child(w, "ButtonGuardaratual"), Qt::LeftButton);
        });
        // A name not in the list is added, three and one making four, even with the other fields
        // empty.
        QCOMPARE(saved().size(), 4);
    }

    // "Guardar a atual" with the spelling of a listed company's name
    // corrected (its taxpayer number the same) asks first; "Sim" puts it in
    // that company's place, its numbering, log and books with it, and the
    // header window continues the numbering under the new name, as does the
    // next header window opened. "Não" leaves the list and the records.
    void correctedNameKeepsTheNumbering_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("Sim") << int(QMessageBox::Yes);
        QTest::newRow("Não") << int(QMessageBox::No);
    }
    void correctedNameKeepsTheNumbering() {
        QFETCH(int, button);
        const bool yes = button == QMessageBox::Yes;
        saveThree();
        // Gives the old name a last page and an open book, so there is something that has to move
        // with the correction or stay with a refusal.
        settings::writeLastPage(kSol[0], "A C T A S", 120);
        settings::Book book;
        book.company = kSol[0];
        book.name = QStringLiteral("A C T A S");
        book.number = 1;
        book.opened = QDate(2026, 1, 5);
        book.sheetsPlanned = 200;
        settings::openBook(book);
        CompanyTexts respelt = kSol;
        // The hyphen and the missing comma make this more than a change of case, so the match with
        // the saved company can come only from the taxpayer number.
        respelt[0] = QStringLiteral("Sol-Nascente Lda");
        auto header = openHeader();
        setFields(*header, respelt);
        auto* label = child<QLabel>(*header, "LabelUltimaFolha");
        // The numbering is still kept under the old spelling, so the new one shows no last page
        // before it is saved.
        QCOMPARE(label->text(), QString());
        QString question;
        inCompaniesWindow(*header, [&](QWidget& w) {
            // The question comes up on top of the companies window, which is itself held by the
            // driver of the helper, so it needs a driver of its own.
            ModalDriver driver;
            answer(driver, QMessageBox::StandardButton(button), &question);
            QTest::mouseClick(child(w, "ButtonGuardaratual"), Qt::LeftButton);
            QCOMPARE(listed(w).contains(respelt[0]), yes);
            QCOMPARE(listed(w).contains(kSol[0]), !yes);
        });
        QCOMPARE(question, QString::fromUtf8("A empresa com o Nº Cont. 501234560 está na lista "
                                             "como «Sol Nascente, Lda». Guardar «Sol-Nascente "
                                             "Lda» no seu lugar? Os livros, a numeração e o "
                                             "histórico de «Sol Nascente, Lda» passam a ser de "
                                             "«Sol-Nascente Lda»."));
        // After a refusal the company, its last page and the header's empty line are all as
        // before; the rest of the test is about "Sim" and does not apply.
        if (!yes) {
            QCOMPARE(saved(), QList<CompanyTexts>({kSol, kCondominio, kBeira}));
            QCOMPARE(settings::readLastPage(kSol[0], "A C T A S"), 120);
            QCOMPARE(label->text(), QString());
            return;
        }
        QCOMPARE(saved(), QList<CompanyTexts>({respelt, kCondominio, kBeira}));
        // The line shows the page without the fields being typed again: the header window looks
        // the numbering up anew once "Empresas" has closed.
        QCOMPARE(label->text(), QString::fromUtf8("Última folha impressa: 120"));
        child<QAction>(*header, "ItemContinuarnumeracao")->trigger();
        QCOMPARE(child<widgets::SpinEdit>(*header, "SpinEditPage")->text(), QStringLiteral("121"));
        // The record has moved and was not copied; were it left under the old name too, both
        // spellings would claim the same numbering.
        QVERIFY(!settings::readLastPage(kSol[0], "A C T A S"));
        QCOMPARE(settings::readBooks(respelt[0]).size(), 1);
        // The first window is destroyed before the next one opens, so the page shown below can
        // come only from the store and not from anything the first still held.
        header.reset();
        auto next = openHeader();
        setFields(*next, respelt);
        QCOMPARE(child<QLabel>(*next, "LabelUltimaFolha")->text(),
                 QString::fromUtf8("Última folha impressa: 120"));
    }

    // A store that held two spellings of one taxpayer's name as two
    // companies: at the start they are one, under the spelling of the
    // higher record, each book's higher record kept and both logs, and the
    // user is told which, once.
    void mergedSpellingsAreToldAtTheStart() {
        const QString key = QString::fromLatin1(settings::kEmpresasKey);
        // Entries 0, 2 and 3 have the same taxpayer number, one of them with a prefix and blanks;
        // entry 1 is another company and must come through untouched. They are written value by
        // value, to build a list that holds one taxpayer under several names.
        const QList<QList<QByteArray>> entries = {
            {"Sol Nascente Lda", "Faro", "501234560", ""},
            {"Beira Mar, SA", "Aveiro", "123456780", ""},
            {"Sol Nascente, Lda", "", "PT 501 234 560", "Faro 1234"},
            {"SOL NASCENTE - LDA", "Faro", "501234560", ""}};
        for (int i = 0; i < entries.size(); ++i) {
            int f = 0;
            for (const char* name : {"Empresa", "Sede", "Cont", "Matr"}) {
                store_->putString(key, name + QString::number(i), entries[i][f++]);
            }
        }
        // The number of entries, which has to agree with the four written above.
        store_->putInteger(key, "Numero", 4);
        settings::writeLastPage("Sol Nascente Lda", "A C T A S", 40);
        // 52 is higher than 40, so this spelling is the one kept and its page stands for the book.
        // The third record exists under one spelling only and must survive the merge as well.
        settings::writeLastPage("Sol Nascente, Lda", "A C T A S", 52);
        settings::writeLastPage("Sol Nascente, Lda", "L I V R O", 3);
        {
            // The inner scope ends this driver before the second one is made, so the boxes of the
            // two starts are not counted together.
            ModalDriver driver;
            header::tellMergedSpellings();
            QCOMPARE(driver.texts(),
                     QStringList(QString::fromUtf8(
                         "Cada empresa passou a ser conhecida pelo seu Nº Cont.: as grafias do "
                         "nome de uma mesma empresa foram reunidas numa só, com a última folha "
                         "mais alta de cada livro e o histórico de todas.\n«Sol Nascente, Lda», "
                         "que reúne «Sol Nascente Lda», «SOL NASCENTE - LDA»")));
        }
        // The kept entry stays behind Beira and keeps its own number and registry. Its seat was
        // empty and is filled with "Faro" from the other spellings.
        QCOMPARE(saved(), QList<CompanyTexts>(
                              {{"Beira Mar, SA", "Aveiro", "123456780", ""},
                               {"Sol Nascente, Lda", "Faro", "PT 501 234 560", "Faro 1234"}}));
        QCOMPARE(settings::readLastPage("Sol Nascente, Lda", "A C T A S"), 52);
        QCOMPARE(settings::readLastPage("Sol Nascente, Lda", "L I V R O"), 3);
        QVERIFY(!settings::readLastPage("Sol Nascente Lda", "A C T A S"));
        ModalDriver driver;
        header::tellMergedSpellings();
        // The first call took the merges out of the register, so a second start finds none and
        // shows no box.
        QCOMPARE(driver.texts(), QStringList());
    }

    void nameNeededToSave() {
        // Two blanks count as no name; the other fields are filled, so the name alone can be what
        // stops the saving.
        header::TEmpresasWnd w(CompanyTexts{"  ", "Faro", "501234560", ""});
        w.show();
        ModalDriver driver;
        QTest::mouseClick(child(w, "ButtonGuardaratual"), Qt::LeftButton);
        QCOMPARE(driver.texts(),
                 QStringList(QString::fromUtf8("A empresa atual não tem nome: escreva-o no campo "
                                               "\"Empresa\" do Cabeçalho antes de a guardar.")));
        QCOMPARE(saved(), QList<CompanyTexts>{});
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("Não") << int(QMessageBox::No)
                             << QStringList{"Beira\\Mar, SA", "Condomínio Rua A, 5",
                                            "Sol Nascente, Lda"};
        QTest::newRow("Sim") << int(QMessageBox::Yes)
                             << QStringList{"Beira\\Mar, SA", "Sol Nascente, Lda"};
    }
    void deleteAsksFirst() {
        QFETCH(int, button);
        QFETCH(QStringList, left);
        saveThree();
        header::TEmpresasWnd w(CompanyTexts{});
        w.show();
        selectRow(w, QString::fromUtf8("Condomínio Rua A, 5"));
        ModalDriver driver;
        QString question;
        // The question is queued before the click because "Apagar" waits for the answer. With
        // "Não" both the list and the store must still hold three companies, with "Sim" two.
        answer(driver, QMessageBox::StandardButton(button), &question);
        QTest::mouseClick(child(w, "ButtonApagar"), Qt::LeftButton);
        QCOMPARE(question, QString::fromUtf8("Apagar a empresa \"Condomínio Rua A, 5\" da lista?"));
        QCOMPARE(listed(w), left);
        QCOMPARE(saved().size(), left.size());
    }

    // A damaged list is told as the store tells it, and the window opens
    // with the companies read before.
    void damagedListIsTold() {
        saveThree();
        // Entry 1 gets a number where a text belongs. Reading stops there, so entry 0 is listed,
        // and entry 2 is not, although it is sound.
        store_->putInteger(QString::fromLatin1(settings::kEmpresasKey), "Empresa1", 7);
        // Made before the window because the list is read in the constructor, and that is when the
        // box comes up.
        ModalDriver driver;
        header::TEmpresasWnd w(CompanyTexts{});
        QCOMPARE(driver.texts(), QStringList("Invalid data type for 'Empresa1'"));
        QCOMPARE(listed(w), QStringList{"Sol Nascente, Lda"});
    }

    // A damaged record of the numbering is told once as the window opens,
    // and the window works without it.
    void damagedNumberingIsTold() {
        settings::writeLastPage("Sol Nascente, Lda", "A C T A S", 120);
        // Replaces the page number with a text of the same digits: the type stored is what is
        // wrong, not the value.
        store_->putString(QString::fromLatin1(settings::kNumeracaoKey), "Folha0", "120");
        ModalDriver driver;
        auto header = openHeader();
        QCOMPARE(driver.texts(), QStringList("Invalid data type for 'Folha0'"));
        QTest::keyClicks(child(*header, "EditEmpresa"), "Sol Nascente, Lda");
        // The line stays empty for the very company that had page 120, since the damaged record
        // cannot be used; typing does not bring up a second box.
        QCOMPARE(child<QLabel>(*header, "LabelUltimaFolha")->text(), QString());
    }

    // The last page of the company's book shows when both match, and
    // "Continuar numeração" starts the numbering after it.
    void continueNumbering() {
        settings::writeLastPage("Sol Nascente, Lda", "A C T A S", 120);
        auto header = openHeader();
        auto* label = child<QLabel>(*header, "LabelUltimaFolha");
        QCOMPARE(label->text(), QString());
        // Typed in small letters although recorded with capitals, so the line also shows that the
        // case of the name does not matter.
        QTest::keyClicks(child(*header, "EditEmpresa"), "sol nascente, lda");
        QCOMPARE(label->text(), QString::fromUtf8("Última folha impressa: 120"));
        const QString cut = frame::test::captionCutShort(*label);  // the page shows whole
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // A clear gap above the red note, which stays where it was.
        const QRect note = child<QLabel>(*header, "LabelNotaPapel")->geometry();
        QCOMPARE(note.top(), 238);
        QVERIFY2(note.top() - label->geometry().bottom() > 3,
                 qPrintable(QString::number(note.top() - label->geometry().bottom())));
        auto* book = child<widgets::ComboBox>(*header, "ComboBoxLivro");
        // Another book of the same company. It has no pages recorded, so the line must empty even
        // though the name still matches.
        book->setCurrentIndex(2);
        QCOMPARE(label->text(), QString());

        ModalDriver driver;
        child<QAction>(*header, "ItemContinuarnumeracao")->trigger();
        QCOMPARE(driver.texts(),
                 QStringList(QString::fromUtf8(
                     "Não há folhas impressas registadas para esta empresa e este livro.")));
        // The refused command must leave the numbering off, or the next run would number its
        // sheets from an unrelated page.
        QVERIFY(!child<QCheckBox>(*header, "CheckBoxPage")->isChecked());

        book->setCurrentIndex(0);
        child<QAction>(*header, "ItemContinuarnumeracao")->trigger();
        // One more than the recorded 120. The command also turns page numbers on, which enables
        // the field.
        QCOMPARE(child<widgets::SpinEdit>(*header, "SpinEditPage")->text(), QStringLiteral("121"));
        QVERIFY(child<QCheckBox>(*header, "CheckBoxPage")->isChecked());
        QVERIFY(child<widgets::SpinEdit>(*header, "SpinEditPage")->isEnabled());

        // A record too high to be continued. The texts are counted from the start of the driver,
        // so two means one new box, and the field keeps the 121 from before.
        settings::writeLastPage("Sol Nascente, Lda", "A C T A S", 9999999);
        child<QAction>(*header, "ItemContinuarnumeracao")->trigger();
        QCOMPARE(driver.texts().size(), 2);
        QCOMPARE(child<widgets::SpinEdit>(*header, "SpinEditPage")->text(), QStringLiteral("121"));
    }

    // What a run records: a whole run its last page; one that ended early the
    // page the user says came out last, or, unanswered, the highest one that
    // may have come out (the last one the spooler took, or the one after it
    // that it never answered for); one that cannot have printed anything,
    // nothing. The question proposes what is recorded unanswered. A store
    // that refuses the record is told after the run's own news, and the line
    // shows the record as pending.
    void runRecordsItsLastPage_data() {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("failingTextOut");
        QTest::addColumn<int>("cancelAfter");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("unconfirmedSheet");
        QTest::addColumn<int>("answer");        // -1: "Não sei"
        QTest::addColumn<QStringList>("told");  // how each box begins
        QTest::addColumn<QString>("recorded");
        const QString asked = QString::fromUtf8(
            "Foi enviada 1 de 5 folhas. O serviço de impressão recebeu a folha 10.");
        const QString askedAfterTwo = QString::fromUtf8(
            "Foram enviadas 2 de 5 folhas. O serviço de impressão recebeu as folhas 10 a 11.");
        const QString pending = QString::fromUtf8(
            "Failed to set data for 'Numero'. A numeração desta impressão ainda não ficou");
        // The runs start at page 10 and have five sheets, so a whole one ends at 10 + 5 - 1 = 14.
        // Nothing is asked and no box comes up.
        QTest::newRow("whole run")
            << true << "Sol, Lda" << 0 << 0 << false << 0 << -1 << QStringList() << "14";
        QTest::newRow("page numbers off")
            << false << "Sol, Lda" << 0 << 0 << false << 0 << -1 << QStringList() << "none";
        QTest::newRow("no company name")
            << true << "  " << 0 << 0 << false << 0 << -1 << QStringList() << "none";
        // The sixth text drawn falls on the second sheet. By then the first sheet, page 10, has
        // been sent, and that is the page recorded when the question is left unanswered.
        QTest::newRow("failure on the second sheet, not answered")
            << true << "Sol, Lda" << 4 + 2 << 0 << false << 0 << -1
            << QStringList{"Drawing failed. " + asked} << "10";
        // The failure comes before any sheet is finished, so no page can have come out: there is
        // no question to answer and nothing to record.
        QTest::newRow("failure on the first sheet")
            << true << "Sol, Lda" << 2 << 0 << false << 0 << -1 << QStringList{"Drawing failed."}
            << "none";
        QTest::newRow("cancelled after two, the second spoiled")
            << true << "Sol, Lda" << 0 << 2 << false << 0 << 10 << QStringList{askedAfterTwo}
            << "10";
        // Pages 10 and 11 were sent. An answer of 9, one below the first page, is how the user
        // says that none came out well, and so no record is made.
        QTest::newRow("cancelled after two, none good")
            << true << "Sol, Lda" << 0 << 2 << false << 0 << 9 << QStringList{askedAfterTwo}
            << "none";
        // Without page numbers there is no page to ask about: the box tells how many sheets were
        // sent, and the record stays empty.
        QTest::newRow("unnumbered failure")
            << false << "Sol, Lda" << 4 + 2 << 0 << false << 0 << -1
            << QStringList{"Drawing failed. Foi enviada 1 de 5 folhas."} << "none";
        QTest::newRow("store refuses, failure")
            << true << "Sol, Lda" << 4 + 2 << 0 << true << 0 << -1
            << QStringList{"Drawing failed. " + asked, pending} << "none";
        // The user does answer 11, but the store refuses to keep it, so nothing can be read back
        // and a second box tells that it is pending.
        QTest::newRow("store refuses, cancelled") << true << "Sol, Lda" << 0 << 2 << true << 0 << 11
                                                  << QStringList{askedAfterTwo, pending} << "none";
        const QString unsure = QString::fromUtf8(
            "Unable to finish request. Foram enviadas 2 ou 3 de 5 folhas. O serviço de impressão "
            "recebeu as folhas 10 a 11. A folha 12 pode ter saído");
        // The spooler took pages 10 and 11 and did not answer for the third sheet. Page 12 may be
        // on paper, so it is recorded; stopping at 11 could give the same number to two sheets.
        QTest::newRow("third sheet unconfirmed, not answered")
            << true << "Sol, Lda" << 0 << 0 << false << 3 << -1 << QStringList{unsure} << "12";
        QTest::newRow("third sheet unconfirmed, answered lower")
            << true << "Sol, Lda" << 0 << 0 << false << 3 << 11 << QStringList{unsure} << "11";
        // No sheet was confirmed, but page 10 may have come out. The count reads "0 ou 1", and the
        // record takes the higher of the two.
        QTest::newRow("first sheet unconfirmed, not answered")
            << true << "Sol, Lda" << 0 << 0 << false << 1 << -1
            << QStringList{QString::fromUtf8("Unable to finish request. Foram enviadas 0 ou 1 de 5 "
                                             "folhas. A folha 10 pode ter saído")}
            << "10";
    }
    void runRecordsItsLastPage() {
        QFETCH(bool, numbered);
        QFETCH(QString, company);
        QFETCH(int, failingTextOut);
        QFETCH(int, cancelAfter);
        QFETCH(bool, refused);
        QFETCH(int, unconfirmedSheet);
        QFETCH(int, answer);
        QFETCH(QStringList, told);
        QFETCH(QString, recorded);
        // Filled in once the header window exists. The recording device is set up before that, and
        // its callback needs the pointer only when a run is printing.
        header::TCabecalhoWnd* window = nullptr;
        int pages = 0;
        printing::test::recordOnThePrinter(
            {.failingTextOut = failingTextOut,
             .onEndPage =
                 [&] {
                     // Counts the sheets as they end. The count is already 1 at the first
                     // comparison, so a cancelAfter of 0 never matches and the run is not
                     // cancelled.
                     if (++pages == cancelAfter) {
                         child<QPushButton>(*child<widgets::ProgressWindow>(*window, QString()),
                                            "ButtonCancelar")
                             ->click();
                     }
                 },
             .unconfirmedSheet = unconfirmedSheet});
        auto header = openHeader();
        window = header.get();
        setFields(*header, {company, "Faro", "501234560", ""});
        child<QCheckBox>(*header, "CheckBoxPage")->setChecked(numbered);
        child<widgets::SpinEdit>(*header, "SpinEditPage")->setText("10");
        child<widgets::SpinEdit>(*header, "SpinEditNumero")->setText("5");
        if (refused) {
            // Another company's page is recorded while writes still go through; from the next line
            // on the store refuses those of "Numero", and the run's own record fails.
            settings::writeLastPage("Outra, Lda", "A C T A S", 1);
            store_->refuseWritesOf("Numero");
        }
        ModalDriver driver;
        // An answer of -1 queues nothing, so the question is closed by the driver itself, which
        // stands for a user who does not know.
        if (answer >= 0) {
            driver.expect([&](QWidget* dialog) {
                auto* question = qobject_cast<QInputDialog*>(dialog);
                QVERIFY(question != nullptr);
                // Added by hand, because a window taken by a handler of the test is not noted by
                // the driver, and its words are compared with those expected below.
                driver.boxes << ModalDriver::describe(question);
                question->setIntValue(answer);
                question->accept();
            });
        }
        child<QPushButton>(*header, "ButtonImprimir")->click();
        const QStringList texts = driver.texts();
        // The counts are compared first, so that a missing box fails here and the loop does not
        // read past the end of the texts.
        QCOMPARE(texts.size(), told.size());
        for (int i = 0; i < told.size(); ++i) {
            QVERIFY2(texts[i].startsWith(told[i]), qPrintable(texts[i]));
        }
        const std::optional<int> page = settings::readLastPage(company, "A C T A S");
        QCOMPARE(page ? QString::number(*page) : QStringLiteral("none"), recorded);
        const QString line = child<QLabel>(*header, "LabelUltimaFolha")->text();
        // A refused record shows on the line as pending although the store has none; otherwise the
        // line must agree with the store, and be empty when it holds no page.
        if (refused) {
            QVERIFY2(line.endsWith(QStringLiteral("(por registar)")), qPrintable(line));
        } else {
            QCOMPARE(line,
                     page ? QString::fromUtf8("Última folha impressa: ") + recorded : QString());
        }
    }

    // A store file that could not be read at opening is told of once; a
    // numbered run still tries to record, and tells that the record waits,
    // leaving the file as it was.
    void unreadableStoreIsLeftAlone() {
        printing::test::recordOnThePrinter();
        QFile file(store_->storePath());
        // The folder may not exist yet, and opening a file for writing does not create it.
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of one letter are no store the program could read, and any write to the file
        // would be easy to see in the comparison at the end.
        file.write(QByteArray(4096, 'x'));
        file.close();
        ModalDriver driver;
        auto header = openHeader();
        QCOMPARE(driver.texts().size(), 1);
        setFields(*header, kSol);
        child<QCheckBox>(*header, "CheckBoxPage")->setChecked(true);
        child<QPushButton>(*header, "ButtonImprimir")->click();
        // The count includes the box from opening, so the run has added just one: the unreadable
        // file is not reported a second time in its own words.
        QCOMPARE(driver.texts().size(), 2);
        QVERIFY2(driver.texts().last().contains(QString::fromUtf8("ainda não ficou registada")),
                 qPrintable(driver.texts().last()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(4096, 'x'));
    }

    // Sheets printed from the preview count as a run; a PDF file prints none.
    void previewPrintRecordsFileDoesNot() {
        printing::test::recordOnThePrinter();
        auto header = openHeader();
        setFields(*header, kSol);
        child<QCheckBox>(*header, "CheckBoxPage")->setChecked(true);
        child<widgets::SpinEdit>(*header, "SpinEditPage")->setText("10");
        child<widgets::SpinEdit>(*header, "SpinEditNumero")->setText("3");
        ModalDriver driver;
        driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        child<QAction>(*header, "ItemPrevisualizar")->trigger();
        QCOMPARE(driver.pending(), 0);
        // Three sheets from page 10 end at 12, recorded just as for a run started from the header
        // window.
        QCOMPARE(settings::readLastPage(kSol[0], "A C T A S"), std::optional<int>(12));

        QTemporaryDir dir;
        // A different first page, so that a PDF wrongly counted as a run would put 22 in place of
        // the 12 checked below.
        child<widgets::SpinEdit>(*header, "SpinEditPage")->setText("20");
        driver.expect(sheets::test::saveAt(dir.filePath("run.pdf")));
        child<QAction>(*header, "ItemGuardaremPDF")->trigger();
        QCOMPARE(driver.pending(), 0);
        QVERIFY(QFile::exists(dir.filePath("run.pdf")));
        QCOMPARE(settings::readLastPage(kSol[0], "A C T A S"), std::optional<int>(12));
        QVERIFY(driver.boxes.isEmpty());
    }

    // Unused, nothing of it is stored: the header window saves and prints
    // as before.
    void nothingStoredWhenUnused() {
        printing::test::recordOnThePrinter();
        auto header = openHeader();
        setFields(*header, kSol);
        child<QAction>(*header, "ItemGuardaractuais")->trigger();
        // Page numbers are not turned on here, so the run is printed without a record of its last
        // page.
        child<QPushButton>(*header, "ButtonImprimir")->click();
        const QString dump = store_->dump();
        // The dump is the whole store as text. Neither the key of the companies nor that of the
        // numbering may appear, although the header fields were saved and a run was printed.
        QVERIFY2(!dump.contains("Empresas") && !dump.contains("Numeracao"), qPrintable(dump));
        QCOMPARE(child<QLabel>(*header, "LabelUltimaFolha")->text(), QString());
    }
};

// Makes the main function with its application object and runs the slots. The include after it
// brings in the code moc generates for the class, which must follow the class because it is
// declared in this source file.
QTEST_MAIN(CompaniesWindowTest)
#include "CompaniesWindowTest.moc"
