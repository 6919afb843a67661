/*
 * Takes one run of headers through its three ways out, the preview, a PDF file and a print queue,
 * and checks that they agree. The test fills a real window and triggers its menu items, while a
 * ModalDriver answers the dialogs that open. Each answer must be queued before its item is
 * triggered, because the trigger does not return until the dialog has closed. Texts and positions
 * are then read back from the saved file and from the job files that the queue received.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/Preflight.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/tests/support/SheetDialogs.h"
#include "widgets/SpinEdit.h"

using frame::test::child;
using frame::test::ModalDriver;
using frame::test::trigger;
using printing::test::PdfPage;
using printing::test::TestScheduler;
using settings::test::StoreFixture;

namespace {

// A run of count sheets numbered from first, with the book's name.
void prepareRun(header::TCabecalhoWnd& w, int count, int first) {
    // Numbering and book name are both switched on here; a test that wants either off unticks it
    // afterwards.
    child<QLineEdit>(w, "EditEmpresa")->setText(QStringLiteral("Papelaria Central, Lda."));
    child<QLineEdit>(w, "EditSede")->setText(QStringLiteral("Rua das Flores, 10, Porto"));
    child<QLineEdit>(w, "EditCont")->setText(QStringLiteral("500 000 000"));
    child<QLineEdit>(w, "EditMatr")->setText(QStringLiteral("Porto n.º 1234"));
    child<QCheckBox>(w, "CheckBoxLivro")->setChecked(true);
    child<QCheckBox>(w, "CheckBoxPage")->setChecked(true);
    child<widgets::SpinEdit>(w, "SpinEditPage")->setValue(first);
    child<widgets::SpinEdit>(w, "SpinEditNumero")->setValue(count);
}

}  // namespace

// A header run in the preview and in a PDF file, next to the sheets the
// printer receives on a queue of the test's own.
class HeaderSheetsTest : public QObject {
    Q_OBJECT
  private:
    // Both are made anew for each test, so the job files a test reads are its own.
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<TestScheduler> scheduler_;
    QTemporaryDir dir_;

  private slots:
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ = std::make_unique<TestScheduler>(printing::test::paperQueue("A4", 150, true));
    }
    // Taken down in the reverse of the order in init, the queue before the store.
    void cleanup() {
        scheduler_.reset();
        store_.reset();
    }

    // The file proposed after the run's page numbers holds a page a sheet,
    // page k with the text of the k-th sheet printed from the preview, at
    // the same places. The file is PDF/A-1b.
    void pdfPagesAreThePrintedSheets() {
        header::TCabecalhoWnd w;
        w.show();
        prepareRun(w, 3, 10);
        const QString path = dir_.filePath(QStringLiteral("run.pdf"));
        QString proposed;
        ModalDriver driver;
        // The handler chooses the path and passes back the name the dialog had proposed, which is
        // checked once the dialog has closed.
        driver.expect(sheets::test::saveAt(path, &proposed));
        trigger(w, "ItemGuardaremPDF");
        QCOMPARE(driver.pending(), 0);
        // Three sheets from number 10 end at 10 + 3 - 1 = 12.
        QVERIFY2(proposed.endsWith(QStringLiteral(" - folhas 10-12.pdf")), qPrintable(proposed));

        // Printing starts from inside the preview, so the jobs come from the same run that the
        // preview shows.
        driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        trigger(w, "ItemPrevisualizar");
        QCOMPARE(driver.pending(), 0);
        QVERIFY(driver.boxes.isEmpty());
        // The jobs reach the queue after the trigger has returned, so their files may be read only
        // after this wait. On failure the queue's own log is the message.
        QVERIFY2(scheduler_->waitForJobs(3, 20000), qPrintable(scheduler_->errorLog()));

        const QList<PdfPage> saved = printing::test::readPdfText(path);
        QCOMPARE(saved.size(), 3);
        const QStringList jobs = scheduler_->jobFiles();
        for (int k = 0; k < 3; ++k) {
            // Each sheet is a job of its own, so sheet k is the first page of job k and not page k
            // of one job.
            const QList<PdfPage> printed = printing::test::readPdfText(jobs[k]);
            QCOMPARE(saved[k].size, printed[0].size);
            // Comparing the counts first keeps the loop below from reading past the end of the
            // printed lines.
            QCOMPARE(saved[k].lines.size(), printed[0].lines.size());
            for (int i = 0; i < saved[k].lines.size(); ++i) {
                QCOMPARE(saved[k].lines[i].text, printed[0].lines[i].text);
                QCOMPARE(saved[k].lines[i].box, printed[0].lines[i].box);
            }
            // The page number is the first line read from a page: 10, 11 and 12.
            QCOMPARE(saved[k].lines.first().text, QString::number(10 + k));
        }
        const QString text = printing::test::pdfToText(path);
        // The prefix of the second line is drawn with a wider gap before its colon, but is looked
        // for here with a single space.
        for (const char* line : {"Empresa : Papelaria Central, Lda.",
                                 "Sede : Rua das Flores, 10, Porto", "A C T A S"}) {
            QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));
        }
        const QSet<char32_t> characters = printing::test::pdfGlyphCharacters(path);
        // The file's glyphs must read back as a space and never as a tab, or text copied from the
        // PDF would change.
        QVERIFY(characters.contains(U' ') && !characters.contains(U'\t'));
        const QStringList faults = printing::test::preflightFaults({path});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // 999 sheets open at once in the preview, on the printer's paper, and
    // page through; the sheets not numbered are proposed as 1 to 999.
    void longRunPreviewsAndProposesItsCount() {
        header::TCabecalhoWnd w;
        w.show();
        prepareRun(w, 999, 1);
        // Without numbering the sheets count from 1, whatever the first page field holds.
        child<QCheckBox>(w, "CheckBoxPage")->setChecked(false);
        QStringList seen;
        ModalDriver driver;
        // The labels are only collected here and are compared after the preview has closed, since
        // a failing QCOMPARE would leave just this lambda and not the test.
        driver.expect(sheets::test::inPreview([&](sheets::PreviewWindow& preview) {
            seen << child<QLabel>(preview, "LabelFolha")->text();
            child<QPushButton>(preview, "ButtonSeguinte")->click();
            seen << child<QLabel>(preview, "LabelFolha")->text();
            seen << child<QLabel>(preview, "LabelPapel")->text();
        }));
        trigger(w, "ItemPrevisualizar");
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(seen.value(0), QStringLiteral("Folha 1 de 999"));
        QCOMPARE(seen.value(1), QStringLiteral("Folha 2 de 999"));
        QVERIFY2(
            seen.value(2).startsWith(QStringLiteral("Papel A4 (297 × 210 mm), deitado, a 150")),
            qPrintable(seen.value(2)));
        // Opening and paging through the preview must send nothing to the queue.
        QCOMPARE(scheduler_->documentsReceived(), 0);

        QString proposed;
        // Closing the dialog cancels the save, so only the proposed name is taken. If another kind
        // of window came up the name would stay empty and the comparison below would fail.
        driver.expect([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            proposed = dialog ? QFileInfo(dialog->selectedFiles().value(0)).fileName() : QString();
            modal->close();
        });
        trigger(w, "ItemGuardaremPDF");
        QCOMPARE(proposed, QStringLiteral("ACTAS - Papelaria Central, Lda. - folhas 1-999.pdf"));
    }
};

QTEST_MAIN(HeaderSheetsTest)
#include "HeaderSheetsTest.moc"
