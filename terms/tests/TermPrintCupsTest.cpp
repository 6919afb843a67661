#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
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
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"
#include "terms/tests/support/TermWindows.h"
#include "widgets/FontDialog.h"

using frame::test::child;
using frame::test::ModalDriver;
using printing::test::PdfLine;
using printing::test::PdfPage;
using printing::test::pointsOf;
using printing::test::TestScheduler;
using settings::test::StoreFixture;
using terms::TTermWnd;
using terms::test::openTerm;

namespace {

constexpr int kDpi = 600;

QPushButton* button(const QWidget& w, const char* name) {
    return child<QPushButton>(w, name);
}

QPlainTextEdit* memoOf(const QWidget& w) {
    return child<QPlainTextEdit>(w, "Memo");
}

// Presses a button and answers any message box, returning what they said.
QStringList press(QPushButton* pressed) {
    return frame::test::answeringBoxes([pressed] { pressed->click(); });
}

// Whether a dark rule runs under the text of a line, across nine tenths of it.
bool isUnderlined(const QImage& page, const PdfLine& line, int dpi) {
    const auto px = [dpi](double points) { return qRound(points * dpi / 72.0); };
    const int left = px(line.box.left()), right = px(line.box.right());
    return !printing::test::rowsDarkAcross(page, px(line.box.center().y()),
                                           px(line.box.bottom()) + 2, left, right, 160)
                .isEmpty();
}

}  // namespace

