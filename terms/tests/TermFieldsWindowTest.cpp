/*
 * Drives the opening and closing term windows as a user would, to check that current model texts
 * load and that "Preencher campos" offers and fills the right values. Each test opens a window
 * over a fresh settings store, puts a text in its box, queues a handler on a ModalDriver and then
 * triggers the menu action. The handler works the dialog while the action is still running, so it
 * has to be queued before the trigger. What it saw goes into local variables, compared afterwards
 * with the text left in the window. Companies and books must be saved before the action runs,
 * since the dialog offers what the store holds.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "settings/Companies.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermFields.h"
#include "terms/TermModels.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"
#include "terms/tests/support/TermWindows.h"
#include "widgets/SpinEdit.h"

using frame::test::child;
using frame::test::ModalDriver;
using settings::test::StoreFixture;
using terms::TTermWnd;
using terms::test::openTerm;

namespace {

// Reads the box with toPlainText, which joins lines with '\n' whatever breaks were set, so
// expected texts are written with '\n' alone.
QString textOf(const QWidget& w) {
    return child<QPlainTextEdit>(w, "Memo")->toPlainText();
}

// Copies the items in list order, because the tests check the order in which choices are offered
// as well as their presence.
QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// Picks the item of that text, as the user does from the list.
void pick(QComboBox* box, const QString& item) {
    // findText gives -1 when the item is not offered. The check then records a failure and returns
    // from this helper before the index is used, since setting -1 would clear the choice; the
    // calling handler still goes on.
    const int index = box->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    box->setCurrentIndex(index);
}

}  // namespace

class TermFieldsWindowTest : public QObject {
    Q_OBJECT
  private:
    // The settings store of the running test, held by pointer so that it can be built and
    // destroyed around each test function rather than once for the class.
    std::unique_ptr<StoreFixture> store_;

  private slots:
    // Qt Test calls init and cleanup around every data row too, so companies and pages saved by
    // one row are gone before the next. The check for "<no store>" depends on this.
    void init() { store_ = std::make_unique<StoreFixture>(); }
    void cleanup() { store_.reset(); }

    // Today's model in the window, its last line empty as in the originals;
    // the store is not touched, and "Ler (originais)" still gives the
    // originals.
    void lerModeloActualShowsTheCurrentModel_data() {
        QTest::addColumn<bool>("abertura");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        // The counts include the model's own empty last line: 17 means 16 lines of wording and the
        // empty one.
        QTest::newRow("opening term") << true << "TERMO DE ABERTURA" << 17;
        QTest::newRow("closing term") << false << "TERMO DE ENCERRAMENTO" << 16;
    }
    void lerModeloActualShowsTheCurrentModel() {
        QFETCH(bool, abertura);
        QFETCH(QString, first);
        QFETCH(int, count);
        auto w = openTerm(abertura);
        child<QAction>(*w, "ItemLermodeloatual")->trigger();
        const terms::TermLines lines = w->Lines();
        QCOMPARE(lines.count(), count);
        QCOMPARE(lines.line(0), first);
        QCOMPARE(lines.line(count - 1), QString());
        QCOMPARE(lines.lines(), terms::currentModel(abertura ? terms::termoAbertura()
                                                             : terms::termoEncerramento()));
        QVERIFY(textOf(*w).contains(QString::fromUtf8("«EMPRESA»")));
        // Nothing has been written at this point: neither opening the window nor loading the model
        // may create the store.
        QCOMPARE(store_->dump(), QStringLiteral("<no store>"));
        // Loading the originals replaces the whole text, so the count falls from 17 to 12 for the
        // opening term and from 16 to 13 for the closing one, with nothing of the model left over.
        child<QAction>(*w, "ItemLeroriginais")->trigger();
        QCOMPARE(w->Lines().count(), abertura ? 12 : 13);
    }

    // With no company saved, the company's fields stay to fill in by hand;
    // "Cancelar" changes nothing.
    void fillWithoutCompaniesAndCancel() {
        auto w = openTerm(false);
        // The break is given as "\r\n" on purpose: filling must keep the two lines apart, and the
        // text read back has a plain '\n'.
        child<QPlainTextEdit>(*w, "Memo")
            ->setPlainText(
                QString::fromUtf8("«EMPRESA» «LIVRO»\r\n«FOLHAS» «FOLHAS_EXTENSO» «DATA»"));
        ModalDriver driver;
        driver.expect([](QWidget* f) {
            QCOMPARE(child<QComboBox>(*f, "ComboBoxEmpresa")->count(), 0);
            QCOMPARE(child<widgets::SpinEdit>(*f, "SpinEditFolhas")->text(), QStringLiteral("1"));
            child<QComboBox>(*f, "ComboBoxLivro")->setEditText("ACTAS");
            // The keys land after the "1" already in the box, so typing 20 makes 120. The expected
            // text follows from that: "120" for «FOLHAS» and "cento e vinte" for «FOLHAS_EXTENSO».
            QTest::keyClicks(child(*f, "SpinEditFolhas"), "20");
            child<QDateEdit>(*f, "DateEditData")->setDate(QDate(2027, 1, 1));
            QTest::mouseClick(child(*f, "ButtonPreencher"), Qt::LeftButton);
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        // «EMPRESA» is left as written because no company could be chosen, while the other four
        // fields are replaced.
        QCOMPARE(textOf(*w), QString::fromUtf8("«EMPRESA» ACTAS\n120 cento e vinte 01/01/2027"));

        // The dialog opens a second time because «EMPRESA» is still in the text. With no field
        // left, the action would show a message instead and this handler would not find its
        // controls.
        driver.expect([](QWidget* f) {
            child<QComboBox>(*f, "ComboBoxLivro")->setEditText("OUTRO");
            QTest::mouseClick(child(*f, "ButtonCancelar"), Qt::LeftButton);
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        QCOMPARE(textOf(*w), QString::fromUtf8("«EMPRESA» ACTAS\n120 cento e vinte 01/01/2027"));
        // Checks made inside a handler count for nothing if it never ran, so an empty queue is
        // part of the result.
        QCOMPARE(driver.pending(), 0);
    }

    // The books printed of the company first, the first of them chosen,
    // then the names the header window offers that are not among them.
    void bookNamesOfferedWithThePrintedOnes_data() {
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("chosen");
        const QStringList header = {"A C T A S", "DIÁRIO - RAZÃO - BALANCETE", "DIÁRIO E RAZÃO",
                                    "INVENTÁRIO E BALANÇO"};
        QTest::newRow("none printed") << QStringList{} << header << "";
        // The printed name takes the place of the header's "DIÁRIO E RAZÃO", matched without
        // regard to case and kept in its printed spelling, so four names are offered, not five.
        QTest::newRow("one of the header's")
            << QStringList{"diário e razão"}
            << QStringList{"diário e razão", "A C T A S", "DIÁRIO - RAZÃO - BALANCETE",
                           "INVENTÁRIO E BALANÇO"}
            << "diário e razão";
        // This name matches none of the header's four, so it is added before them and five are
        // offered.
        QTest::newRow("a book of its own")
            << QStringList{"ATAS DA GERÊNCIA"} << QStringList{"ATAS DA GERÊNCIA"} + header
            << "ATAS DA GERÊNCIA";
    }
    void bookNamesOfferedWithThePrintedOnes() {
        QFETCH(QStringList, printed);
        QFETCH(QStringList, offered);
        QFETCH(QString, chosen);
        settings::saveCompany({"Sol, Lda", "Faro", "", ""});
        for (const QString& book : printed) {
            // A last page written for a company and book is what makes the book count as printed;
            // the number 40 itself plays no part in the checks.
            settings::writeLastPage("Sol, Lda", book, 40);
        }
        // A book printed for another company must stay out of the list offered for "Sol, Lda".
        settings::writeLastPage("Outra, SA", "LIVRO DA OUTRA", 7);
        auto w = openTerm(true);
        child<QPlainTextEdit>(*w, "Memo")->setPlainText(QString::fromUtf8("«LIVRO»"));
        ModalDriver driver;
        QStringList seen;
        QString edit;
        driver.expect([&](QWidget* f) {
            auto* books = child<QComboBox>(*f, "ComboBoxLivro");
            seen = itemsOf(books);
            edit = books->currentText();
            QTest::mouseClick(child(*f, "ButtonCancelar"), Qt::LeftButton);
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        QCOMPARE(seen, offered);
        QCOMPARE(edit, chosen);
    }

    // The kind of entity its name tells, the bodies of that kind and who
    // may sign for each, the seat's town as the place; what the user picks
    // fills the model.
    void modelFilledAsChosen_data() {
        QTest::addColumn<QStringList>("company");
        QTest::addColumn<QString>("entity");  // picked by the user, or as told by the name
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("signer");
        QTest::addColumn<QString>("place");     // typed, or the seat's town
        QTest::addColumn<QStringList>("told");  // the kind and the place at first
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QStringList>("signers");
        QTest::addColumn<QStringList>("lines");  // of the body, numbers, signer, place, signature
        // The seat "Rua A, 5 Lisboa" gives the place "Lisboa": the town is what follows the door
        // number. The condominium's number is introduced by "contribuinte" rather than "pessoa
        // coletiva", and with no registration the line ends after it.
        QTest::newRow("a condominium, as its name tells")
            << QStringList{"Condomínio Rua A, 5", "Rua A, 5 Lisboa", "900000007", ""} << ""
            << ""
            << ""
            << "" << QStringList{"Condomínio", "Lisboa"} << QStringList{"Assembleia de condóminos"}
            << QStringList{"Administrador"}
            << QStringList{"das atas da assembleia de condóminos", "contribuinte n.º 900000007,",
                           "sequencialmente e rubricada pelo administrador,",
                           "Lisboa, catorze de dezembro de dois mil e vinte e seis",
                           "O Administrador"};
        // The postal code is left out of the place, so "8000-123 Faro" gives "Faro". The signer is
        // written in small letters within the sentence and with capitals under the signature.
        QTest::newRow("a company's supervisory board, the secretary signing")
            << QStringList{"Sol, Lda", "Rua do Sol, 12, 8000-123 Faro", "507312457", "Faro 1234"}
            << ""
            << "Conselho fiscal"
            << "Secretário da sociedade"
            << "" << QStringList{"Sociedade por quotas", "Faro"}
            << QStringList{"Assembleia geral", "Gerência", "Conselho fiscal"}
            << QStringList{"Conselho fiscal", "Gerência", "Presidente da mesa da assembleia geral",
                           "Secretário da sociedade"}
            << QStringList{"das atas do conselho fiscal",
                           "pessoa coletiva n.º 507312457, matrícula n.º Faro 1234,",
                           "sequencialmente e rubricada pelo secretário da sociedade,",
                           "Faro, catorze de dezembro de dois mil e vinte e seis",
                           "O Secretário da Sociedade"};
        // The name tells nothing of an association, so "Sociedade por quotas" is offered first.
        // Picking "Associação" must then replace the bodies and signers, and "Olhão" must replace
        // the "Tavira" taken from the seat.
        QTest::newRow("another kind and place, picked")
            << QStringList{"Clube Naval", "Doca, Tavira", "501234560", ""} << "Associação"
            << "Assembleia geral"
            << "Presidente da mesa da assembleia geral"
            << "Olhão" << QStringList{"Sociedade por quotas", "Tavira"}
            << QStringList{"Assembleia geral", "Conselho fiscal"}
            << QStringList{"Direção", "Presidente da mesa da assembleia geral"}
            << QStringList{"das atas da assembleia geral", "pessoa coletiva n.º 501234560,",
                           "sequencialmente e rubricada pelo presidente da mesa da assembleia "
                           "geral,",
                           "Olhão, catorze de dezembro de dois mil e vinte e seis",
                           "O Presidente da Mesa da Assembleia Geral"};
    }
    void modelFilledAsChosen() {
        QFETCH(QStringList, company);
        QFETCH(QString, entity);
        QFETCH(QString, body);
        QFETCH(QString, signer);
        QFETCH(QString, place);
        QFETCH(QStringList, told);
        QFETCH(QStringList, bodies);
        QFETCH(QStringList, signers);
        QFETCH(QStringList, lines);
        settings::saveCompany({company[0], company[1], company[2], company[3]});
        auto w = openTerm(false);
        child<QAction>(*w, "ItemLermodeloatual")->trigger();
        ModalDriver driver;
        QStringList toldSeen, bodiesSeen, signersSeen;
        driver.expect([&](QWidget* f) {
            auto* entities = child<QComboBox>(*f, "ComboBoxEntidade");
            auto* bodyBox = child<QComboBox>(*f, "ComboBoxOrgao");
            auto* signerBox = child<QComboBox>(*f, "ComboBoxAssina");
            auto* local = child<QLineEdit>(*f, "EditLocal");
            // The suggestions are read before anything is picked, as later choices would hide what
            // the company alone led to.
            toldSeen = QStringList{entities->currentText(), local->text()};
            // An empty column means the user leaves what the dialog offers. The order matters: the
            // kind decides the bodies and the body decides the signers, so each list is read after
            // the choice it depends on and before its own pick.
            if (!entity.isEmpty()) {
                pick(entities, entity);
            }
            bodiesSeen = itemsOf(bodyBox);
            QCOMPARE(bodyBox->currentIndex(), 0);
            if (!body.isEmpty()) {
                pick(bodyBox, body);
            }
            signersSeen = itemsOf(signerBox);
            QCOMPARE(signerBox->currentIndex(), 0);
            if (!signer.isEmpty()) {
                pick(signerBox, signer);
            }
            if (!place.isEmpty()) {
                QTest::mouseClick(local, Qt::LeftButton);
                // Selecting everything first makes the typed place replace the suggested town
                // instead of being added to it.
                QTest::keyClick(local, Qt::Key_A, Qt::ControlModifier);
                frame::test::typeKeys(local, place);
            }
            child<QComboBox>(*f, "ComboBoxLivro")->setEditText("A C T A S");
            // A fixed date keeps the expected wording the same on whatever day the test runs.
            child<QDateEdit>(*f, "DateEditData")->setDate(QDate(2026, 12, 14));
            QTest::mouseClick(child(*f, "ButtonPreencher"), Qt::LeftButton);
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(toldSeen, told);
        QCOMPARE(bodiesSeen, bodies);
        QCOMPARE(signersSeen, signers);
        const QStringList filled = w->Lines().lines();
        // Positions count from zero, and value() gives an empty string past the end, so a short
        // text fails the comparison instead of stopping the program. The extra parentheses keep
        // the macro from splitting the list at its commas.
        QCOMPARE((QStringList{filled.value(4), filled.value(6), filled.value(8), filled.value(12),
                              filled.value(14)}),
                 lines);
        // The number of sheets was left at 1, so the singular form "folha" and the feminine "uma"
        // are expected.
        QCOMPARE(filled.value(7), QStringLiteral("1 (uma) folha, cada uma numerada"));
        // The checks above look at six lines; this one makes sure that no known field remains
        // anywhere in the text.
        QCOMPARE(terms::unfilledFields(w->Lines().lines().join('\n')), QStringList());
    }

    // "Preencher campos" on a text with no field to fill says so, and how a
    // field is written, instead of opening; the text stays as it was.
    void nothingToFillIsTold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("told");
        QTest::newRow("no field") << "TERMO DE ABERTURA\nContém este livro folhas." << true;
        // A name outside the known list, or no name at all between the marks, does not count as a
        // field.
        QTest::newRow("only fields it does not know") << "«OUTRO» e «»" << true;
        QTest::newRow("a name in small letters") << "«empresa»" << true;
        QTest::newRow("half a field") << "«DATA" << true;
        QTest::newRow("one field") << "Em «DATA»." << false;
    }
    void nothingToFillIsTold() {
        QFETCH(QString, text);
        QFETCH(bool, told);
        auto w = openTerm(true);
        child<QPlainTextEdit>(*w, "Memo")->setPlainText(text);
        ModalDriver driver;
        QString said;
        QString opened;
        driver.expect([&](QWidget* shown) {
            // Either window may appear, so the handler notes which one came: a message box leaves
            // its text, anything else its title. The variable left empty shows that the other did
            // not open.
            if (auto* box = qobject_cast<QMessageBox*>(shown)) {
                said = box->text();
            } else {
                opened = shown->windowTitle();
            }
            // Closing gives no values, so the text must be unchanged even in the row where the
            // dialog opens.
            shown->close();
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        QCOMPARE(driver.pending(), 0);
        const QString message = QString::fromUtf8(
            "O texto não tem campos por preencher. Um campo escreve-se entre « e », com o seu "
            "nome em maiúsculas: «EMPRESA», «SEDE», «NIPC», «MATRICULA», «IDENTIFICACAO», "
            "«LIVRO», «ORGAO», «FOLHAS», «FOLHAS_EXTENSO», «TOTAL_FOLHAS», «RUBRICA», "
            "«ASSINATURA», «LOCAL», «DATA», «DATA_EXTENSO».");
        QCOMPARE(said, told ? message : QString());
        QCOMPARE(opened, told ? QString() : QStringLiteral("Preencher campos"));
        QCOMPARE(textOf(*w), text);
    }

    // The company the header window keeps is the one offered first, also
    // when it was never saved in the list; then its fields fill the text.
    void headerCompanyFirst_data() {
        QTest::addColumn<QString>("headerName");
        QTest::addColumn<QStringList>("offered");
        // The header's "b, lda" matches the saved "B, Lda" without regard to case, so the saved
        // spelling is chosen and no third item is added. The first entry of each expected list is
        // the current choice; the rest are the items in order.
        QTest::newRow("in the list") << "b, lda" << QStringList{"B, Lda", "A, Lda", "B, Lda"};
        QTest::newRow("not in the list")
            << "Casa Nova, Lda"
            << QStringList{"Casa Nova, Lda", "Casa Nova, Lda", "A, Lda", "B, Lda"};
        // A name of blanks alone counts as none, so the choice falls on the first saved company.
        QTest::newRow("no name") << "  " << QStringList{"A, Lda", "A, Lda", "B, Lda"};
    }
    void headerCompanyFirst() {
        QFETCH(QString, headerName);
        QFETCH(QStringList, offered);
        settings::saveCompany({"A, Lda", "Faro", "", ""});
        settings::saveCompany({"B, Lda", "Faro", "", ""});
        settings::writeCompanyFields({headerName, "Tavira", "", ""});
        auto w = openTerm(true);
        child<QPlainTextEdit>(*w, "Memo")->setPlainText(QString::fromUtf8("«EMPRESA», «SEDE»"));
        ModalDriver driver;
        QStringList seen;
        driver.expect([&](QWidget* f) {
            auto* companies = child<QComboBox>(*f, "ComboBoxEmpresa");
            seen << companies->currentText();
            for (int i = 0; i < companies->count(); ++i) {
                seen << companies->itemText(i);
            }
            QTest::mouseClick(child(*f, "ButtonPreencher"), Qt::LeftButton);
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        QCOMPARE(seen, offered);
        // The seat "Tavira" comes from the header and is expected just for the company missing
        // from the list. For "b, lda" the saved company's "Faro" wins over the header's seat.
        const QString sede = offered.first() == QLatin1String("Casa Nova, Lda") ? "Tavira" : "Faro";
        QCOMPARE(textOf(*w), offered.first() + ", " + sede);
    }
};

// Supplies a main with the application object that widgets need. The moc file included after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TermFieldsWindowTest)
#include "TermFieldsWindowTest.moc"
