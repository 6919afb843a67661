/*
 * Walks the header, term and company windows through a whole working session by simulated typing
 * and clicks, then checks both what the windows show and what was printed. The helpers at the top
 * open a modal window from a menu action, work in it and return once it is done. Printed jobs are
 * read back as lines of PDF text and compared with the window's own text. Store and scheduler last
 * for the whole test function, so numbers and companies saved in one block are met again in the
 * next.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "printing/CupsDevice.h"
#include "printing/Printer.h"
#include "printing/tests/support/CupsPrinting.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"
#include "widgets/SpinEdit.h"

using frame::test::child;
using frame::test::ModalDriver;
using frame::test::typeInto;
using printing::test::TestScheduler;
using settings::test::StoreFixture;

namespace {

// The fields come in the order of the control names: company, seat, number, registration. The list
// must hold four entries, since each name takes the next one unchecked.
void typeCompany(const QWidget& header, const QStringList& fields) {
    int i = 0;
    for (const char* name : {"EditEmpresa", "EditSede", "EditCont", "EditMatr"}) {
        typeInto(child(header, name), fields[i++]);
    }
}

// Chooses a menu command whose window the action then works in.
void inWindowOf(const QWidget& w, const char* item, const std::function<void(QWidget&)>& act) {
    // The expectation is set before the trigger, because the window runs modally inside it and
    // control comes back only when that window is done.
    ModalDriver driver;
    bool ran = false;
    driver.expect([&](QWidget* window) {
        ran = true;
        act(*window);
    });
    child<QAction>(w, item)->trigger();
    // Without this flag a command that opened nothing would pass unnoticed. A failed check here
    // leaves only this helper; the test function itself runs on with the failure recorded.
    QVERIFY(ran);
    QVERIFY2(driver.texts().isEmpty(), qPrintable(driver.texts().join('|')));
}

// Saves what the header's fields hold at that moment, so typeCompany has to come first.
void saveCurrentCompany(const QWidget& header) {
    inWindowOf(header, "ItemEmpresas", [](QWidget& w) {
        QTest::mouseClick(child(w, "ButtonGuardaratual"), Qt::LeftButton);
        QTest::mouseClick(child(w, "ButtonFechar"), Qt::LeftButton);
    });
}

// The search text need not be the name's beginning or its case: the test finds the same company by
// "sol" and by "501", the start of its number.
void useCompany(const QWidget& header, const QString& search) {
    inWindowOf(header, "ItemEmpresas", [&](QWidget& w) {
        QTest::keyClicks(child(w, "EditProcurar"), search);
        QTest::mouseClick(child(w, "ButtonUsar"), Qt::LeftButton);
    });
}

// "Preencher campos" for a company, a book and a date; the sheets as the
// window offers them unless given.
QString fillTerm(const QWidget& term, const QString& company, const QString& book,
                 const QString& sheets = QString()) {
    QString offered;
    inWindowOf(term, "ItemPreenchercampos", [&](QWidget& w) {
        auto* companies = child<QComboBox>(w, "ComboBoxEmpresa");
        // findText gives -1 for a company that is not listed, which leaves the box with no
        // selection.
        companies->setCurrentIndex(companies->findText(company));
        child<QComboBox>(w, "ComboBoxLivro")->setEditText(book);
        // Read after company and book are chosen and before any typed value replaces it, so the
        // result is the window's own proposal.
        offered = child<widgets::SpinEdit>(w, "SpinEditFolhas")->text();
        if (!sheets.isEmpty()) {
            typeInto(child(w, "SpinEditFolhas"), sheets);
        }
        child<QDateEdit>(w, "DateEditData")->setDate(QDate(2026, 12, 14));
        QTest::mouseClick(child(w, "ButtonPreencher"), Qt::LeftButton);
    });
    return offered;
}

QStringList printedLines(const QString& file) {
    QStringList lines;
    const QList<printing::test::PdfPage> pages = printing::test::readPdfText(file);
    for (const printing::test::PdfPage& page : pages) {
        for (const printing::test::PdfLine& line : page.lines) {
            lines << line.text;
        }
    }
    return lines;
}

// The lines a term's text prints: the empty ones leave only their space.
QStringList linesToPrint(const QString& text) {
    // Mirrors how printed text is read back: "  a   b " becomes "a b", so differences in spacing
    // do not fail a comparison.
    QStringList lines;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (!line.trimmed().isEmpty()) {
            lines << line.simplified();
        }
    }
    return lines;
}

// Each list follows the order typeCompany types in.
const QStringList kSol = {"Sol Nascente, Lda", "Rua do Sol, 12 Faro", "501234560", "Faro 1234"};
const QStringList kBeira = {"Beira Mar, SA", "Avenida Central, 3 Aveiro", "123456789", "Aveiro 42"};

}  // namespace

// An accountant's office as a new user works it: two client companies
// saved, each used in turn, a term filled in and printed for each, and the
// header sheets of one book numbered on from one opening to the next.
class CompaniesRunTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<TestScheduler> scheduler_;

    // Gives the printed lines of one job, counted from 1 since init. A job that never came gives
    // an empty list, so the caller's comparison fails instead of reading past the end.
    QStringList job(int number) {
        // QVERIFY2 leaves by a bare return, which a function with a result cannot contain; the
        // lambda takes that return.
        [&] {
            QVERIFY2(scheduler_->waitForJobs(number, 20000), qPrintable(scheduler_->errorLog()));
        }();
        QTest::qWait(100);
        const QStringList files = scheduler_->jobFiles();
        return files.size() >= number ? printedLines(files[number - 1]) : QStringList();
    }

  private slots:
    // Runs before each test function, so each starts with a new store and job numbers from 1.
    // cleanup takes the two down in reverse order.
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ = printing::test::printThroughCups({.resolutionDpi = 600});
    }
    void cleanup() {
        scheduler_.reset();
        store_.reset();
    }

    // The blocks depend on their order. Jobs 1 to 3 are the header sheets, 4 the opening term, 5
    // the continued sheet and 6 the closing term. Each window dies with its block, so whatever the
    // next one knows came through the store.
    void twoCompaniesTermsAndNumberingThatContinues() {
        // Both companies saved; the first one chosen; 3 numbered sheets.
        {
            header::TCabecalhoWnd header;
            header.show();
            QApplication::setActiveWindow(&header);
            typeCompany(header, kBeira);
            saveCurrentCompany(header);
            typeCompany(header, kSol);
            saveCurrentCompany(header);
            // Blanked so that the seat checked below can only come from the saved company, not
            // from what was typed last.
            typeCompany(header, {"", "", "", ""});
            useCompany(header, "sol");
            QCOMPARE(child<QLineEdit>(header, "EditSede")->text(), kSol[1]);
            QTest::mouseClick(child(header, "CheckBoxPage"), Qt::LeftButton);
            typeInto(child(header, "SpinEditNumero"), "3");
            QTest::mouseClick(child(header, "ButtonImprimir"), Qt::LeftButton);
            // Each sheet is a job of its own: job n must carry the number n.
            for (int n = 1; n <= 3; ++n) {
                const QStringList lines = job(n);
                QVERIFY2(lines.contains(QString::number(n)), qPrintable(lines.join('|')));
                QVERIFY(lines.contains("Empresa : Sol Nascente, Lda"));
            }
            QCOMPARE(child<QLabel>(header, "LabelUltimaFolha")->text(),
                     QString::fromUtf8("Última folha impressa: 3"));
        }

        // The opening term of the other company, filled and printed.
        {
            terms::TTermoAberturaWnd term;
            term.show();
            child<QAction>(term, "ItemLermodeloatual")->trigger();
            fillTerm(term, "Beira Mar, SA", "A C T A S");
            const QString text = child<QPlainTextEdit>(term, "Memo")->toPlainText();
            QVERIFY2(text.contains(QString::fromUtf8("pessoa coletiva n.º 123456789, matrícula n.º "
                                                     "Aveiro 42.")),
                     qPrintable(text));
            QVERIFY2(text.contains("catorze de dezembro de dois mil e vinte e seis"),
                     qPrintable(text));
            // U+00AB is the opening «, which marks a field still to be filled in; none may be left
            // after the fill.
            QVERIFY(!text.contains(QChar(0x00AB)));
            QTest::mouseClick(child(term, "ButtonImprimir"), Qt::LeftButton);
            QCOMPARE(job(4), linesToPrint(term.Lines().lines().join("\r\n")));
        }

        // The next opening: the numbering goes on at 4.
        {
            header::TCabecalhoWnd header;
            header.show();
            QApplication::setActiveWindow(&header);
            useCompany(header, "501");
            // A new window shows the 3 left by the first block, so the last number was kept
            // outside the window.
            QCOMPARE(child<QLabel>(header, "LabelUltimaFolha")->text(),
                     QString::fromUtf8("Última folha impressa: 3"));
            child<QAction>(header, "ItemContinuarnumeracao")->trigger();
            // The last sheet was 3, so numbering goes on at 3 + 1 = 4, and the command also ticks
            // the page box.
            QCOMPARE(child<widgets::SpinEdit>(header, "SpinEditPage")->text(), QStringLiteral("4"));
            QVERIFY(child<QCheckBox>(header, "CheckBoxPage")->isChecked());
            QTest::mouseClick(child(header, "ButtonImprimir"), Qt::LeftButton);
            const QStringList lines = job(5);
            QVERIFY2(lines.contains("4"), qPrintable(lines.join('|')));
        }

        // The closing term of the first company offers the sheets printed.
        {
            terms::TTermoEncerraWnd term;
            term.show();
            child<QAction>(term, "ItemLermodeloatual")->trigger();
            // No sheet count is passed, so the 4 is the window's own: three sheets from the first
            // block and one from the third.
            QCOMPARE(fillTerm(term, "Sol Nascente, Lda", "A C T A S"), QStringLiteral("4"));
            const QString text = child<QPlainTextEdit>(term, "Memo")->toPlainText();
            QVERIFY2(text.contains("4 (quatro) folhas,"), qPrintable(text));
            QVERIFY2(text.contains("de Sol Nascente, Lda,"), qPrintable(text));
            QTest::mouseClick(child(term, "ButtonImprimir"), Qt::LeftButton);
            QCOMPARE(job(6), linesToPrint(term.Lines().lines().join("\r\n")));
        }
        // 3 + 1 + 1 + 1 = 6: no step may have printed anything extra.
        QCOMPARE(scheduler_->jobFiles().size(), 6);
    }
};

// These tests need widgets, so this main creates a QApplication. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(CompaniesRunTest)
#include "CompaniesRunTest.moc"
