#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "printing/Printer.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/Preflight.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/ControlFont.h"
#include "sheets/SheetView.h"
#include "sheets/tests/support/SheetDialogs.h"
#include "signing/AssinarWnd.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"

using frame::test::child;
using frame::test::ModalDriver;
using frame::test::trigger;
using printing::test::PdfPage;
using printing::test::TestScheduler;
using settings::test::StoreFixture;

namespace {

// The screen's resolution offscreen: at 100 % the preview then shows one
// printer pixel a screen pixel.
constexpr int kDpi = 96;

// The term at 24 points, large enough for its ink to tell a pixel apart.
void enlarge(QWidget& w) {
    auto* memo = child<QPlainTextEdit>(w, "Memo");
    sheets::setControlFont(*memo, QFont(QStringLiteral("Times New Roman"), 24), Qt::black);
}

// Each band of ink where the other has it, to a pixel.
bool sameInk(const QList<QRect>& shown, const QList<QRect>& printed) {
    if (shown.size() != printed.size()) {
        qWarning() << "bands" << shown.size() << printed.size();
        return false;
    }
    for (int i = 0; i < shown.size(); ++i) {
        const QRect a = shown[i], b = printed[i];
        if (qAbs(a.top() - b.top()) > 1 || qAbs(a.bottom() - b.bottom()) > 1 ||
            qAbs(a.left() - b.left()) > 1 || qAbs(a.right() - b.right()) > 1) {
            qWarning() << "band" << i << a << b;
            return false;
        }
    }
    return true;
}

}  // namespace

