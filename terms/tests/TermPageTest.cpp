#include <QTest>

#include "printing/FontSize.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/RecordingDevice.h"
#include "terms/TermPage.h"

using printing::test::PrinterOn;
using printing::test::RecordingDevice;

namespace {

// The worked examples' widths: a line of text 611 pixels, an empty one 0, a
// line "wide" 5000.
int widthOfTheExample(const QString& line) {
    if (line == QLatin1String("wide")) {
        return 5000;
    }
    return line.isEmpty() ? 0 : 611;
}

QStringList numberedLines(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i) {
        lines << (i == 0 ? QStringLiteral("wide") : QStringLiteral("line %1").arg(i));
    }
    return lines;
}

}  // namespace

Q_DECLARE_METATYPE(QList<int>)

// A term's sheet as the layout draws it on a printer of fixed metrics,
// whatever window the lines come from.
class TermPageTest : public QObject {
    Q_OBJECT
  private slots:
    // Lines drawn from the last up, each centred; the last's top half the
    // block's em heights below the middle, one line step apart.
    void linesFromTheBottomUp_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("lastTop");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("firstLefts");  // of the lines drawn first

        const QStringList eleven = {"TERMO", "", "a", "b", "c", "d", "e", "f", "g", "", "end"};
        QTest::newRow("12 pt at 600 dpi: em 100, surplus 2")
            << eleven << 12 << 600 << QSize(4800, 6600) << 3850 << 102 << QList<int>{2095, 2400};
        QTest::newRow("10 pt on an odd page: halves truncate apart")
            << eleven << 10 << 600 << QSize(4961, 6803) << 3857 << 83 << QList<int>{2175, 2480};
        QTest::newRow("8 pt") << eleven << 8 << 600 << QSize(4800, 6600) << 3300 + 11 * 67 / 2 << 67
                              << QList<int>{2095};
        QTest::newRow("20 pt: surplus 10") << eleven << 20 << 600 << QSize(4800, 6600)
                                           << 3300 + 11 * 167 / 2 << 177 << QList<int>{2095};
        QTest::newRow("taller and wider than the page")
            << numberedLines(70) << 10 << 720 << QSize(4800, 6600) << 6800 << 100
            << QList<int>{2095};
    }
    void linesFromTheBottomUp() {
        QFETCH(QStringList, lines);
        QFETCH(int, points);
        QFETCH(int, dpi);
        QFETCH(QSize, page);
        QFETCH(int, lastTop);
        QFETCH(int, step);
        QFETCH(QList<int>, firstLefts);
        PrinterOn<RecordingDevice> p(RecordingDevice::Options{
            .pixelsPerInch = dpi, .printableSize = page, .textWidth = widthOfTheExample});
        printing::TFont font;
        font.Face = QFont(QStringLiteral("Times New Roman"));
        font.PixelsPerInch = 96;
        font.setSize(points);
        printing::setUpPrintFont(*p.printer, font);
        printing::printSheet(*p.printer, [&](printing::TCanvas& canvas, QSize size) {
            terms::drawTermPage(canvas, size, terms::TermLines(lines.join('\n')));
        });

        QCOMPARE(p.device->sheets.size(), 1);
        const RecordingDevice::Sheet& sheet = p.device->sheets[0];
        QVERIFY(sheet.handedOver);
        QStringList drawnFirst = lines;
        std::reverse(drawnFirst.begin(), drawnFirst.end());
        QCOMPARE(sheet.texts(), drawnFirst);
        for (int i = 0; i < sheet.drawn.size(); ++i) {
            QCOMPARE(sheet.textTops()[i], lastTop - i * step);
        }
        QCOMPARE(sheet.textLefts().mid(0, firstLefts.size()), firstLefts);
        if (lines.size() == 70) {
            QCOMPARE(sheet.textLefts().last(), 2400 - 2500);  // "wide" starts left of the page
            QCOMPARE(sheet.textTops().last(), -100);
        }
    }

    // An empty text is one sheet with nothing on it.
    void emptyTextIsABlankSheet() {
        PrinterOn<RecordingDevice> p;
        printing::printSheet(*p.printer, [](printing::TCanvas& canvas, QSize size) {
            terms::drawTermPage(canvas, size, terms::TermLines(QString()));
        });
        QCOMPARE(p.device->sheets.size(), 1);
        QVERIFY(p.device->sheets[0].drawn.isEmpty());
    }
};

QTEST_MAIN(TermPageTest)
#include "TermPageTest.moc"
