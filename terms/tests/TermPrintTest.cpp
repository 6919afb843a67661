#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "printing/FontSize.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/RecordingDevice.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/tests/support/SheetDialogs.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"

using frame::test::child;
using frame::test::ModalDriver;
using printing::test::RecordingDevice;
using settings::test::StoreFixture;
using terms::TTermWnd;

namespace {

// Lines of text are 611 pixels wide, empty ones 0, unless a test says more.
int widthOfTheExample(const QString& line) {
    return line.isEmpty() ? 0 : 611;
}

// The program's printer on a fresh recording device; lines of text as wide
// as in the worked examples unless a test says otherwise.
RecordingDevice& recordOn(RecordingDevice::Options options) {
    if (!options.textWidth)
        options.textWidth = widthOfTheExample;
    return printing::test::recordOnThePrinter(std::move(options));
}

QPlainTextEdit* memoOf(const QWidget& w) {
    return child<QPlainTextEdit>(w, "Memo");
}

void setPoints(TTermWnd& w, int size) {
    QPlainTextEdit* memo = memoOf(w);
    memo->setFont(printing::withSize(memo->font(), size, memo->logicalDpiY()));
}

// Presses "Imprimir" and answers any message box, returning what they said.
QStringList pressImprimir(TTermWnd& w) {
    return frame::test::answeringBoxes([&w] { child<QPushButton>(w, "ButtonImprimir")->click(); });
}

// The tops a block of n lines gets, in drawing order (last line first).
QList<int> topsFrom(int lastTop, int step, int n) {
    QList<int> tops;
    for (int i = 0; i < n; ++i)
        tops << lastTop - i * step;
    return tops;
}

}  // namespace

