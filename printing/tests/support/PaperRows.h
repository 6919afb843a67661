#pragma once

#include <QPointF>
#include <QString>
#include <QTest>
#include <memory>

#include "printing/tests/support/TestScheduler.h"

namespace printing::test {

// A queue's default paper for a test that prints on it: the paper's name,
// the queue's resolution, the orientation, and the corner of the printable
// area that follows from them, in points.
struct PaperCase {
    const char* paper;
    int dpi;
    bool landscape;
    QPointF corner;
};

// The columns paper, dpi, landscape and corner, a row a case, named after
// the paper, the resolution and, when so, the orientation.
inline void addPaperRows(std::initializer_list<PaperCase> cases) {
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QPointF>("corner");
    for (const PaperCase& c : cases) {
        QTest::addRow("%s %d dpi%s", c.paper, c.dpi, c.landscape ? " landscape" : "")
            << QString::fromLatin1(c.paper) << c.dpi << c.landscape << c.corner;
    }
}

// The queue for the paper, the resolution and the orientation of the row
// the test is running.
inline TestScheduler::Options paperQueueOfTheRow() {
    QFETCH(QString, paper);
    QFETCH(int, dpi);
    QFETCH(bool, landscape);
    return paperQueue(paper, dpi, landscape);
}

// Stops the scheduler and starts one with the queue of the running row;
// the old one goes first, the two cannot run at once.
inline void restartOnTheRowsPaper(std::unique_ptr<TestScheduler>& scheduler) {
    scheduler.reset();
    scheduler = std::make_unique<TestScheduler>(paperQueueOfTheRow());
}

}  // namespace printing::test
