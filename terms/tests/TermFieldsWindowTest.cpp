#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QMessageBox>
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

    // "Preencher campos" on a text with no field to fill says so, and how a
    // field is written, instead of opening; the text stays as it was.
    void nothingToFillIsTold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("told");
        QTest::newRow("no field") << "TERMO DE ABERTURA\nContém este livro folhas." << true;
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
            if (auto* box = qobject_cast<QMessageBox*>(shown)) {
                said = box->text();
            } else {
                opened = shown->windowTitle();
            }
            shown->close();
        });
        child<QAction>(*w, "ItemPreenchercampos")->trigger();
        QCOMPARE(driver.pending(), 0);
        const QString message = QString::fromUtf8(
            "O texto não tem campos por preencher. Um campo escreve-se entre « e », com o seu "
            "nome em maiúsculas: «EMPRESA», «SEDE», «NIPC», «MATRICULA», «LIVRO», «FOLHAS», "
            "«FOLHAS_EXTENSO», «DATA», «DATA_EXTENSO».");
        QCOMPARE(said, told ? message : QString());
        QCOMPARE(opened, told ? QString() : QStringLiteral("Preencher campos"));
        QCOMPARE(textOf(*w), text);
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
