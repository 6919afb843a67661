/*
 * Checks the placing of a PDF page at three levels: the arithmetic of placedPageRect, the calls a
 * RecordingDevice notes, and the pixels a PageDevice paints into an image. The first test compares
 * with fixed rectangles. The preview test takes placedPageRect itself as its measure, so wrong
 * arithmetic shows in the first test and not necessarily in the last. The tests that draw write
 * their PDF to a shared temporary directory and open it before they begin a sheet.
 */
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "printing/PageDevice.h"
#include "printing/PagePlacement.h"
#include "printing/PdfDocument.h"
#include "printing/Printer.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/MinutePdf.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/RecordingDevice.h"

using printing::PlacedPage;
using printing::placedPageRect;
using printing::test::RecordingDevice;

namespace {

// The expected rectangles are written to three decimals, so a hundredth of a dot absorbs their
// rounding without hiding a wrong scale or a wrong centring.
bool near(const QRectF& a, const QRectF& b) {
    return qAbs(a.left() - b.left()) < 0.01 && qAbs(a.top() - b.top()) < 0.01 &&
           qAbs(a.width() - b.width()) < 0.01 && qAbs(a.height() - b.height()) < 0.01;
}

QString describe(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

}  // namespace

// Where a page of a user's PDF goes on a sheet, and how each printer that is
// not the print path (the recording printer, the preview) takes it.
class PagePlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The page as shown, at the printer's resolution, scaled down (never
    // up) to fit, proportions kept, top at the area's top, centred across.
    void placedPageRectFollowsTheRule_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QRectF>("placed");
        // 200 pt at 600 dpi are 200 * 600 / 72 = 1666.667 dots, less than 4000, so nothing is
        // scaled; the left edge is 100 + (4000 - 1666.667) / 2 = 1266.667.
        QTest::newRow("smaller page keeps its size, centred")
            << QRect(100, 200, 4000, 5000) << QSizeF(200, 150) << 600
            << QRectF(1266.667, 200, 1666.667, 1250);
        QTest::newRow("wider page fits the width")
            << QRect(0, 0, 4000, 5000) << QSizeF(842, 595) << 600 << QRectF(0, 0, 4000, 2826.603);
        // The height of 842 pt is 7016.667 dots and must shrink to 3000, a factor of 0.42755. The
        // width becomes 4958.333 * 0.42755 = 2119.952, and half of what is left of 6000 gives
        // 1940.024.
        QTest::newRow("taller page fits the height, centred")
            << QRect(0, 0, 6000, 3000) << QSizeF(595, 842) << 600
            << QRectF(1940.024, 0, 2119.952, 3000);
        QTest::newRow("page of the area's size")
            << QRect(10, 20, 600, 300) << QSizeF(72, 36) << 600 << QRectF(10, 20, 600, 300);
        QTest::newRow("300 dpi, taller than the area")
            << QRect(50, 60, 3000, 2000) << QSizeF(612, 792) << 300
            << QRectF(777.273, 60, 1545.455, 2000);
    }
    void placedPageRectFollowsTheRule() {
        QFETCH(QRect, area);
        QFETCH(QSizeF, page);
        QFETCH(int, dpi);
        QFETCH(QRectF, placed);
        const QRectF got = placedPageRect(area, page, dpi);
        QVERIFY2(near(got, placed), qPrintable(describe(got)));
    }

    // The recording printer keeps each placement with the sheet, in drawing
    // order; outside a page job placing raises as TextOut does.
    void placementsAreRecorded() {
        const QString path = dir_.filePath(QStringLiteral("ata.pdf"));
        QVERIFY(printing::test::writeMinute(path, QSizeF(595, 842), 2));
        const auto minute = printing::PdfDocument::open(path);
        printing::test::PrinterOn<RecordingDevice> p;
        printing::TCanvas& canvas = p.printer->Canvas();
        // No sheet has been begun here, so the placement must raise. The count of one sheet
        // further down also shows that the refused call left no sheet behind.
        QCOMPARE(printing::test::printerFailure([&] {
                     canvas.PlacePage(QRect(0, 0, 10, 10), {minute, 0});
                 }),
                 QString(printing::texts::kNotPrinting));
        printing::printSheet(*p.printer, [&](printing::TCanvas& c, QSize) {
            c.TextOut(0, 0, QStringLiteral("Folha 1"));
            c.PlacePage(QRect(0, 600, 4800, 6000), PlacedPage{minute, 1});
            c.PlacePage(QRect(10, 20, 30, 40), PlacedPage{minute, 0});
        });
        QCOMPARE(p.device->sheets.size(), 1);
        // Pages count from 0, so "page 1" is the second page. The record holds the area as it was
        // passed, not the fitted rectangle: 4800x6000 does not have the proportions of a 595x842
        // page.
        QCOMPARE(p.device->sheets[0].drawing(),
                 QStringList({"0,0 Folha 1", "page 1 of ata.pdf in 0,600 4800x6000",
                              "page 0 of ata.pdf in 10,20 30x40"}));
    }

    // The preview draws the page, rendered at the painter's own resolution,
    // into its place: its ink fills the placed rectangle and stays in it.
    void previewDrawsThePageInItsPlace_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("rotation");
        QTest::newRow("A4 turned 90") << QSizeF(595, 842) << 90;
        QTest::newRow("A3, larger than the area") << QSizeF(842, 1191) << 0;
        QTest::newRow("small page") << QSizeF(200, 150) << 0;
    }
    void previewDrawsThePageInItsPlace() {
        QFETCH(QSizeF, size);
        QFETCH(int, rotation);
        const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        QVERIFY(printing::test::writeMinute(path, size, 1, rotation));
        const auto minute = printing::PdfDocument::open(path);

        // An A4 sheet at 600 dpi, shown at 72 pixels per inch.
        const printing::PageSetup setup{
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 600, false};
        // One pixel stands for one point of the A4 sheet.
        QImage screen(595, 842, QImage::Format_RGB32);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        // Drawing is in dots of 600 to the inch; the scale of 0.12 brings it down to the 72 pixels
        // per inch of the image.
        painter.scale(72.0 / 600, 72.0 / 600);
        printing::test::PrinterOn<printing::PageDevice> p(setup);
        p.device->drawOn(&painter);
        const QRect area(300, 1200, 4000, 5000);
        printing::printSheet(*p.printer, [&](printing::TCanvas& canvas, QSize) {
            canvas.PlacePage(area, {minute, 0});
        });
        // Painting ends before the pixels are read.
        painter.end();

        const QRectF placed = placedPageRect(area, minute->pageSize(0), 600);
        // The same 0.12 takes the placed rectangle to pixels: the area's corner 300,1200 comes to
        // 36,144.
        const QRectF shown(placed.topLeft() * 0.12, placed.size() * 0.12);
        // Starts null, so the first band united with it gives that band alone; with no ink at all
        // it stays empty and the check of the size fails.
        QRect ink;
        for (const QRect& band : printing::test::inkBands(screen)) {
            ink |= band;
        }
        // A pixel of margin on each side allows for edges that fall between pixels.
        QVERIFY2(shown.adjusted(-1, -1, 1, 1).contains(QRectF(ink)),
                 qPrintable(describe(ink) + " not in " + describe(shown)));
        // The upper bound alone would pass a page drawn too small. The small page, 200x150 pixels
        // here, must have ink wider than 160 and higher than 120.
        QVERIFY2(ink.width() > 0.8 * shown.width() && ink.height() > 0.8 * shown.height(),
                 qPrintable(describe(ink) + " does not fill " + describe(shown)));
    }

  private:
    // Removed with its files when the test object goes. The rows share it, so each names its file
    // by its data tag.
    QTemporaryDir dir_;
};

QTEST_MAIN(PagePlacementTest)
#include "PagePlacementTest.moc"
