#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "header/tests/WorkedExample.h"
#include "printing/FontSize.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/RecordingDevice.h"
#include "settings/tests/StoreFixture.h"
#include "widgets/ComboBox.h"
#include "widgets/ProgressWindow.h"
#include "widgets/SpinEdit.h"

using frame::test::child;
using frame::test::ModalDriver;
using header::test::widthOfTheExample;
using printing::test::RecordingDevice;
using settings::test::StoreFixture;

namespace {

// The program's printer on a fresh recording device, with the example's
// widths unless a test says otherwise.
RecordingDevice& recordOn(RecordingDevice::Options options = {}) {
    if (!options.textWidth) {
        options.textWidth = widthOfTheExample;
    }
    return printing::test::recordOnThePrinter(std::move(options));
}

// A header window as a user leaves it before printing: the four fields
// filled, the font at the given point size.
struct Header {
    header::TCabecalhoWnd window;

    explicit Header(int points = 12) {
        window.show();
        QApplication::setActiveWindow(&window);
        setField("EditEmpresa", "Sol, Lda");
        setField("EditSede", "Faro");
        setField("EditCont", "501");
        setField("EditMatr", "77");
        for (const char* name : {"EditEmpresa", "EditSede", "EditCont", "EditMatr"}) {
            auto* edit = child<QLineEdit>(window, name);
            edit->setFont(printing::withSize(edit->font(), points, edit->logicalDpiY()));
        }
    }
    void setField(const char* name, const QString& text) {
        child<QLineEdit>(window, name)->setText(text);
    }
    void tick(const char* box, bool on = true) { child<QCheckBox>(window, box)->setChecked(on); }
    void setNumber(const char* spin, const QString& text) {
        child<widgets::SpinEdit>(window, spin)->setText(text);
    }
    // Presses "Imprimir" and answers any message box, returning what they said.
    QStringList print() {
        return frame::test::answeringBoxes(
            [this] { child<QPushButton>(window, "ButtonImprimir")->click(); });
    }
};

const QStringList kHeadingLinesWithTheBookName = {
    "1700,390 Matr.Cons.Reg.Comercial de : 77", "1700,288 No Cont.: 501",
    "1700,186 Sede       : Faro", "1700,84 Empresa : Sol, Lda"};

}  // namespace