// A term's sheet in the preview and in a PDF file, next to the sheet the
// printer receives on a queue of the test's own.
class TermSheetsTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<TestScheduler> scheduler_;
    QTemporaryDir dir_;

    QString onlyJob() {
        [&] { QVERIFY2(scheduler_->waitForJobs(1, 10000), qPrintable(scheduler_->errorLog())); }();
        return scheduler_->jobFiles().value(0);
    }

  private slots:
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ = std::make_unique<TestScheduler>(printing::test::paperQueue("A5", kDpi, false));
    }
    void cleanup() {
        scheduler_.reset();
        store_.reset();
    }

    // At 100 % the preview's printable area holds the ink of the printed
    // sheet, band for band; its "Imprimir" prints that sheet.
    void previewShowsTheSheetThatPrints() {
        terms::TTermoEncerraWnd w;
        w.show();
        enlarge(w);
        QImage shown;
        QString paper;
        ModalDriver driver;
        driver.expect(sheets::test::inPreview([&](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonTamanhoReal")->click();
            shown = preview.view().grab(preview.view().printableRect().toRect()).toImage();
            paper = child<QLabel>(preview, "LabelPapel")->text();
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        trigger(w, "ItemPrevisualizar");
        QCOMPARE(driver.pending(), 0);
        QVERIFY(driver.boxes.isEmpty());
        QVERIFY2(paper.startsWith(QStringLiteral("Papel A5 (148 × 210 mm), ao alto, a 96 ppp")),
                 qPrintable(paper));

        const QRect area =
            printing::Printer().pageLayout().paintRectPixels(printing::Printer().resolution());
        QCOMPARE(shown.size(), area.size());
        const QImage printed = printing::test::renderPdf(onlyJob(), kDpi).copy(area);
        const QList<QRect> bands = printing::test::inkBands(shown);
        QVERIFY(bands.size() >= 4);  // the closing term's lines, accents apart
        QVERIFY(sameInk(bands, printing::test::inkBands(printed)));
    }

    // The PDF file holds the printed sheet's text at the same places, with
    // the spaces between its words; so does the job. The file is PDF/A-1b.
    void pdfFileHoldsThePrintedSheet() {
        terms::TTermoAberturaWnd w;
        w.show();
        const QString path = dir_.filePath(QStringLiteral("abertura.pdf"));
        QString proposed;
        ModalDriver driver;
        driver.expect(sheets::test::saveAt(path, &proposed));
        trigger(w, "ItemGuardaremPDF");
        QCOMPARE(driver.pending(), 0);
        QVERIFY(driver.boxes.isEmpty());
        QCOMPARE(proposed, QStringLiteral("Termo de Abertura.pdf"));

        child<QPushButton>(w, "ButtonImprimir")->click();
        const QString job = onlyJob();
        const QList<PdfPage> saved = printing::test::readPdfText(path);
        const QList<PdfPage> printed = printing::test::readPdfText(job);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].size, printed[0].size);
        QCOMPARE(saved[0].lines.size(), printed[0].lines.size());
        for (int i = 0; i < saved[0].lines.size(); ++i) {
            QCOMPARE(saved[0].lines[i].text, printed[0].lines[i].text);
            QCOMPARE(saved[0].lines[i].box, printed[0].lines[i].box);
        }
        // Copied from the page, the words come with spaces between them, not
        // tabs: no glyph maps back to a tab.
        for (const QString& file : {path, job}) {
            const QString text = printing::test::pdfToText(file);
            QVERIFY2(text.contains(QStringLiteral("TERMO DE ABERTURA")), qPrintable(text));
            const QSet<char32_t> characters = printing::test::pdfGlyphCharacters(file);
            QVERIFY(characters.contains(U'T'));
            QVERIFY(characters.contains(U' '));
            QVERIFY(!characters.contains(U'\t'));
        }
        const QStringList faults = printing::test::preflightFaults({path});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The save dialog opens where the last file was saved while the program
    // runs; a file it cannot replace is told in one box and stays as it was.
    void failedSaveIsToldAndKeepsTheFile() {
        terms::TTermoEncerraWnd w;
        w.show();
        QDir(dir_.path()).mkdir(QStringLiteral("arquivo"));
        const QString first = dir_.filePath(QStringLiteral("arquivo/primeiro.pdf"));
        ModalDriver driver;
        driver.expect(sheets::test::saveAt(first));
        trigger(w, "ItemGuardaremPDF");
        QVERIFY(QFileInfo::exists(first));

        const QString kept = dir_.filePath(QStringLiteral("arquivo/guardado.pdf"));
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("signed copy");
        file.close();
        QFile::setPermissions(kept, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QString folder;
        driver.expect(sheets::test::saveAt(kept, nullptr, &folder));
        driver.expect([](QWidget* modal) {  // "replace it?": yes
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            box->button(QMessageBox::Yes)->click();
        });
        trigger(w, "ItemGuardaremPDF");
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(folder, QFileInfo(first).absolutePath());
        QCOMPARE(driver.texts(),
                 QStringList(QStringLiteral("Não foi possível guardar «%1»: o ficheiro existente "
                                            "só pode ser lido. O ficheiro que já existia não foi "
                                            "alterado.")
                                 .arg(kept)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("signed copy"));
    }

    // "Assinar..." and "Verificar assinaturas..." on a term not yet saved ask
    // where to save it first, then open on that file; once saved, they open
    // on it at once.
    void signingSavesTheTermFirst() {
        terms::TTermoEncerraWnd w;
        w.show();
        const QString path = dir_.filePath(QStringLiteral("encerramento.pdf"));
        QStringList opened;
        const auto closeNoting = [&](QWidget* modal) {
            if (auto* signing = qobject_cast<signing::TAssinarWnd*>(modal)) {
                opened << QStringLiteral("Assinar ") + signing->document();
            } else {
                opened << modal->windowTitle();
            }
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        };
        ModalDriver driver;
        driver.expect(sheets::test::saveAt(path));
        driver.expect(closeNoting);
        trigger(w, "ItemAssinar");
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY(QFileInfo::exists(path));
        driver.expect(closeNoting);
        trigger(w, "ItemVerificarassinaturas");
        QTRY_COMPARE(driver.pending(), 0);
        QCOMPARE(opened, QStringList({"Assinar " + path, "Verificar assinaturas"}));
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
    }
};

QTEST_MAIN(TermSheetsTest)
#include "TermSheetsTest.moc"