// Term printing on a printer with fixed metrics: where every line goes.
class TermPrintTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;

  private slots:
    void init() { store_ = std::make_unique<StoreFixture>(); }
    void cleanup() { store_.reset(); }

    // The starting text at 12 points on a 600-dpi printer: em height 100,
    // surplus 2, line step 102; the block's last line anchored 550 pixels
    // below the middle of a 6600-pixel page.
    void startingTextAtTwelvePoints() {
        RecordingDevice& device = recordOn({.printableSize = QSize(4800, 6600)});
        terms::TTermoAberturaWnd w;
        setPoints(w, 12);
        QVERIFY(pressImprimir(w).isEmpty());

        QCOMPARE(device.sheets.size(), 1);
        const RecordingDevice::Sheet& sheet = device.sheets[0];
        QVERIFY(sheet.handedOver);
        QCOMPARE(sheet.textTops(),
                 QList<int>({3850, 3748, 3646, 3544, 3442, 3340, 3238, 3136, 3034, 2932, 2830}));
        QStringList texts = w.Lines().lines();
        std::reverse(texts.begin(), texts.end());
        QCOMPARE(sheet.texts(), texts);
        QCOMPARE(sheet.texts().first(), QStringLiteral("O Ajudante"));
        QCOMPARE(sheet.textLefts()[0], 2095);
        QCOMPARE(sheet.textLefts()[1], 2400);  // line 9 is empty
        const QFont printed = sheet.drawn[0].font;
        QCOMPARE(printed.pixelSize(), 100);
        QCOMPARE(printed.family(), QStringLiteral("Times New Roman"));
    }

    // "Ler (originais)" adds an empty last line: drawn first, as nothing, at
    // 3300 + 12 x 100 / 2 = 3900, it lifts the visible text by 52 pixels.
    void originalsEndWithAnEmptyLine() {
        RecordingDevice& device = recordOn({.printableSize = QSize(4800, 6600)});
        terms::TTermoAberturaWnd w;
        setPoints(w, 12);
        child<QAction>(w, "ItemLeroriginais")->trigger();
        pressImprimir(w);
        const RecordingDevice::Sheet& sheet = device.sheets.at(0);
        QCOMPARE(sheet.textTops(), topsFrom(3900, 102, 12));
        QCOMPARE(sheet.texts()[0], QString());
        QCOMPARE(sheet.texts()[1], QStringLiteral("O Ajudante"));
        QCOMPARE(sheet.textTops()[1], 3798);
        QCOMPARE(sheet.texts().last(), QStringLiteral("TERMO DE ABERTURA"));
        QCOMPARE(sheet.textTops().last(), 2778);
    }

    // The window's own 10 points: 11 x -83 = -913 halves toward zero to
    // -456; the page's width and the line's are halved apart.
    void designFontOnAnOddPage() {
        RecordingDevice& device = recordOn({.printableSize = QSize(4961, 6803)});
        terms::TTermoAberturaWnd w;
        pressImprimir(w);
        const RecordingDevice::Sheet& sheet = device.sheets.at(0);
        QCOMPARE(sheet.textTops(), topsFrom(3857, 83, 11));
        QCOMPARE(sheet.textTops().last(), 3027);
        QCOMPARE(sheet.textLefts().first(), 2175);
        QCOMPARE(sheet.drawn[0].font.pixelSize(), 83);
    }

    // An empty text still makes its one sheet: a blank one.
    void emptyTextPrintsABlankSheet() {
        RecordingDevice& device = recordOn({});
        terms::TTermoEncerraWnd w;
        memoOf(w)->clear();
        QVERIFY(pressImprimir(w).isEmpty());
        QCOMPARE(device.sheets.size(), 1);
        QVERIFY(device.sheets[0].handedOver);
        QVERIFY(device.sheets[0].drawn.isEmpty());
    }

    // Two presses, two sheets, the same; the window keeps its text and font.
    void eachPressIsItsOwnSheet() {
        RecordingDevice& device = recordOn({});
        terms::TTermoAberturaWnd w;
        const QString text = memoOf(w)->toPlainText();
        const QFont font = memoOf(w)->font();
        pressImprimir(w);
        pressImprimir(w);
        QCOMPARE(device.sheets.size(), 2);
        QCOMPARE(device.sheets[1].textTops(), device.sheets[0].textTops());
        QCOMPARE(device.sheets[1].texts(), device.sheets[0].texts());
        QCOMPARE(memoOf(w)->toPlainText(), text);
        QCOMPARE(memoOf(w)->font(), font);
    }

    // The font of the text is the font printed: face, style and colour.
    void printsInTheTextsFont() {
        RecordingDevice& device = recordOn({});
        terms::TTermoAberturaWnd w;
        QPlainTextEdit* memo = memoOf(w);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setItalic(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        memo->setFont(printing::withSize(font, 14, memo->logicalDpiY()));
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Text, Qt::darkBlue);
        memo->setPalette(palette);
        pressImprimir(w);
        for (const RecordingDevice::Drawn& drawn : device.sheets.at(0).drawn) {
            QCOMPARE(drawn.font.family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(drawn.font.pixelSize(), 117);
            QVERIFY(drawn.font.bold() && drawn.font.italic());
            QVERIFY(drawn.font.underline() && drawn.font.strikeOut());
            QCOMPARE(drawn.color, QColor(Qt::darkBlue));
        }
    }

    // A printer failure is shown; nothing is printed and the window stays
    // with its text.
    void noDefaultPrinter() {
        RecordingDevice& device =
            recordOn({.selectFailure = QString(printing::texts::kNoDefaultPrinter)});
        terms::TTermoAberturaWnd w;
        w.show();
        const QString text = memoOf(w)->toPlainText();
        QCOMPARE(pressImprimir(w),
                 QStringList(QString(printing::texts::kNoDefaultPrinter) + QLatin1Char('.')));
        QVERIFY(device.sheets.isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(memoOf(w)->toPlainText(), text);
        QVERIFY(!printing::Printer().Printing());
    }

    // A field still in the text is pointed out before the term is printed,
    // from the window or its preview, or saved as PDF: each field once, in
    // the order of the text; "Não" keeps the term in the window, "Sim" lets
    // it go as it is. Text that only looks like a field asks nothing.
    void unfilledFieldsAreAskedAbout_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");  // the button pressed, NoButton when none is asked
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("goes");
        const QString text = QString::fromUtf8(
            "TERMO DE ENCERRAMENTO\n«EMPRESA»\n«OUTRO» «MATRICULA»\n«LOCAL», «DATA_EXTENSO»\n"
            "«MATRICULA»");
        const QString fields = QString::fromUtf8(
            "O texto ainda tem campos por preencher: «EMPRESA», «MATRICULA», «LOCAL», "
            "«DATA_EXTENSO». ");
        const QString print = fields + QString::fromUtf8("Quer imprimi-lo assim mesmo?");
        const QString save = fields + QString::fromUtf8("Quer guardá-lo em PDF assim mesmo?");
        for (const char* command : {"ButtonImprimir", "ItemPrevisualizar"}) {
            QTest::addRow("%s, Não", command)
                << command << text << int(QMessageBox::No) << print << false;
            QTest::addRow("%s, Sim", command)
                << command << text << int(QMessageBox::Yes) << print << true;
        }
        QTest::newRow("PDF, Não") << "ItemGuardaremPDF" << text << int(QMessageBox::No) << save
                                  << false;
        QTest::newRow("PDF, Sim") << "ItemGuardaremPDF" << text << int(QMessageBox::Yes) << save
                                  << true;
        const QString noField =
            QString::fromUtf8("Livro «A C T A S»\n«OUTRO» «empresa» «LOCAL\n» LOCAL»");
        for (const char* command : {"ButtonImprimir", "ItemPrevisualizar", "ItemGuardaremPDF"}) {
            QTest::addRow("%s, no field", command)
                << command << noField << int(QMessageBox::NoButton) << QString() << true;
        }
    }
    void unfilledFieldsAreAskedAbout() {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(bool, goes);
        RecordingDevice& device = recordOn({});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("termo.pdf"));
        terms::TTermoEncerraWnd w;
        w.show();
        memoOf(w)->setPlainText(text);
        ModalDriver driver;
        if (command == QLatin1String("ItemPrevisualizar")) {
            // Queued: the question it asks is answered by a later poll.
            driver.expect([](QWidget* modal) {
                auto* preview = qobject_cast<sheets::PreviewWindow*>(modal);
                QVERIFY(preview != nullptr);
                QMetaObject::invokeMethod(child<QPushButton>(*preview, "ButtonImprimir"), "click",
                                          Qt::QueuedConnection);
            });
        }
        QString question;
        if (answer != QMessageBox::NoButton) {
            driver.expect([&question, answer](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box != nullptr);
                question = box->text();
                box->button(QMessageBox::StandardButton(answer))->click();
            });
        }
        // Left waiting when the save is stopped.
        const bool saving = command == QLatin1String("ItemGuardaremPDF");
        if (saving) {
            driver.expect(sheets::test::saveAt(path));
        }
        if (command == QLatin1String("ButtonImprimir")) {
            child<QPushButton>(w, command)->click();
        } else {
            frame::test::trigger(w, command);
        }
        QCOMPARE(question, asked);
        QCOMPARE(driver.pending(), saving && !goes ? 1 : 0);
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('\n')));
        if (saving) {
            QCOMPARE(QFileInfo::exists(path), goes);
            QVERIFY(device.sheets.isEmpty());
        } else {
            QCOMPARE(device.sheets.size(), goes ? 1 : 0);
        }
        if (goes && !saving) {
            QVERIFY(device.sheets[0].texts().contains(text.split('\n').last()));
        }
        QCOMPARE(memoOf(w)->toPlainText(), text);
    }

    // A failure while the lines are drawn still ends the sheet, with the
    // lines drawn before it, and is then shown.
    void failureWhileDrawingEndsTheSheet() {
        RecordingDevice& device = recordOn({.failingTextOut = 4});
        terms::TTermoAberturaWnd w;
        QCOMPARE(pressImprimir(w), QStringList("Drawing failed."));
        QCOMPARE(device.sheets.size(), 1);
        QVERIFY(device.sheets[0].handedOver);
        QCOMPARE(device.sheets[0].texts().size(), 3);
        QVERIFY(!printing::Printer().Printing());
    }
};

QTEST_MAIN(TermPrintTest)
#include "TermPrintTest.moc"
