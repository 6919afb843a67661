#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "printing/CupsDevice.h"
#include "printing/MulDiv.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/CupsPrinting.h"
#include "printing/tests/support/PaperRows.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/tests/StoreFixture.h"
#include "widgets/ComboBox.h"
#include "widgets/ProgressWindow.h"
#include "widgets/SpinEdit.h"

using frame::test::child;
using frame::test::typeInto;
using printing::test::PdfLine;
using printing::test::PdfPage;
using printing::test::pointsOf;
using printing::test::TestScheduler;
using settings::test::StoreFixture;

namespace {

constexpr int kDpi = 600;
constexpr int kEm = 83;  // 10 points at 600 dpi; no surplus

// Clicks "Imprimir" and answers any message box, returning what they said.
QStringList clickImprimir(const QWidget& w) {
    return frame::test::answeringBoxes(
        [&w] { QTest::mouseClick(child(w, "ButtonImprimir"), Qt::LeftButton); });
}

// The rows of the page that are dark across nine tenths of its width.
QList<int> rulesOf(const QImage& page) {
    return printing::test::rowsDarkAcross(page, 0, page.height() - 1, 0, page.width(), 128);
}

}  // namespace

// "Imprimir" in the header window, printing for real to a CUPS queue of the
// test's own, read back from the PDFs the queue received.
class HeaderPrintCupsTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<TestScheduler> scheduler_;
    std::unique_ptr<header::TCabecalhoWnd> window_;

    // A new user's window: the company fields typed in, 3 sheets, the book
    // name and page numbers from 10 ticked.
    header::TCabecalhoWnd& fillInAsAUser() {
        window_ = std::make_unique<header::TCabecalhoWnd>();
        header::TCabecalhoWnd& w = *window_;
        w.show();
        QApplication::setActiveWindow(&w);
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        typeInto(child(w, "EditEmpresa"), QStringLiteral("Sol Nascente, Lda"));
        typeInto(child(w, "EditSede"), QStringLiteral("Rua do Sol, 12 Faro"));
        typeInto(child(w, "EditCont"), QStringLiteral("501234567"));
        typeInto(child(w, "EditMatr"), QStringLiteral("Faro 1234"));
        QTest::mouseClick(child(w, "CheckBoxLivro"), Qt::LeftButton);
        child<widgets::ComboBox>(w, "ComboBoxLivro")->setCurrentIndex(2);  // DIÁRIO E RAZÃO
        QTest::mouseClick(child(w, "CheckBoxPage"), Qt::LeftButton);
        typeInto(child(w, "SpinEditPage"), QStringLiteral("10"));
        typeInto(child(w, "SpinEditNumero"), QStringLiteral("3"));
        return w;
    }

  private slots:
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ = printing::test::printThroughCups({.resolutionDpi = kDpi});
    }
    void cleanup() {
        window_.reset();
        scheduler_.reset();
        store_.reset();
    }

    // Three sheets, three jobs: on each the page number top right, the four
    // heading lines from the company's name down, one em apart, and the book
    // name between two rules across the page.
    void threeSheetsThreeJobs() {
        header::TCabecalhoWnd& w = fillInAsAUser();
        QStringList progress;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* window = w.findChild<widgets::ProgressWindow*>()) {
                if (window->isVisible() && !progress.contains(window->message()))
                    progress << window->message();
            }
        });
        watch.start(0);
        QVERIFY(clickImprimir(w).isEmpty());
        watch.stop();
        QVERIFY2(scheduler_->waitForJobs(3, 20000), qPrintable(scheduler_->errorLog()));
        QTest::qWait(200);
        const QStringList files = scheduler_->jobFiles();
        QCOMPARE(files.size(), 3);
        QCOMPARE(progress, QStringList({"A imprimir folha 1 de 3", "A imprimir folha 2 de 3",
                                        "A imprimir folha 3 de 3"}));
        QVERIFY(w.findChild<widgets::ProgressWindow*>() == nullptr);

        const int pageWidth = printing::Printer().PageWidth();
        const QStringList expected = {"Empresa : Sol Nascente, Lda", "Sede : Rua do Sol, 12 Faro",
                                      "No Cont.: 501234567",
                                      "Matr.Cons.Reg.Comercial de : Faro 1234", "DIÁRIO E RAZÃO"};
        const QList<int> tops = {kEm - 10, 2 * kEm - 10, 3 * kEm - 10, 4 * kEm - 10, 7 * kEm - 10};
        for (int k = 0; k < 3; ++k) {
            const QList<PdfPage> pages = printing::test::readPdfText(files[k]);
            QCOMPARE(pages.size(), 1);
            QList<PdfLine> lines = pages[0].lines;
            QCOMPARE(lines.size(), 6);
            const PdfLine number = lines.takeFirst();
            QCOMPARE(number.text, QString::number(10 + k));
            QVERIFY(qAbs(number.box.top()) < pointsOf(1, kDpi));
            const int numberLeft = pageWidth - printing::Printer().Canvas().TextWidth("AAAA");
            QVERIFY(qAbs(number.box.left() - pointsOf(numberLeft, kDpi)) < pointsOf(2, kDpi));
            for (int i = 0; i < lines.size(); ++i) {
                QCOMPARE(lines[i].text, expected[i]);
                QVERIFY2(qAbs(lines[i].box.top() - pointsOf(tops[i], kDpi)) < pointsOf(1, kDpi),
                         qPrintable(
                             QStringLiteral("%1 at %2").arg(expected[i]).arg(lines[i].box.top())));
            }
            QVERIFY(qAbs(lines.last().box.center().x() - pointsOf(pageWidth, kDpi) / 2) < 0.5);
            QCOMPARE(lines[0].box.left(), lines[3].box.left());

            // The rules at 6E - 10 and 8E, seen at a quarter of the resolution.
            const QImage page = printing::test::renderPdf(files[k], kDpi / 4);
            QCOMPARE(rulesOf(page), QList<int>({(6 * kEm - 10) / 4, (8 * kEm) / 4}));
        }
        // Nothing changed in the window.
        QCOMPARE(child<QLineEdit>(w, "SpinEditNumero")->text(), QStringLiteral("3"));
        QCOMPARE(child<widgets::ComboBox>(w, "ComboBoxLivro")->ItemIndex(), 2);
    }

    // On the queue's own paper, in either orientation: the page number at
    // the printable area's top right, the heading lines at the formula's
    // tops from the area's top, the book name centred on its width.
    void printsOnTheQueuesPaper_data() {
        printing::test::addPaperRows({{"Letter", 600, false, QPointF(18, 24)},
                                      {"A3", 300, true, QPointF(36, 18)},
                                      {"A5", 300, false, QPointF(18, 24)},
                                      {"Legal", 600, false, QPointF(18, 24)}});
    }
    void printsOnTheQueuesPaper() {
        QFETCH(int, dpi);
        QFETCH(QPointF, corner);
        printing::test::restartOnTheRowsPaper(scheduler_);
        header::TCabecalhoWnd& w = fillInAsAUser();
        typeInto(child(w, "SpinEditNumero"), QStringLiteral("1"));
        QVERIFY(clickImprimir(w).isEmpty());
        QVERIFY2(scheduler_->waitForJobs(1, 20000), qPrintable(scheduler_->errorLog()));

        const int em = printing::MulDiv(10, dpi, 72);
        const int pageWidth = printing::Printer().PageWidth();
        const QList<PdfPage> pages = printing::test::readPdfText(scheduler_->jobFiles().first());
        QCOMPARE(pages.size(), 1);
        const QList<PdfLine> lines = pages[0].lines;
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0].text, QStringLiteral("10"));
        const int numberLeft = pageWidth - printing::Printer().Canvas().TextWidth("AAAA");
        QVERIFY(qAbs(lines[0].box.left() - corner.x() - pointsOf(numberLeft, dpi)) <
                pointsOf(2, dpi));
        QVERIFY(qAbs(lines[0].box.top() - corner.y()) < pointsOf(1, dpi));
        const QList<int> tops = {em - 10, 2 * em - 10, 3 * em - 10, 4 * em - 10, 7 * em - 10};
        for (int i = 1; i < lines.size(); ++i) {
            QVERIFY2(qAbs(lines[i].box.top() - corner.y() - pointsOf(tops[i - 1], dpi)) <
                         pointsOf(1, dpi),
                     qPrintable(lines[i].text));
        }
        const int headingLeft = pageWidth / 2 - 10 * printing::Printer().Canvas().TextWidth("A");
        QVERIFY(qAbs(lines[1].box.left() - corner.x() - pointsOf(headingLeft, dpi)) <
                pointsOf(2, dpi));
        QVERIFY(qAbs(lines[5].box.center().x() - corner.x() - pointsOf(pageWidth, dpi) / 2) < 0.5);
    }

    // A second press during a run is refused with "Printing in progress",
    // and the first run goes on to its last sheet.
    void secondPressDuringARun() {
        header::TCabecalhoWnd& w = fillInAsAUser();
        auto* imprimir = child<QPushButton>(w, "ButtonImprimir");
        QMetaObject::invokeMethod(imprimir, &QPushButton::click, Qt::QueuedConnection);
        QCOMPARE(clickImprimir(w),
                 QStringList(QString(printing::texts::kPrinting) + QLatin1Char('.')));
        QVERIFY(scheduler_->waitForJobs(3, 20000));
        QTest::qWait(300);
        QCOMPARE(scheduler_->jobFiles().size(), 3);
        QVERIFY(!printing::Printer().Printing());
    }

    // A queue that refuses jobs stops the run at its first sheet, with the
    // scheduler's words, once.
    void refusedRunStopsAtOnce() {
        header::TCabecalhoWnd& w = fillInAsAUser();
        scheduler_->rejectJobs();
        QCOMPARE(clickImprimir(w), QStringList(QString::fromUtf8(
                                       "A impressora predefinida não está a aceitar trabalhos "
                                       "(Destination \"Capture\" is not accepting jobs.)")));
        QTest::qWait(300);
        QVERIFY(scheduler_->jobFiles().isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(child<QLineEdit>(w, "EditEmpresa")->text(), QStringLiteral("Sol Nascente, Lda"));
    }

    void noDefaultDestination() {
        scheduler_->unsetDefault();
        header::TCabecalhoWnd& w = fillInAsAUser();
        QCOMPARE(clickImprimir(w),
                 QStringList(QString(printing::texts::kNoDefaultPrinter) + QLatin1Char('.')));
        QTest::qWait(300);
        QVERIFY(scheduler_->jobFiles().isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(child<QLineEdit>(w, "SpinEditPage")->text(), QStringLiteral("10"));
    }
};

QTEST_MAIN(HeaderPrintCupsTest)
#include "HeaderPrintCupsTest.moc"
