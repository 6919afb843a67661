/*
 * Checks that the book names come sorted and survive the stored character set unchanged.
 */
#include <QTest>
#include <algorithm>

#include "settings/BookNames.h"
#include "settings/Windows1252.h"

class BookNamesTest : public QObject {
    Q_OBJECT
  private slots:
    void fourNamesInTheirSortedOrder() {
        const QStringList names = settings::bookNames();
        QCOMPARE(names.size(), 4);
        QCOMPARE(names.first(), QStringLiteral("A C T A S"));
        // Sorting a copy keeps the order as delivered for the comparison, so a name added out of
        // place fails here.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, names);
        for (const QString& name : names) {
            QCOMPARE(settings::windows1252::fit(name), name);  // printable as stored
        }
    }
};

QTEST_GUILESS_MAIN(BookNamesTest)
#include "BookNamesTest.moc"
