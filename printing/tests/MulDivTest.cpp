/*
 * Checks the rounding of a × b / c in integers and the conversion between a font's point size and
 * its pixel height, from tables of rows. Qt Test fills a table by running the slot whose name ends
 * in _data, then calls the slot without that ending once per row. QFETCH finds a column by name,
 * so names and types must match those given to addColumn. Nothing is drawn, so the test runs
 * without a GUI application.
 */
#include <QTest>

#include "printing/FontSize.h"
#include "printing/MulDiv.h"

using printing::MulDiv;

class MulDivTest : public QObject {
    Q_OBJECT
  private slots:
    void roundsHalvesAwayFromZero_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        // em heights of point sizes at printer resolutions
        QTest::newRow("8 pt at 300") << 8 << 300 << 72 << 33;
        QTest::newRow("10 pt at 300") << 10 << 300 << 72 << 42;
        QTest::newRow("11 pt at 300") << 11 << 300 << 72 << 46;
        QTest::newRow("14 pt at 300") << 14 << 300 << 72 << 58;
        QTest::newRow("8 pt at 600") << 8 << 600 << 72 << 67;
        QTest::newRow("10 pt at 600") << 10 << 600 << 72 << 83;
        QTest::newRow("12 pt at 600") << 12 << 600 << 72 << 100;
        QTest::newRow("14 pt at 600") << 14 << 600 << 72 << 117;
        // a screen font of 13 pixels reads as 10 points
        QTest::newRow("-13 px at 96") << -13 << 72 << 96 << -10;
        QTest::newRow("half up") << 1 << 3 << 2 << 2;
        QTest::newRow("half, negative product") << -1 << 3 << 2 << -2;
        // The quotient's sign decides the direction, whichever operand brings it: 3 / -2 is -1.5
        // and goes to -2.
        QTest::newRow("half, negative divisor") << 3 << 1 << -2 << -2;
        QTest::newRow("half, both negative") << -3 << 1 << -2 << 2;
        QTest::newRow("below half") << 7 << 1 << 5 << 1;
        // The product, 6000000000, does not fit in 32 bits although the quotient does, so the
        // intermediate value must be wider than that.
        QTest::newRow("no overflow inside") << 2000000000 << 3 << 4 << 1500000000;
        QTest::newRow("division by zero") << 5 << 5 << 0 << -1;
        // The quotient, 4000000000, is above the int limit of 2147483647; it gives -1, as a zero
        // divisor does.
        QTest::newRow("result too large") << 2000000000 << 4 << 2 << -1;
    }
    void roundsHalvesAwayFromZero() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, result);
        QCOMPARE(MulDiv(a, b, c), result);
    }

    // A window font's height and point size, as the font dialog and the
    // print font convert them.
    void fontSizeAndHeight_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("resolution");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("sizeReadBack");
        QTest::newRow("10 pt on the screen") << 10 << 96 << -13 << 10;
        // 11 × 96 / 72 is 14.67, hence 15 pixels with a minus sign; back again, 15 × 72 / 96 is
        // 11.25, hence 11.
        QTest::newRow("11 pt on the screen") << 11 << 96 << -15 << 11;
        QTest::newRow("14 pt on the screen") << 14 << 96 << -19 << 14;
        QTest::newRow("12 pt at 600") << 12 << 600 << -100 << 12;
        QTest::newRow("10 pt at 300") << 10 << 300 << -42 << 10;
        QTest::newRow("1 pt at 72") << 1 << 72 << -1 << 1;
    }
    void fontSizeAndHeight() {
        QFETCH(int, size);
        QFETCH(int, resolution);
        QFETCH(int, height);
        QFETCH(int, sizeReadBack);
        QCOMPARE(printing::heightOfSize(size, resolution), height);
        QCOMPARE(printing::sizeOfHeight(height, resolution), sizeReadBack);
    }
};

QTEST_GUILESS_MAIN(MulDivTest)
#include "MulDivTest.moc"
