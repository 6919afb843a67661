/*
 * Drives the header window as a user does, by typing, clicking, pasting and choosing menu items,
 * and checks what it shows and what it leaves in the settings store. The store is new for each
 * test and outlives the windows opened in it, so a second window in the same test shows what was
 * really saved. Whatever a window is to load must be in the store before it opens, and a
 * ModalDriver that is to catch messages from the load must exist by then too. Helper functions
 * turn the fields and the remaining controls into lists of texts, so that whole states can be
 * compared at once.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/FormChecks.h"
#include "frame/tests/support/FormShape.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "printing/FontSize.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/RecordingDevice.h"
#include "settings/Registry.h"
#include "settings/SavedSettings.h"
#include "settings/tests/StoreFixture.h"
#include "widgets/Bevel.h"
#include "widgets/ComboBox.h"
#include "widgets/FontDialog.h"
#include "widgets/SpinEdit.h"

using frame::test::child;
using frame::test::formShape;
using frame::test::formShapeOf;
using frame::test::menuItemsOf;
using frame::test::ModalDriver;
using frame::test::trigger;
using frame::test::typeKeys;
using settings::test::StoreFixture;

namespace {

// Creates the window as the main menu does (its load included), shows it
// and makes it active.
std::unique_ptr<header::TCabecalhoWnd> openWindow() {
    // The caller owns the window, and letting go of the pointer destroys it. Tests that send keys
    // or rely on focus also wait until the window is active, because activation may come later
    // than this call.
    auto window = std::make_unique<header::TCabecalhoWnd>();
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

// The order counts: fieldsOf and setFields go by position, so the lists in the tests give company,
// seat, taxpayer number and registration in this order.
const QStringList kEdits = {"EditEmpresa", "EditSede", "EditCont", "EditMatr"};

QStringList fieldsOf(const QWidget& w) {
    QStringList texts;
    for (const QString& name : kEdits) {
        texts << child<QLineEdit>(w, name)->text();
    }
    return texts;
}

// The list needs a text for each name in kEdits, as its length is not checked. Use an empty string
// for a field that is to be empty.
void setFields(const QWidget& w, const QStringList& texts) {
    for (int i = 0; i < kEdits.size(); ++i) {
        child<QLineEdit>(w, kEdits[i])->setText(texts[i]);
    }
}

// What a window shows of everything but the company fields.
QStringList stateOf(const QWidget& w) {
    // The order of the list returned here is the order of kStartingState; a control added to one
    // must be added to the other at the same place.
    auto* book = child<widgets::ComboBox>(w, "ComboBoxLivro");
    auto* livro = child<QCheckBox>(w, "CheckBoxLivro");
    auto* page = child<QCheckBox>(w, "CheckBoxPage");
    auto* pageNumber = child<widgets::SpinEdit>(w, "SpinEditPage");
    return {book->currentText(),
            QString::number(book->ItemIndex()),
            book->isEnabled() ? "book on" : "book off",
            livro->isChecked() ? "ticked" : "unticked",
            page->isChecked() ? "ticked" : "unticked",
            pageNumber->isEnabled() ? "page on" : "page off",
            pageNumber->text(),
            child<widgets::SpinEdit>(w, "SpinEditNumero")->text()};
}

// The state of a newly opened window: first book name, both switches off with their controls
// disabled, and both numbers at 1.
const QStringList kStartingState = {"A C T A S", "0",        "book off", "unticked",
                                    "unticked",  "page off", "1",        "1"};

}  // namespace

class HeaderWindowTest : public QObject {
    Q_OBJECT
  private:
    // A pointer, so that init can put a new store in place for each test and cleanup can remove it
    // before the next one starts.
    std::unique_ptr<StoreFixture> store_;

  private slots:
    void init() { store_ = std::make_unique<StoreFixture>(); }
    void cleanup() { store_.reset(); }

    void captionsHintsFontsAndRanges() {
        // Made before the window, so that a message shown while it opens would be noted too. The
        // last line of the test checks that none was.
        ModalDriver driver;
        const auto w = openWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(w->windowTitle(), QStringLiteral("Cabeçalho"));
        QVERIFY(!w->windowIcon().isNull());
        QCOMPARE(formShapeOf(*w), formShape(285, 311));
        QCOMPARE(child<QMenuBar>(*w, "MainMenu")->actions().size(), 1);
        auto* menu = child<QMenu>(*w, "MenuFicheiro");
        QCOMPARE(menu->title(), QStringLiteral("Ficheiro"));
        // The outer parentheses are needed: the preprocessor would otherwise take the commas
        // inside the braces as separators between the macro's arguments.
        QCOMPARE(menuItemsOf(*menu),
                 (QStringList{"Ler (originais)", "Guardar (actuais)", "Pré-visualizar",
                              "Guardar em PDF...", "Empresas", "Continuar numeração",
                              "Histórico da numeração...", "LineBreakN1-", "Sair"}));

        // The captions, and what the controls show as the window opens.
        const QList<std::pair<const char*, const char*>> texts = {
            {"LabelEmpresa", "Empresa : "},
            {"LabelSede", "Sede : "},
            {"LabelCont", "Nº Cont. : "},
            {"LabelMatr", "Matr.Cons.Reg.Com. : "},
            {"LabelNumeroPaginas", "Numero de páginas :"},
            {"SpinEditNumero", "1"},
            {"CheckBoxPage", "Página Inicial : "},
            {"SpinEditPage", "1"},
            {"CheckBoxLivro", "Nome do Livro"},
            {"LabelNotaPapel",
             "O tamanho da folha (A4 ou A3) deverá ser definido no painel de controlo da "
             "impressora."},
            {"ButtonFonte", "Fonte"},
            {"ButtonImprimir", "Imprimir"},
        };
        // Labels, buttons, check boxes and edits have no common class with a text() method, so the
        // text is read as a property by its name. A combo box has no such property and is checked
        // separately below.
        for (const auto& [name, text] : texts) {
            QCOMPARE(child(*w, name)->property("text").toString(), QString::fromUtf8(text));
        }
        QCOMPARE(child<QComboBox>(*w, "ComboBoxLivro")->currentText(), QStringLiteral("A C T A S"));

        // Hints on the two buttons only.
        QStringList hinted;
        // Goes through every widget in the window, so a hint added to another control fails the
        // test. Sorting makes the result independent of the order in which the controls were
        // created.
        for (QWidget* control : w->findChildren<QWidget*>()) {
            if (!control->toolTip().isEmpty()) {
                hinted << control->objectName() + ": " + control->toolTip();
            }
        }
        hinted.sort();
        QCOMPARE(hinted, (QStringList{"ButtonFonte: Mudar a fonte actual a ser usada na impressão",
                                      "ButtonImprimir: Imprimir o texto actual"}));

        // The field font on the four edits, the window font elsewhere; the
        // note in red, wrapped in its box.
        for (const QString& name : kEdits) {
            // The font asked for and the font in use are different things: font() keeps the name
            // Times New Roman, while QFontInfo gives the installed family that stands in for it.
            // The 13 pixels are 10 points at 96 dpi, 10 x 96 / 72 = 13.3.
            const QFont font = child<QLineEdit>(*w, name)->font();
            QCOMPARE(font.family(), QStringLiteral("Times New Roman"));
            QCOMPARE(font.pixelSize(), 13);
            QVERIFY(!font.bold() && !font.italic());
            QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Serif"));
        }
        auto* note = child<QLabel>(*w, "LabelNotaPapel");
        QCOMPARE(note->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(note->wordWrap());
        QCOMPARE(note->font(), w->font());
        QCOMPARE(child<widgets::Bevel>(*w, "BevelSeparador")->shape(), widgets::Bevel::BottomLine);

        // The book names, editable; the number ranges.
        auto* book = child<widgets::ComboBox>(*w, "ComboBoxLivro");
        QVERIFY(book->isEditable());
        // The names are compared in list order because other tests select them by index, such as 2
        // for "DIÁRIO E RAZÃO".
        QStringList names;
        for (int i = 0; i < book->count(); ++i) {
            names << book->itemText(i);
        }
        QCOMPARE(names, (QStringList{"A C T A S", "DIÁRIO - RAZÃO - BALANCETE", "DIÁRIO E RAZÃO",
                                     "INVENTÁRIO E BALANÇO"}));
        // These limits are what a typed number is clamped to. The highest page has seven digits,
        // and the highest number of sheets is 999.
        auto* numero = child<widgets::SpinEdit>(*w, "SpinEditNumero");
        auto* page = child<widgets::SpinEdit>(*w, "SpinEditPage");
        QCOMPARE(numero->MinValue(), 1);
        QCOMPARE(numero->MaxValue(), 999);
        QCOMPARE(page->MinValue(), 1);
        QCOMPARE(page->MaxValue(), 9999999);
        QVERIFY(driver.boxes.isEmpty());
    }

    // The taxpayer number's check beside the fields, as the number is typed
    // and as it was saved: a short warning in red, the whole one in its
    // hint. (That it shows whole, clear of the other controls, is checked
    // with every window's form.)
    void nipcCheckShownBesideTheFields_data() {
        QTest::addColumn<QString>("cont");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("hint");
        // The first eight digits, weighted 9 down to 2, add up to 122. That leaves 1 when divided
        // by 11, and as 11 - 1 = 10 is no single digit, the check digit is 0.
        QTest::newRow("valid") << "501234560"
                               << ""
                               << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // The prefix and the spaces do not count as digits. The weighted sum is 147, which leaves
        // 4, and 11 - 4 = 7 is the last digit.
        QTest::newRow("with the country prefix") << "PT 507 312 457"
                                                 << ""
                                                 << "";
        // The same eight digits as in the valid row, whose check digit is 0, so the final 7 is
        // wrong.
        QTest::newRow("check digit")
            << "501234567"
            << "Nº Cont. inválido: o algarismo de controlo não confere."
            << "Aviso: o Nº Cont. 501234567 não é válido (o algarismo de controlo não confere).";
        QTest::newRow("eight digits") << "50123456"
                                      << "Nº Cont. inválido: não tem 9 algarismos."
                                      << "Aviso: o Nº Cont. 50123456 não tem 9 algarismos.";
        // Nine zeros satisfy the check digit, as their sum is 0, so only the rule on the first
        // digit can refuse them.
        QTest::newRow("all zeros")
            << "000000000"
            << "Nº Cont. inválido: nenhum contribuinte tem número começado por 0."
            << "Aviso: o Nº Cont. 000000000 não é válido (nenhum número de contribuinte "
               "português começa por 0).";
        // The check digit is right here as well: 4 x 9 = 36 leaves 3, and 11 - 3 = 8. The number
        // is refused for its first two digits, and the hint quotes it as typed, prefix and spaces
        // included.
        QTest::newRow("two first digits")
            << "PT 400 000 008"
            << "Nº Cont. inválido: nenhum contribuinte tem número começado por 40."
            << "Aviso: o Nº Cont. PT 400 000 008 não é válido (nenhum número de contribuinte "
               "português começa por 40).";
    }
    void nipcCheckShownBesideTheFields() {
        QFETCH(QString, cont);
        QFETCH(QString, warning);
        QFETCH(QString, hint);
        // Saved before the window opens, so the first comparison is about a number that was loaded
        // and never typed.
        settings::writeCompanyFields({"Sol, Lda", "Faro", cont, ""});
        const auto w = openWindow();
        auto* label = child<QLabel>(*w, "LabelAvisoCont");
        QCOMPARE(label->text(), warning);
        QCOMPARE(label->toolTip(), hint);

        auto* edit = child<QLineEdit>(*w, "EditCont");
        // A valid number in between must clear both the label and its hint. Without this step the
        // warning from the load could pass for the one expected from typing.
        frame::test::typeInto(edit, "501234560");
        QCOMPARE(label->text(), QString());
        QCOMPARE(label->toolTip(), QString());
        // Select all and Delete empty the field by keyboard. In the row with an empty number
        // nothing is typed afterwards, so the deletion alone has to leave no warning.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, cont);
        QCOMPARE(edit->text(), cont);
        QCOMPARE(label->text(), warning);
        QCOMPARE(label->toolTip(), hint);

        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    // With both switches on, Tab passes through the book name and the first
    // page as well, each after its switch's place in the order. (The order
    // as the window opens is checked with every window's.)
    void tabReachesWhatTheSwitchesEnable() {
        const auto w = openWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Tab skips disabled controls, so both switches must be on before the chain is walked.
        child<QCheckBox>(*w, "CheckBoxLivro")->setChecked(true);
        child<QCheckBox>(*w, "CheckBoxPage")->setChecked(true);
        child(*w, "ButtonFonte")->setFocus();
        // The walk begins at "Fonte" and ends when it comes round to it again. The first page
        // field stands ahead of its check box in this order, while the book name follows its own.
        QCOMPARE(frame::test::tabChain(),
                 (QStringList{"ButtonFonte", "ButtonImprimir", "EditEmpresa", "EditSede",
                              "EditCont", "EditMatr", "CheckBoxLivro", "ComboBoxLivro",
                              "SpinEditPage", "CheckBoxPage", "SpinEditNumero", "ButtonFonte"}));
    }

    // The very first opening: nothing saved, nothing written.
    void firstOpeningShowsEmptyFieldsAndStoresNothing() {
        ModalDriver driver;
        const auto w = openWindow();
        QCOMPARE(fieldsOf(*w), QStringList(4, QString()));
        QCOMPARE(stateOf(*w), kStartingState);
        QVERIFY(driver.boxes.isEmpty());
        // Reading settings that are not there must not create them, so the store still does not
        // exist after the window has opened.
        QCOMPARE(store_->dump(), QStringLiteral("<no store>"));
    }

    // What is saved comes back at the next opening; everything else starts
    // again from its first state.
    void saveAndReopen_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("filled") << QStringList{"Pastelaria Açoriana, Lda", "Rua da Sé, 12 - Évora",
                                               "501 234 567", "C.R.C. Évora n.º 1234"};
        QTest::newRow("empty") << QStringList(4, QString());
        QTest::newRow("some empty") << QStringList{"Condomínio do Prédio 7", "", "", "n.º 9"};
    }
    void saveAndReopen() {
        QFETCH(QStringList, fields);
        ModalDriver driver;
        {
            const auto w = openWindow();
            // Saving "old" first makes the second save overwrite something. If empty fields were
            // skipped when saving, "old" would come back in the rows that have them.
            setFields(*w, {"old", "old", "old", "old"});
            trigger(*w, "ItemGuardaractuais");
            setFields(*w, fields);
            trigger(*w, "ItemGuardaractuais");
            QCOMPARE(fieldsOf(*w), fields);  // saving leaves the fields as they are
            // Changed after the last save and before closing, so the second window also shows that
            // closing stores none of these.
            child<QCheckBox>(*w, "CheckBoxLivro")->setChecked(true);
            child<QCheckBox>(*w, "CheckBoxPage")->setChecked(true);
            child<QComboBox>(*w, "ComboBoxLivro")->setCurrentIndex(3);
            child<QLineEdit>(*w, "SpinEditPage")->setText("17");
            child<QLineEdit>(*w, "SpinEditNumero")->setText("5");
            trigger(*w, "ItemSair");
            QVERIFY(!w->isVisible());
        }
        const auto again = openWindow();
        QCOMPARE(fieldsOf(*again), fields);
        QCOMPARE(stateOf(*again), kStartingState);
        QVERIFY(driver.boxes.isEmpty());
        // A field left empty is stored as an empty string and not left out. Each name must be in
        // the dump with the number of the string type beside it.
        for (const char* name : {"Empresa", "Sede", "Cont", "Matr"}) {  // empty ones too
            QVERIFY(store_->dump().contains(QStringLiteral("|%1|%2|").arg(name).arg(
                static_cast<quint32>(settings::ValueType::String))));
        }
    }

    // What is pasted into a company field enters as a single-line field
    // takes it: its first line only, and no more than makes the field 4096
    // characters long; what the field shows is what is saved.
    void pasteIntoAField_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        // Only the text before the first line break enters, and the rest is dropped, not joined on
        // with spaces.
        QTest::newRow("first line of several")
            << "" << 0 << QString("Sol, Lda\nRua do Sol\r\nFaro\n") << "Sol, Lda";
        // The cursor stands after "Sol", so the comma goes in there and " Lda" stays behind it.
        QTest::newRow("into the middle") << "Sol Lda" << 3 << QString(",\n2.ª linha") << "Sol, Lda";
        // The first line is empty, so nothing enters, however many line breaks follow. The
        // carriage return in the next row has the same effect.
        QTest::newRow("a million line feeds")
            << "Sol" << 3 << QString(999999, QLatin1Char('\n')) << "Sol";
        QTest::newRow("CR first") << "" << 0 << QString("\rSol") << "";
        // The field already holds 3 characters, which leaves room for 4096 - 3 = 4093. The pasted
        // line is cut to fit and the old text is kept whole behind it.
        QTest::newRow("a 10 MB line is cut") << "Sol" << 0 << QString(10'000'000, QLatin1Char('x'))
                                             << QString(4093, QLatin1Char('x')) + "Sol";
        QTest::newRow("full field takes nothing")
            << QString(4096, QLatin1Char('y')) << 4096 << QString("z")
            << QString(4096, QLatin1Char('y'));
    }
    void pasteIntoAField() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        const auto w = openWindow();
        auto* empresa = child<QLineEdit>(*w, "EditEmpresa");
        empresa->setText(before);
        // Must follow setText, which moves the cursor to the end of the text.
        empresa->setCursorPosition(cursor);
        QApplication::clipboard()->setText(pasted);
        empresa->paste();
        QCOMPARE(empresa->text(), after);
        trigger(*w, "ItemGuardaractuais");
        // Reads the stored value itself and not a second window, so a text that was cut or changed
        // on its way to the store cannot go unnoticed.
        settings::Registry registry;
        QVERIFY(registry.OpenKey(QString::fromLatin1(settings::kCabecalhoKey), false));
        QCOMPARE(registry.ReadString("Empresa"), after);
    }

    // "Ler (originais)" empties the four fields and nothing else; the saved
    // values come back at the next opening.
    void lerOriginaisEmptiesTheFieldsOnly() {
        {
            const auto w = openWindow();
            setFields(*w, {"A", "B", "C", "D"});
            trigger(*w, "ItemGuardaractuais");
            child<QCheckBox>(*w, "CheckBoxLivro")->setChecked(true);
            child<QComboBox>(*w, "ComboBoxLivro")->setCurrentIndex(2);
            child<QLineEdit>(*w, "SpinEditNumero")->setText("3");
            // Both are taken right before the menu item is triggered, after all the changes above,
            // so a difference can only come from "Ler (originais)".
            const QStringList state = stateOf(*w);
            const QString stored = store_->dump();
            trigger(*w, "ItemLeroriginais");
            QCOMPARE(fieldsOf(*w), QStringList(4, QString()));
            QCOMPARE(stateOf(*w), state);
            QCOMPARE(store_->dump(), stored);
            w->close();
        }
        const auto again = openWindow();
        QCOMPARE(fieldsOf(*again), (QStringList{"A", "B", "C", "D"}));
    }

    // A value of another type stops the load: the message is shown, the
    // fields read before it keep their texts, the window opens all the same.
    void valueOfAnotherTypeStopsTheLoad_data() {
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QStringList>("fields");
        // The table follows the load's order: Empresa, Sede, Cont, Matr. With Cont wrong, "E" and
        // "S" are already in their fields, while Matr stays empty although its stored value is
        // good.
        QTest::newRow("Empresa") << "Empresa" << QStringList{"", "", "", ""};
        QTest::newRow("Cont") << "Cont" << QStringList{"E", "S", "", ""};
        QTest::newRow("Matr") << "Matr" << QStringList{"E", "S", "C", ""};
    }
    void valueOfAnotherTypeStopsTheLoad() {
        QFETCH(QString, wrong);
        QFETCH(QStringList, fields);
        const QString key = QString::fromLatin1(settings::kCabecalhoKey);
        const QStringList names = {"Empresa", "Sede", "Cont", "Matr"};
        // Each good value is the first letter of its name, so a text in the wrong field would
        // show. The wrong one is stored as the integer 7.
        for (const QString& name : names) {
            if (name == wrong) {
                store_->putInteger(key, name, 7);
            } else {
                store_->putString(key, name, name.left(1).toLatin1());
            }
        }
        // The load's message comes up while the window is opening, so the driver has to be there
        // first to answer it.
        ModalDriver driver;
        const auto w = openWindow();
        QCOMPARE(driver.texts(), QStringList("Invalid data type for '" + wrong + "'"));
        QVERIFY(w->isVisible());
        QCOMPARE(fieldsOf(*w), fields);
        QCOMPARE(stateOf(*w), kStartingState);
    }

    // A save that fails writes nothing: the store keeps the earlier values.
    void failedSaveKeepsTheStore() {
        const auto w = openWindow();
        setFields(*w, {"A", "B", "C", "D"});
        trigger(*w, "ItemGuardaractuais");
        // Matr is the last of the four names. Empresa, Sede and Cont could be written before the
        // failure, so an unchanged store shows that the save takes effect as a whole or not at
        // all.
        store_->refuseWritesOf(QStringLiteral("Matr"));
        // Taken after the refusal is set up, so that only the failed save could account for a
        // difference.
        const QString before = store_->dump();
        setFields(*w, {"1", "2", "3", "4"});
        ModalDriver driver;
        trigger(*w, "ItemGuardaractuais");
        QCOMPARE(driver.texts(), QStringList("Failed to set data for 'Matr'"));
        QCOMPARE(store_->dump(), before);
        QVERIFY(w->isVisible());
        // The new texts stay in the fields, so the user can try the save again without retyping
        // them.
        QCOMPARE(fieldsOf(*w), (QStringList{"1", "2", "3", "4"}));
    }

    // Each switch enables its control by mouse or keyboard; switching off
    // keeps the chosen name and number.
    void switchesEnableTheirControls() {
        // Each control is switched on one way and off or on again another, with its value set in
        // between. Disabling must not reset it: the book keeps index 2 and the page keeps 250.
        const auto w = openWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* livro = child<QCheckBox>(*w, "CheckBoxLivro");
        auto* book = child<widgets::ComboBox>(*w, "ComboBoxLivro");
        QTest::mouseClick(livro, Qt::LeftButton);
        QVERIFY(book->isEnabled());
        book->setCurrentIndex(book->findText(QStringLiteral("DIÁRIO E RAZÃO")));
        QTest::mouseClick(livro, Qt::LeftButton);
        QVERIFY(!book->isEnabled());
        QCOMPARE(book->currentText(), QStringLiteral("DIÁRIO E RAZÃO"));
        livro->setFocus();
        // Space toggles the focused check box, so this turns on what the last click turned off.
        QTest::keyClick(livro, Qt::Key_Space);
        QVERIFY(book->isEnabled());
        QCOMPARE(book->ItemIndex(), 2);

        auto* pageBox = child<QCheckBox>(*w, "CheckBoxPage");
        auto* page = child<widgets::SpinEdit>(*w, "SpinEditPage");
        pageBox->setFocus();
        QTest::keyClick(pageBox, Qt::Key_Space);
        QVERIFY(page->isEnabled());
        page->setText(QStringLiteral("250"));
        QTest::mouseClick(pageBox, Qt::LeftButton);
        QVERIFY(!page->isEnabled());
        QCOMPARE(page->text(), QStringLiteral("250"));
    }

    // The book name is picked from the list or typed; a typed name that is
    // not in the list leaves no item selected, and is never added to it.
    void typedBookName() {
        const auto w = openWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        child<QCheckBox>(*w, "CheckBoxLivro")->setChecked(true);
        auto* book = child<widgets::ComboBox>(*w, "ComboBoxLivro");
        book->setFocus();
        book->lineEdit()->selectAll();
        // Typing the whole of a listed name selects that item, just as picking it would. The three
        // characters typed next make it a different name, and the index falls back to -1.
        typeKeys(book->lineEdit(), QStringLiteral("DIÁRIO E RAZÃO"));
        QCOMPARE(book->ItemIndex(), 2);
        QTest::keyClicks(book->lineEdit(), QStringLiteral(" II"));
        QCOMPARE(book->currentText(), QStringLiteral("DIÁRIO E RAZÃO II"));
        QCOMPARE(book->ItemIndex(), -1);
        QCOMPARE(book->selectedItem(), QString());
        // An editable Qt combo box adds the typed text to its list on Return by default. The count
        // of 4 shows that this one does not.
        QTest::keyClick(book->lineEdit(), Qt::Key_Return);
        QCOMPARE(book->count(), 4);
        QCOMPARE(book->ItemIndex(), -1);
        book->setCurrentIndex(0);
        QCOMPARE(book->currentText(), QStringLiteral("A C T A S"));
    }

    // Typing into the number of sheets as a user does.
    void numberOfSheetsAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The two limits are applied when the field is left, but a letter is stopped as it is
        // typed. "2x" therefore becomes 2 and not the lowest value.
        QTest::newRow("above the range") << "1500"
                                         << "999";
        QTest::newRow("zero") << "0"
                              << "1";
        QTest::newRow("a letter is refused") << "2x"
                                             << "2";
    }
    void numberOfSheetsAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const auto w = openWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* numero = child<widgets::SpinEdit>(*w, "SpinEditNumero");
        numero->setFocus();
        // With the old number selected, the first key replaces it; otherwise the typed digits
        // would join the 1 that is already there.
        numero->selectAll();
        QTest::keyClicks(numero, typed);
        // Tab moves the focus away, which is what makes the field bring its number into range.
        QTest::keyClick(numero, Qt::Key_Tab);
        QCOMPARE(numero->text(), shown);
    }

    // A character the store cannot hold becomes "?" as it enters a field,
    // typed or pasted.
    void fieldsHoldWhatIsStored() {
        const auto w = openWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* empresa = child<QLineEdit>(*w, "EditEmpresa");
        empresa->setFocus();
        // The accented letters and the euro sign can be stored, but the check mark cannot.
        typeKeys(empresa, QStringLiteral("Ação € ✓"));
        QCOMPARE(empresa->text(), QStringLiteral("Ação € ?"));
        // Pasted at the cursor, right behind the "?" from the typing, which is why two stand
        // together in the result. The emoji takes two UTF-16 units but must give a single "?".
        QApplication::clipboard()->setText(QStringLiteral("Łódź 😀 Ç"));
        QTest::keyClick(empresa, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(empresa->text(), QStringLiteral("Ação € ??ód? ? Ç"));
        trigger(*w, "ItemGuardaractuais");
        trigger(*w, "ItemSair");
        // The reopened window shows the same text, so nothing more is lost between the field and
        // the store.
        const auto again = openWindow();
        QCOMPARE(child<QLineEdit>(*again, "EditEmpresa")->text(),
                 QStringLiteral("Ação € ??ód? ? Ç"));
    }

    // One font for the four fields, never stored; the dialog needs a printer.
    void fonteSetsTheFourFields() {
        // Gives the program a printer, without which the font dialog would not open.
        printing::test::recordOnThePrinter();
        {
            const auto w = openWindow();
            ModalDriver driver;
            QString startFamily;
            int startSize = 0;
            // Notes the font the dialog starts with before changing it. The values are compared
            // after the click has returned, when the dialog is gone.
            driver.expect([&](QWidget* dialogWindow) {
                auto* dialog = qobject_cast<widgets::FontDialog*>(dialogWindow);
                QVERIFY(dialog != nullptr);
                startFamily = dialog->currentFont().family();
                startSize = dialog->currentFont().pointSize();
                QFont font(QStringLiteral("Liberation Sans"));
                font.setPointSize(14);
                font.setBold(true);
                font.setUnderline(true);
                frame::test::setFontAndColour(dialog, font, QStringLiteral("Vermelho"));
                dialog->accept();
            });
            child<QPushButton>(*w, "ButtonFonte")->click();
            QCOMPARE(driver.pending(), 0);
            QVERIFY(driver.boxes.isEmpty());
            // The dialog shows the installed family that stands in for Times New Roman, at the 10
            // points the fields start with.
            QCOMPARE(startFamily, QStringLiteral("Liberation Serif"));
            QCOMPARE(startSize, 10);
            for (const QString& name : kEdits) {
                auto* edit = child<QLineEdit>(*w, name);
                QCOMPARE(edit->font().family(), QStringLiteral("Liberation Sans"));
                // 14 points at 96 dpi are 14 x 96 / 72 = 18.7, rounded to 19 pixels.
                QCOMPARE(edit->font().pixelSize(), 19);
                QVERIFY(edit->font().bold() && edit->font().underline());
                QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::red));
            }
        }
        // The first window is gone by now, and the new one starts from the field font again.
        // Neither the dialog nor closing the window has created a store.
        const auto again = openWindow();
        for (const QString& name : kEdits) {
            auto* edit = child<QLineEdit>(*again, name);
            QCOMPARE(edit->font().family(), QStringLiteral("Times New Roman"));
            QCOMPARE(edit->font().pixelSize(), 13);
            QVERIFY(!edit->font().bold());
        }
        QCOMPARE(store_->dump(), QStringLiteral("<no store>"));
    }

    void fonteWithoutAPrinter() {
        // Makes selecting the printer fail with the text for a missing default printer. The
        // message box shows that text with a full stop added.
        printing::test::recordOnThePrinter(
            {.selectFailure = QString(printing::texts::kNoDefaultPrinter)});
        const auto w = openWindow();
        const QFont before = child<QLineEdit>(*w, "EditEmpresa")->font();
        ModalDriver driver;
        child<QPushButton>(*w, "ButtonFonte")->click();
        QCOMPARE(driver.texts(),
                 QStringList(QString(printing::texts::kNoDefaultPrinter) + QLatin1Char('.')));
        // The failure comes before any font dialog is made, so the window has no such child and
        // the field's font is unchanged.
        QVERIFY(w->findChild<QFontDialog*>() == nullptr);
        QCOMPARE(child<QLineEdit>(*w, "EditEmpresa")->font(), before);
        QVERIFY(w->isVisible());
    }

    void sairAndTheCloseBoxClose() {
        // A new window for each way of closing, first by the menu item and then by close(), as the
        // title bar's button does.
        for (bool sair : {true, false}) {
            const auto w = openWindow();
            if (sair) {
                trigger(*w, "ItemSair");
            } else {
                w->close();
            }
            QVERIFY(!w->isVisible());
        }
    }
};

QTEST_MAIN(HeaderWindowTest)
#include "HeaderWindowTest.moc"