// Header printing on a printer with fixed metrics: 600 dpi, a printable
// area of 4800 x 6600 pixels; 12 points there is an em of 100, surplus 2.
class HeaderPrintTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<StoreFixture> store_;

  private slots:
    void init() { store_ = std::make_unique<StoreFixture>(); }
    void cleanup() { store_.reset(); }

    void workedExample() {
        RecordingDevice& device = recordOn();
        Header h;
        h.tick("CheckBoxLivro");
        h.tick("CheckBoxPage");
        h.setNumber("SpinEditPage", "10");
        h.setNumber("SpinEditNumero", "3");
        QVERIFY(h.print().isEmpty());

        QCOMPARE(device.sheets.size(), 3);
        for (int k = 0; k < 3; ++k) {
            const RecordingDevice::Sheet& sheet = device.sheets[k];
            QVERIFY(sheet.handedOver);
            QCOMPARE(sheet.drawing(), QStringList({"rule 0,800 to 4800,800", "1650,690 A C T A S",
                                                   "rule 0,590 to 4800,590"}) +
                                          kHeadingLinesWithTheBookName +
                                          QStringList(QStringLiteral("4520,0 %1").arg(10 + k)));
            for (const RecordingDevice::Drawn& d : sheet.drawn) {
                if (d.kind == RecordingDevice::Drawn::Text) {
                    QCOMPARE(d.font.pixelSize(), 100);
                    QCOMPARE(d.font.family(), QStringLiteral("Times New Roman"));
                }
            }
        }
        QVERIFY(!printing::Printer().Printing());
    }

    // One sheet, both switches off: the four lines and nothing else. At the
    // window's own 10 points (em 83, no surplus) the lines are 83 apart.
    void bothSwitchesOffAtTenPoints() {
        RecordingDevice& device = recordOn();
        Header h(10);
        h.print();
        QCOMPARE(device.sheets.size(), 1);
        QCOMPARE(device.sheets[0].drawing(),
                 QStringList({"1700,498 Matr.Cons.Reg.Comercial de : 77", "1700,415 No Cont.: 501",
                              "1700,332 Sede       : Faro", "1700,249 Empresa : Sol, Lda"}));
    }

    // Empty fields print their prefixes alone, nothing trimmed.
    void emptyFieldsPrintTheirPrefixes() {
        RecordingDevice& device = recordOn();
        Header h;
        child<QAction>(h.window, "ItemLeroriginais")->trigger();
        h.print();
        QCOMPARE(device.sheets.at(0).texts(),
                 QStringList({"Matr.Cons.Reg.Comercial de : ", "No Cont.: ", "Sede       : ",
                              "Empresa : "}));
    }

    // A run that would number a sheet past the field's highest value is
    // refused before anything prints; the highest value itself prints.
    void pageNumbersPastTheHighestValue() {
        RecordingDevice& device = recordOn();
        Header h;
        h.tick("CheckBoxPage");
        h.setNumber("SpinEditPage", "9999999");
        h.setNumber("SpinEditNumero", "3");
        QCOMPARE(h.print(),
                 QStringList(QString::fromUtf8(
                     "A última folha desta impressão teria o número 10000001, acima do maior "
                     "número de página possível (9999999). Reduza o número de páginas ou a "
                     "página inicial.")));
        QVERIFY(device.sheets.isEmpty());
        h.setNumber("SpinEditNumero", "1");
        QVERIFY(h.print().isEmpty());
        QCOMPARE(device.sheets.size(), 1);
        QCOMPARE(device.sheets[0].drawing().last(), QStringLiteral("4520,0 9999999"));
    }

    // The number starts where the measure puts it while it fits, and ends at
    // the printable area's right edge when it would cross it.
    void pageNumberEndsAtTheEdge_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("fits") << "123"
                              << "4520,0 123";
        QTest::newRow("as wide as the measure") << "1234"
                                                << "4520,0 1234";
        QTest::newRow("wider") << "1234568"
                               << "4310,0 1234568";
    }
    void pageNumberEndsAtTheEdge() {
        QFETCH(QString, page);
        QFETCH(QString, drawn);
        // Digits as wide as the measure's letters: 70 pixels.
        RecordingDevice& device = recordOn(
            {.textWidth = [](const QString& s) { return static_cast<int>(s.size()) * 70; }});
        Header h;
        h.tick("CheckBoxPage");
        h.setNumber("SpinEditPage", page);
        h.print();
        QCOMPARE(device.sheets.at(0).drawing().last(), drawn);
    }

    // A typed name selects no item, and prints as typed between the rules.
    void typedBookNamePrints() {
        RecordingDevice& device = recordOn();
        Header h;
        h.tick("CheckBoxLivro");
        auto* book = child<widgets::ComboBox>(h.window, "ComboBoxLivro");
        book->setFocus();
        book->lineEdit()->selectAll();
        QTest::keyClicks(book->lineEdit(), QStringLiteral("LIVRO DE ACTAS"));
        QCOMPARE(book->ItemIndex(), -1);
        QVERIFY(h.print().isEmpty());
        QCOMPARE(device.sheets.at(0).drawing().mid(0, 3),
                 QStringList({"rule 0,800 to 4800,800", "2330,690 LIVRO DE ACTAS",
                              "rule 0,590 to 4800,590"}));
        QCOMPARE(device.sheets.at(0).drawing().mid(3), kHeadingLinesWithTheBookName);
    }

    // The font and the number of sheets are read once; the switches, the
    // texts and the first page number at every sheet.
    void whatIsReadOnceAndWhatEachSheet() {
        header::TCabecalhoWnd* window = nullptr;
        RecordingDevice& device = recordOn({.onEndPage = [&window] {
            child<QLineEdit>(*window, "SpinEditNumero")->setText(QStringLiteral("1"));
            auto* empresa = child<QLineEdit>(*window, "EditEmpresa");
            empresa->setFont(printing::withSize(empresa->font(), 20, 96));
            empresa->setText(empresa->text() + QLatin1Char('+'));
            auto* livro = child<QCheckBox>(*window, "CheckBoxLivro");
            livro->setChecked(!livro->isChecked());
            auto* page = child<QLineEdit>(*window, "SpinEditPage");
            page->setText(QString::number(page->text().toInt() + 100));
        }});
        Header h;
        window = &h.window;
        h.tick("CheckBoxPage");
        h.setNumber("SpinEditNumero", "3");
        h.print();
        QCOMPARE(device.sheets.size(), 3);
        QCOMPARE(device.sheets[0].texts().last(), QStringLiteral("1"));
        QCOMPARE(device.sheets[1].texts().last(), QStringLiteral("102"));
        QCOMPARE(device.sheets[2].texts().last(), QStringLiteral("203"));
        QCOMPARE(device.sheets[1].drawn.first().kind, RecordingDevice::Drawn::Line);
        QCOMPARE(device.sheets[2].drawn.first().kind, RecordingDevice::Drawn::Text);
        QCOMPARE(device.sheets[2].texts()[3], QStringLiteral("Empresa : Sol, Lda++"));
        for (const RecordingDevice::Sheet& sheet : device.sheets) {
            QCOMPARE(sheet.drawn.last().font.pixelSize(), 100);
        }
    }

    // "Imprimir" takes the focus from the field being typed in, so the
    // print sees the clamped number; a text that is no number reads as 1.
    void printSeesClampedNumbers() {
        RecordingDevice& device = recordOn();
        Header h;
        QVERIFY(QTest::qWaitForWindowActive(&h.window));
        h.tick("CheckBoxPage");
        auto* page = child<widgets::SpinEdit>(h.window, "SpinEditPage");
        page->setFocus();
        page->selectAll();
        QTest::keyClicks(page, QStringLiteral("0"));
        QTest::mouseClick(child<QPushButton>(h.window, "ButtonImprimir"), Qt::LeftButton);
        QCOMPARE(page->text(), QStringLiteral("1"));
        QCOMPARE(device.sheets.size(), 1);
        QCOMPARE(device.sheets[0].texts().last(), QStringLiteral("1"));

        auto* numero = child<widgets::SpinEdit>(h.window, "SpinEditNumero");
        numero->setFocus();
        numero->selectAll();
        const QString decimal = QLatin1Char('2') + QLocale().decimalPoint() + QLatin1Char('5');
        QTest::keyClicks(numero, decimal);
        QTest::mouseClick(child<QPushButton>(h.window, "ButtonImprimir"), Qt::LeftButton);
        QCOMPARE(numero->text(), decimal);
        QCOMPARE(device.sheets.size(), 2);
    }

    // A number of sheets below 1 prints nothing and says nothing.
    void noSheetsBelowOne() {
        RecordingDevice& device = recordOn();
        Header h;
        h.setNumber("SpinEditNumero", "0");
        QVERIFY(h.print().isEmpty());
        QVERIFY(device.sheets.isEmpty());
    }

    // A run of several sheets shows how far it has come, and the window
    // goes when the run ends; a single sheet shows none.
    void progressOfARun() {
        header::TCabecalhoWnd* window = nullptr;
        QStringList seen;
        recordOn({.onEndPage = [&] {
            auto* progress = window->findChild<widgets::ProgressWindow*>();
            seen << (progress != nullptr && progress->isVisible() ? progress->message()
                                                                  : QStringLiteral("none"));
        }});
        Header h;
        window = &h.window;
        h.setNumber("SpinEditNumero", "3");
        h.print();
        QCOMPARE(seen, QStringList({"A imprimir folha 1 de 3", "A imprimir folha 2 de 3",
                                    "A imprimir folha 3 de 3"}));
        QVERIFY(h.window.findChild<widgets::ProgressWindow*>() == nullptr);

        seen.clear();
        h.setNumber("SpinEditNumero", "1");
        h.print();
        QCOMPARE(seen, QStringList("none"));
    }

    void noDefaultPrinter() {
        RecordingDevice& device =
            recordOn({.selectFailure = QString(printing::texts::kNoDefaultPrinter)});
        Header h;
        h.tick("CheckBoxLivro");
        h.setNumber("SpinEditNumero", "3");
        QCOMPARE(h.print(),
                 QStringList(QString(printing::texts::kNoDefaultPrinter) + QLatin1Char('.')));
        QVERIFY(device.sheets.isEmpty());
        QVERIFY(h.window.isVisible());
        QCOMPARE(child<QLineEdit>(h.window, "EditEmpresa")->text(), QStringLiteral("Sol, Lda"));
        QCOMPARE(child<QLineEdit>(h.window, "SpinEditNumero")->text(), QStringLiteral("3"));
        QVERIFY(child<QCheckBox>(h.window, "CheckBoxLivro")->isChecked());
        QVERIFY(h.window.findChild<widgets::ProgressWindow*>() == nullptr);
        QVERIFY(!printing::Printer().Printing());
    }

    // A failure while the second sheet is drawn hands that sheet over as far
    // as it got and ends the run: the first stays printed, the third never
    // comes, and the progress window has gone when the message is shown.
    void failureStopsTheRun() {
        header::TCabecalhoWnd* window = nullptr;
        bool progressUpAtTheMessage = true;
        RecordingDevice& device = recordOn({.failingTextOut = 4 + 2});
        Header h;
        window = &h.window;
        h.setNumber("SpinEditNumero", "3");
        ModalDriver driver;
        QString message;
        driver.expect([&](QWidget* box) {
            auto* progress = window->findChild<widgets::ProgressWindow*>();
            progressUpAtTheMessage = progress != nullptr && progress->isVisible();
            message = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        child<QPushButton>(h.window, "ButtonImprimir")->click();
        QCOMPARE(driver.pending(), 0);
        QCOMPARE(message, QStringLiteral("Drawing failed. Foi enviada 1 de 3 folhas."));
        QVERIFY(!progressUpAtTheMessage);
        QCOMPARE(device.sheets.size(), 2);
        QVERIFY(device.sheets[0].handedOver && device.sheets[1].handedOver);
        QCOMPARE(device.sheets[0].texts().size(), 4);
        QCOMPARE(device.sheets[1].texts(), QStringList("Matr.Cons.Reg.Comercial de : 77"));
        QVERIFY(!printing::Printer().Printing());
        QVERIFY(h.window.isVisible());
    }
};

QTEST_MAIN(HeaderPrintTest)
#include "HeaderPrintTest.moc"
