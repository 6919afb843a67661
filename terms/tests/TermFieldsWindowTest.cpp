#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "settings/Companies.h"
#include "settings/tests/StoreFixture.h"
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

QString textOf(const QWidget& w) {
    return child<QPlainTextEdit>(w, "Memo")->toPlainText();
}

QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

}  // namespace

class TermFieldsWindowTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;

  private slots:
    void init() { store_ = std::make_unique<StoreFixture>(); }
    void cleanup() { store_.reset(); }

    // Today's model in the window, its last line empty as in the originals;
    // the store is not touched, and "Ler (originais)" still gives the
    // originals.
    void lerModeloActualShowsTheCurrentModel_data() {
        QTest::addColumn<bool>("abertura");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("opening term") << true << "TERMO DE ABERTURA" << 16;
        QTest::newRow("closing term") << false << "TERMO DE ENCERRAMENTO" << 14;
    }
    void lerModeloActualShowsTheCurrentModel() {
        QFETCH(bool, abertura);
        QFETCH(QString, first);
        QFETCH(int, count);
        auto w = openTerm(abertura);
        child<QAction>(*w, "ItemLermodeloactual")->trigger();
        const terms::TermLines lines = w->Lines();
        QCOMPARE(lines.count(), count);
        QCOMPARE(lines.line(0), first);
        QCOMPARE(lines.line(count - 1), QString());
        QCOMPARE(lines.lines(), terms::currentModel(abertura ? terms::termoAbertura()
                                                             : terms::termoEncerramento()));
        QVERIFY(textOf(*w).contains(QString::fromUtf8("«EMPRESA»")));
        QCOMPARE(store_->dump(), QStringLiteral("<no store>"));
        child<QAction>(*w, "ItemLeroriginais")->trigger();
        QCOMPARE(w->Lines().count(), abertura ? 12 : 13);
    }

    // With no company saved, the company's fields stay to fill in by hand;
    // "Cancelar" changes nothing.
    void fillWithoutCompaniesAndCancel() {
        auto w = openTerm(false);
        child<QPlainTextEdit>(*w, "Memo")
            ->setPlainText(
                QString::fromUtf8("«EMPRESA» «LIVRO»\r\n«FOLHAS» «FOLHAS_EXTENSO» «DATA»"));
        ModalDriver driver;
        driver.expect([](QWidget* f) {
            QCOMPARE(child<QComboBox>(*f, "ComboBoxEmpresa")->count(), 0);
            QCOMPARE(child<widgets::SpinEdit>(*f, "SpinEditFolhas")->text(), QStringLiteral("1"));
            child<QComboBox>(*f, "ComboBoxLivro")->setEditText("ACTAS");
            QTest::keyClicks(child(*f, "SpinEditFolhas"), "20");
            child<QDateEdit>(*f, "DateEditData")->setDate(QDate(2027, 1, 1));
            QTest::mouseClick(child(*f, "ButtonPreencher"), Qt::LeftButton);
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        QCOMPARE(textOf(*w), QString::fromUtf8("«EMPRESA» ACTAS\n120 cento e vinte 01/01/2027"));

        driver.expect([](QWidget* f) {
            child<QComboBox>(*f, "ComboBoxLivro")->setEditText("OUTRO");
            QTest::mouseClick(child(*f, "ButtonCancelar"), Qt::LeftButton);
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        QCOMPARE(textOf(*w), QString::fromUtf8("«EMPRESA» ACTAS\n120 cento e vinte 01/01/2027"));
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
        QTest::newRow("one of the header's")
            << QStringList{"diário e razão"}
            << QStringList{"diário e razão", "A C T A S", "DIÁRIO - RAZÃO - BALANCETE",
                           "INVENTÁRIO E BALANÇO"}
            << "diário e razão";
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
            settings::writeLastPage("Sol, Lda", book, 40);
        }
        settings::writeLastPage("Outra, SA", "LIVRO DA OUTRA", 7);
        auto w = openTerm(true);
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

    // The company the header window keeps is the one offered first, also
    // when it was never saved in the list; then its fields fill the text.
    void headerCompanyFirst_data() {
        QTest::addColumn<QString>("headerName");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("in the list") << "b, lda" << QStringList{"B, Lda", "A, Lda", "B, Lda"};
        QTest::newRow("not in the list")
            << "Casa Nova, Lda"
            << QStringList{"Casa Nova, Lda", "Casa Nova, Lda", "A, Lda", "B, Lda"};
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
        const QString sede = offered.first() == QLatin1String("Casa Nova, Lda") ? "Tavira" : "Faro";
        QCOMPARE(textOf(*w), offered.first() + ", " + sede);
    }
};

QTEST_MAIN(TermFieldsWindowTest)
#include "TermFieldsWindowTest.moc"
