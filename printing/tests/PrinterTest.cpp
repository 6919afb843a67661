#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>

#include "printing/Font.h"
#include "printing/FontSize.h"
#include "printing/PagePainter.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/RecordingDevice.h"

using printing::test::RecordingDevice;

namespace {

using RecordingPrinter = printing::test::PrinterOn<RecordingDevice>;

// A control showing a face at a whole point size, held as pixels of its
// screen, as the windows hold their fonts.
// A control's font on a 96-dpi screen at a whole point size.
printing::TFont screenFontOfSize(int size) {
    printing::TFont font;
    font.Face = QFont(QStringLiteral("Times New Roman"));
    font.PixelsPerInch = 96;
    font.setSize(size);
    return font;
}

}  // namespace

class PrinterTest : public QObject {
    Q_OBJECT
  private slots:
    // em height / size surplus / line step of a control's font once the
    // page job has begun, on the first print and on a later one.
    void printFontMetrics_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("em");
        QTest::addColumn<int>("surplus");
        QTest::addColumn<int>("step");
        const struct {
            int size, resolution, em, surplus, step;
        } rows[] = {{8, 300, 33, 0, 33},    {10, 300, 42, 0, 42},    {11, 300, 46, 1, 47},
                    {12, 300, 50, 2, 52},   {14, 300, 58, 4, 62},    {8, 600, 67, 0, 67},
                    {10, 600, 83, 0, 83},   {11, 600, 92, 1, 93},    {12, 600, 100, 2, 102},
                    {14, 600, 117, 4, 121}, {20, 600, 167, 10, 177}, {10, 72, 10, 0, 10},
                    {9, 1200, 150, 0, 150}};
        for (const auto& r : rows) {
            QTest::addRow("%d pt at %d", r.size, r.resolution)
                << r.size << r.resolution << r.em << r.surplus << r.step;
        }
    }
    void printFontMetrics() {
        QFETCH(int, size);
        QFETCH(int, resolution);
        QFETCH(int, em);
        QFETCH(int, surplus);
        QFETCH(int, step);
        RecordingPrinter p(RecordingDevice::Options{.pixelsPerInch = resolution});
        const printing::TFont control = screenFontOfSize(size);
        const printing::TFont& font = p.printer->Canvas().Font;
        for (int print = 1; print <= 2; ++print) {
            printing::setUpPrintFont(*p.printer, control);
            p.printer->BeginDoc();
            QCOMPARE(font.Height, -em);
            QCOMPARE(font.Size(), size);
            QCOMPARE(printing::sizeSurplus(font), surplus);
            QCOMPARE(printing::lineStep(font), step);
            p.printer->EndDoc();
        }
    }

    // A font handed over from a control drawn at another resolution keeps
    // its point size, and what the canvas draws with is that em height in
    // the control's face and style, in its text colour.
    void fontAssignmentKeepsThePointSize() {
        printing::TFont printFont;
        printFont.PixelsPerInch = 600;
        printing::TFont control;
        control.Face = QFont("Liberation Sans");
        control.Face.setBold(true);
        control.Face.setUnderline(true);
        control.Color = Qt::darkRed;
        control.PixelsPerInch = 96;
        control.Height = -16;  // 12 points
        printFont.assign(control);
        QCOMPARE(printFont.Height, -100);
        QCOMPARE(printFont.Size(), 12);
        QCOMPARE(printFont.Color, QColor(Qt::darkRed));

        const QFont drawn = printFont.toQFont();
        QCOMPARE(drawn.pixelSize(), 100);
        QCOMPARE(drawn.family(), QStringLiteral("Liberation Sans"));
        QVERIFY(drawn.bold() && drawn.underline() && !drawn.italic());
        QVERIFY(!drawn.kerning());
    }

    void pageJobStates() {
        RecordingPrinter p;
        printing::TPrinter& printer = *p.printer;
        printing::TCanvas& canvas = printer.Canvas();
        const QString notPrinting = printing::texts::kNotPrinting;
        QCOMPARE(printing::test::printerFailure([&] { printer.EndDoc(); }), notPrinting);
        QCOMPARE(printing::test::printerFailure([&] { canvas.TextOut(0, 0, "A"); }), notPrinting);
        QCOMPARE(printing::test::printerFailure([&] { canvas.LineTo(10, 0); }), notPrinting);
        // Measuring and the page's size need no page job.
        QCOMPARE(canvas.TextWidth("ABC"), 30);
        QCOMPARE(printer.PageWidth(), 4800);
        QCOMPARE(printer.PageHeight(), 6600);
        QVERIFY(p.device->sheets.isEmpty());

        printer.BeginDoc();
        canvas.TextOut(1, 2, "first");
        QCOMPARE(printing::test::printerFailure([&] { printer.BeginDoc(); }),
                 QString(printing::texts::kPrinting));
        QVERIFY(printer.Printing());
        canvas.TextOut(3, 4, "second");
        printer.EndDoc();
        QVERIFY(!printer.Printing());
        QCOMPARE(p.device->sheets.size(), 1);
        QCOMPARE(p.device->sheets[0].texts(), QStringList({"first", "second"}));
        QVERIFY(p.device->sheets[0].handedOver);
        QCOMPARE(printing::test::printerFailure([&] { printer.EndDoc(); }), notPrinting);

        printer.BeginDoc();
        printer.EndDoc();
        QCOMPARE(p.device->sheets.size(), 2);
        QVERIFY(p.device->sheets[1].drawn.isEmpty());
    }

    // The printer is chosen at the first need and kept; a failed choice is
    // tried again at the next need.
    void printerIsChosenOnceItSucceeds() {
        RecordingPrinter p(
            RecordingDevice::Options{.selectFailure = QString(printing::texts::kNoDefaultPrinter)});
        printing::TPrinter& printer = *p.printer;
        QCOMPARE(p.device->selections, 0);
        QCOMPARE(printing::test::printerFailure([&] { printer.BeginDoc(); }),
                 QString(printing::texts::kNoDefaultPrinter));
        QVERIFY(!printer.Printing());
        QCOMPARE(printing::test::printerFailure([&] { printer.Handle(); }),
                 QString(printing::texts::kNoDefaultPrinter));
        QCOMPARE(p.device->selections, 2);
        QVERIFY(p.device->sheets.isEmpty());

        p.device->options().selectFailure.reset();
        printer.Handle();
        printer.BeginDoc();
        printer.EndDoc();
        printer.PageWidth();
        QCOMPARE(p.device->selections, 3);
    }

    void linesRunFromThePenPosition() {
        RecordingPrinter p;
        printing::TCanvas& canvas = p.printer->Canvas();
        p.printer->BeginDoc();
        canvas.MoveTo(0, 800);
        canvas.LineTo(4800, 800);
        canvas.LineTo(4800, 900);
        p.printer->EndDoc();
        const auto& drawn = p.device->sheets[0].drawn;
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(drawn[0].at, QPoint(0, 800));
        QCOMPARE(drawn[0].to, QPoint(4800, 800));
        QCOMPARE(drawn[1].at, QPoint(4800, 800));
        QCOMPARE(drawn[1].to, QPoint(4800, 900));
    }

    // A failure while the sheet is drawn still hands the sheet over, as
    // drawn so far, and is then reported.
    void failedDrawingStillEndsTheJob() {
        RecordingPrinter p(RecordingDevice::Options{.failingTextOut = 2});
        printing::TPrinter& printer = *p.printer;
        const QString message = printing::test::printerFailure([&] {
            printing::printSheet(printer, [&](printing::TCanvas& canvas, QSize) {
                canvas.TextOut(0, 0, "one");
                canvas.TextOut(0, 100, "two");
                canvas.TextOut(0, 200, "three");
            });
        });
        QCOMPARE(message, QStringLiteral("Drawing failed"));
        QVERIFY(!printer.Printing());
        QCOMPARE(p.device->sheets.size(), 1);
        QVERIFY(p.device->sheets[0].handedOver);
        QCOMPARE(p.device->sheets[0].texts(), QStringList({"one"}));
    }

    // Text as the printer sets it: whole-pixel advances straight from the
    // face, no kerning. Times New Roman is Liberation Serif, whose advances
    // at a 2048-pixel em are the face's units.
    void textWidthSumsWholePixelAdvances() {
        printing::PagePainter painter;
        QFont font("Times New Roman");
        font.setPixelSize(2048);
        QCOMPARE(painter.textWidth("A W", font), 1479 + 512 + 1933);
        font.setPixelSize(100);
        QCOMPARE(painter.textWidth("AV", font),
                 painter.textWidth("A", font) + painter.textWidth("V", font));
        QCOMPARE(painter.textWidth("", font), 0);
        QCOMPARE(painter.cellHeight(font), 89 + 22);
    }

    // A rule from (0, y) to (W, y) blackens exactly W pixels of row y, in
    // either direction; a vertical one leaves its end point out too.
    void rulesLeaveOutTheirEndPoint() {
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            printing::PagePainter::line(painter, QPoint(0, 10), QPoint(100, 10));
            printing::PagePainter::line(painter, QPoint(100, 20), QPoint(40, 20));
            printing::PagePainter::line(painter, QPoint(5, 30), QPoint(5, 50));
        }
        QCOMPARE(printing::test::darkPixelsInRow(image, 10), 100);
        QCOMPARE(qGray(image.pixel(99, 10)), 0);
        QCOMPARE(qGray(image.pixel(100, 10)), 255);
        QCOMPARE(printing::test::darkPixelsInRow(image, 20), 60);
        QCOMPARE(qGray(image.pixel(40, 20)), 255);
        QCOMPARE(qGray(image.pixel(41, 20)), 0);
        QCOMPARE(qGray(image.pixel(100, 20)), 0);
        QCOMPARE(qGray(image.pixel(5, 49)), 0);
        QCOMPARE(qGray(image.pixel(5, 50)), 255);
        QCOMPARE(
            printing::test::darkPixelsInRow(image, 9) + printing::test::darkPixelsInRow(image, 11),
            0);
    }

    // The text cell is opaque white: text drawn after a rule whitens the rule
    // along the text's width and no further; the glyphs stay in the cell and
    // take the font's colour.
    void textCellCoversWhatIsBelow() {
        QImage image(400, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        printing::PagePainter pagePainter;
        QFont font("Times New Roman");
        font.setPixelSize(40);
        const int width = pagePainter.textWidth("mm", font);
        const int cell = pagePainter.cellHeight(font);
        {
            QPainter painter(&image);
            printing::PagePainter::line(painter, QPoint(0, 30), QPoint(400, 30));
            pagePainter.textOut(painter, QPoint(100, 30 - cell + 1), "mm", font, Qt::red);
        }
        QCOMPARE(printing::test::darkPixelsInRow(image, 30, 0, 100), 100);
        QCOMPARE(printing::test::darkPixelsInRow(image, 30, 100, 100 + width), 0);
        QCOMPARE(printing::test::darkPixelsInRow(image, 30, 100 + width, 400), 300 - width);
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80) {
                    ++red;
                    QVERIFY(x >= 100 && x < 100 + width && y > 30 - cell && y <= 30);
                }
            }
        }
        QVERIFY(red > 100);
    }
};

QTEST_MAIN(PrinterTest)
#include "PrinterTest.moc"