// "Imprimir" in the term windows, printing for real to a CUPS queue of the
// test's own, read back from the PDF the queue received.
class TermPrintCupsTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<TestScheduler> scheduler_;

    QList<PdfPage> onlyJob() {
        [&] { QVERIFY2(scheduler_->waitForJobs(1, 10000), qPrintable(scheduler_->errorLog())); }();
        QTest::qWait(100);
        const QStringList files = scheduler_->jobFiles();
        [&] { QCOMPARE(files.size(), 1); }();
        return files.isEmpty() ? QList<PdfPage>() : printing::test::readPdfText(files.first());
    }

    // The term's one job: the lines in their order, each centred on the
    // printable width, their tops one line step apart, the last line's top
    // (lines x step) div 2 below the middle; corner is where the printable
    // area starts on the page, in points.
    void checkTheSheet(const TTermWnd& w, int dpi, QPointF corner) {
        const int step = printing::MulDiv(10, dpi, 72);
        const int pageWidth = printing::Printer().PageWidth();
        const int pageHeight = printing::Printer().PageHeight();
        const QList<PdfPage> pages = onlyJob();
        QCOMPARE(pages.size(), 1);
        const QStringList text = w.Lines().lines();
        const int count = static_cast<int>(text.size());
        const int lastTop = pageHeight / 2 + (count * step) / 2;
        QList<PdfLine> printed = pages[0].lines;
        for (int i = 0; i < count; ++i) {
            if (text[i].isEmpty())
                continue;
            QVERIFY2(!printed.isEmpty(), qPrintable(text[i]));
            const PdfLine line = printed.takeFirst();
            QCOMPARE(line.text, text[i].simplified());
            QVERIFY2(qAbs(line.box.center().x() - corner.x() - pointsOf(pageWidth, dpi) / 2) < 0.5,
                     qPrintable(text[i]));
            const int top = lastTop - (count - 1 - i) * step;
            QVERIFY2(qAbs(line.box.top() - corner.y() - pointsOf(top, dpi)) < pointsOf(1, dpi),
                     qPrintable(QStringLiteral("%1 at %2").arg(text[i]).arg(line.box.top())));
        }
        QVERIFY(printed.isEmpty());
    }

  private slots:
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ = printing::test::printThroughCups({.resolutionDpi = kDpi});
    }
    void cleanup() {
        scheduler_.reset();
        store_.reset();
    }

    // One press, one job: the lines in their order, each centred on the
    // printable width, their tops one line step (83 pixels at 10 points)
    // apart, the last line's top (11 x 83) div 2 below the middle.
    void printsTheTermOnOneSheet_data() {
        QTest::addColumn<bool>("abertura");
        QTest::newRow("Termo de Abertura") << true;
        QTest::newRow("Termo de Encerramento") << false;
    }
    void printsTheTermOnOneSheet() {
        QFETCH(bool, abertura);
        const auto w = openTerm(abertura);
        QVERIFY(press(button(*w, "ButtonImprimir")).isEmpty());
        checkTheSheet(*w, kDpi, QPointF());
    }

    // On any paper the queue has by default, in either orientation, the
    // lines are centred on its printable area, which starts where its PPD
    // says; the line step follows the queue's resolution (10 points: 42
    // pixels at 300 dpi, 83 at 600).
    void printsOnTheQueuesPaper_data() {
        printing::test::addPaperRows({{"Letter", 600, false, QPointF(18, 24)},
                                      {"A3", 300, false, QPointF(18, 24)},
                                      {"A5", 600, true, QPointF(36, 18)},
                                      {"Legal", 300, false, QPointF(18, 24)}});
    }
    void printsOnTheQueuesPaper() {
        QFETCH(int, dpi);
        QFETCH(QPointF, corner);
        printing::test::restartOnTheRowsPaper(scheduler_);
        const auto w = openTerm(true);
        QVERIFY(press(button(*w, "ButtonImprimir")).isEmpty());
        checkTheSheet(*w, dpi, corner);
    }

    // What "Fonte" chooses is what prints: face, style, size and colour.
    void printsTheChosenFont() {
        const auto w = openTerm(true);
        {
            ModalDriver driver;
            driver.expect([](QWidget* dialogWindow) {
                auto* dialog = qobject_cast<widgets::FontDialog*>(dialogWindow);
                QFont font(QStringLiteral("Liberation Sans"));
                font.setPointSize(14);
                font.setBold(true);
                font.setItalic(true);
                font.setUnderline(true);
                frame::test::setFontAndColour(dialog, font, QStringLiteral("Vermelho"));
                dialog->accept();
            });
            button(*w, "ButtonFonte")->click();
            QCOMPARE(driver.pending(), 0);
        }
        QVERIFY(press(button(*w, "ButtonImprimir")).isEmpty());
        const QList<PdfPage> pages = onlyJob();
        QCOMPARE(pages.size(), 1);
        const QString file = scheduler_->jobFiles().first();
        QCOMPARE(printing::test::readPdfFonts(file),
                 QStringList(QStringLiteral("LiberationSans-BoldItalic")));

        // 14 points at 600 dpi: em height 117, line step 121.
        const PdfLine first = pages[0].lines.first();
        QCOMPARE(first.text, QStringLiteral("TERMO DE ABERTURA"));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setItalic(true);
        font.setPixelSize(117);
        printing::PagePainter measure;
        QVERIFY(qAbs(first.box.width() - pointsOf(measure.textWidth(first.text, font), kDpi)) <
                pointsOf(3, kDpi));
        QVERIFY(qAbs(pages[0].lines[2].box.top() - pages[0].lines[1].box.top() -
                     pointsOf(121, kDpi)) < 0.01);

        const QImage page = printing::test::renderPdf(file, 150);
        QVERIFY(isUnderlined(page, first, 150));
        int red = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2)
                red += page.pixelColor(x, y).red() > 150 && page.pixelColor(x, y).green() < 100;
        QVERIFY(red > 200);
    }

    // The window's own font is neither underlined nor coloured.
    void designFontPrintsPlain() {
        const auto w = openTerm(false);
        press(button(*w, "ButtonImprimir"));
        const QList<PdfPage> pages = onlyJob();
        const QString file = scheduler_->jobFiles().first();
        QCOMPARE(printing::test::readPdfFonts(file), QStringList("LiberationSerif"));
        QVERIFY(
            !isUnderlined(printing::test::renderPdf(file, 150), pages.at(0).lines.first(), 150));
    }

    // A print system that cannot take the sheet: the user is told in one
    // box, the text stays as it was and nothing reaches the scheduler. Once
    // the fault is mended the next press prints: a printer not among those
    // read at the first press is looked for again.
    void faultsReachTheUser_data() {
        using Fault = std::function<void(TestScheduler&)>;
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("printsOnceMended");
        const QString noDefault = QString(printing::texts::kNoDefaultPrinter) + '.';
        QTest::newRow("no default destination")
            << Fault(&TestScheduler::unsetDefault) << noDefault << true;
        QTest::newRow("scheduler not running") << Fault(&TestScheduler::stop) << noDefault << true;
        QTest::newRow("queue refusing jobs")
            << Fault(&TestScheduler::rejectJobs)
            << QString::fromUtf8(
                   "A impressora predefinida não está a aceitar trabalhos "
                   "(Destination \"Capture\" is not accepting jobs.)")
            << true;
    }
    void faultsReachTheUser() {
        QFETCH(std::function<void(TestScheduler&)>, fault);
        QFETCH(QString, message);
        QFETCH(bool, printsOnceMended);
        const QString text = QStringLiteral("TERMO\n\nDIÁRIO\n");
        fault(*scheduler_);
        const auto w = openTerm(true);
        memoOf(*w)->setPlainText(text);
        QCOMPARE(press(button(*w, "ButtonImprimir")), QStringList(message));
        QTest::qWait(200);
        QCOMPARE(scheduler_->documentsReceived(), 0);
        QVERIFY(w->isVisible());
        QCOMPARE(memoOf(*w)->toPlainText(), text);
        QVERIFY(!printing::Printer().Printing());

        scheduler_.reset();  // a scheduler gives the environment back as it found it
        scheduler_ = std::make_unique<TestScheduler>(TestScheduler::Options{.resolutionDpi = kDpi});
        if (printsOnceMended) {
            QCOMPARE(press(button(*w, "ButtonImprimir")), QStringList());
            QCOMPARE(onlyJob().first().lines.size(), 2);
        } else {
            QCOMPARE(press(button(*w, "ButtonImprimir")), QStringList(message));
        }
    }

    // A second press while the first sheet is being handed over is refused
    // with "Printing in progress"; the first sheet still arrives, alone.
    void secondPressWhileHandingOver() {
        const auto w = openTerm(true);
        QPushButton* imprimir = button(*w, "ButtonImprimir");
        QMetaObject::invokeMethod(imprimir, &QPushButton::click, Qt::QueuedConnection);
        QCOMPARE(press(imprimir),
                 QStringList(QString(printing::texts::kPrinting) + QLatin1Char('.')));
        QCOMPARE(onlyJob().size(), 1);
        QVERIFY(!printing::Printer().Printing());
        QVERIFY(press(imprimir).isEmpty());
        QVERIFY(scheduler_->waitForJobs(2, 10000));
    }
};

QTEST_MAIN(TermPrintCupsTest)
#include "TermPrintCupsTest.moc"
