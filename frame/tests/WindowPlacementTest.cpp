/*
 * Checks two centring rules and the choice of monitor on plain rectangles, so no display is
 * needed. The rows for formulaPosition fit halving screen and window separately, those for
 * screenCentrePosition fit halving their difference, and the two can land a pixel apart. The rows
 * with odd sizes hold that distinction in place.
 */
#include <QTest>

#include "frame/WindowPlacement.h"

using namespace frame::placement;

class WindowPlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void formulaCentresTheOuterFrame_data() {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("position");
        // Each side is halved first: 768 / 2 - 447 / 2 = 384 - 223 = 161, where half the
        // difference of 321 would be 160.
        QTest::newRow("main window on 1024x768")
            << QSize(606, 447) << QSize(1024, 768) << QPoint(209, 161);
        QTest::newRow("odd width, even screen")
            << QSize(451, 300) << QSize(1024, 768) << QPoint(287, 234);
        // A negative result is kept: 200 - 223 = -23, so the top lies above the screen.
        QTest::newRow("display lower than window")
            << QSize(606, 447) << QSize(1024, 400) << QPoint(209, -23);
        QTest::newRow("odd screen") << QSize(101, 101) << QSize(1025, 769) << QPoint(462, 334);
    }
    void formulaCentresTheOuterFrame() {
        QFETCH(QSize, outer);
        QFETCH(QSize, screen);
        QFETCH(QPoint, position);
        QCOMPARE(formulaPosition(outer, screen), position);
    }

    void screenCentreRule_data() {
        const QRect primary(0, 0, 1024, 768);
        const QRect second(1024, 0, 1280, 1024);
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QRect>("active");
        QTest::addColumn<QPoint>("position");
        const QList<QRect> one{primary};
        const QList<QRect> two{primary, second};
        // Here the difference is halved: (1024 - 451) / 2 = 286, one less than formulaPosition
        // gives for the same sizes.
        QTest::newRow("odd width on even screen")
            << QSize(451, 300) << one << QRect(209, 161, 606, 447) << QPoint(286, 234);
        // (768 - 900) / 2 = -66 is raised to 0, which keeps the top edge on the display; the next
        // row does the same for the left edge.
        QTest::newRow("taller than the display")
            << QSize(300, 900) << one << QRect(0, 0, 10, 10) << QPoint(362, 0);
        QTest::newRow("wider than the display")
            << QSize(1100, 300) << one << QRect(0, 0, 10, 10) << QPoint(0, 234);
        QTest::newRow("active on primary")
            << QSize(451, 300) << two << QRect(100, 100, 606, 447) << QPoint(286, 234);
        // The active window picks the monitor: 1024 + (1280 - 451) / 2 = 1024 + 414.
        QTest::newRow("active on second monitor")
            << QSize(451, 300) << two << QRect(1300, 200, 606, 447) << QPoint(1024 + 414, 362);
        // On the second monitor (1280 - 1400) / 2 = -60 and (1024 - 1100) / 2 = -38 stand as they
        // are.
        QTest::newRow("second monitor, not clamped")
            << QSize(1400, 1100) << two << QRect(1300, 200, 606, 447) << QPoint(1024 - 60, -38);
    }
    void screenCentreRule() {
        QFETCH(QSize, outer);
        QFETCH(QList<QRect>, monitors);
        QFETCH(QRect, active);
        QFETCH(QPoint, position);
        QCOMPARE(screenCentrePosition(outer, monitors.first(), monitors, active), position);
    }

    void monitorHoldingTheLargestPart() {
        const QRect a(0, 0, 100, 100), b(100, 0, 100, 100);
        QCOMPARE(monitorOf(QRect(60, 0, 30, 30), a, {a, b}), a);
        // 20 of the 30 columns lie on b and 10 on a, so b wins although the rectangle starts on a.
        QCOMPARE(monitorOf(QRect(90, 0, 30, 30), a, {a, b}), b);
        // Touching no monitor at all, the rectangle falls back to a, the primary.
        QCOMPARE(monitorOf(QRect(500, 500, 10, 10), a, {a, b}), a);
    }
};

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
