/*
 * Pins down how a text becomes a list of lines and how the list is turned back into text. A break
 * ends a line rather than separating two, so a final break adds no line of its own. TermLines is
 * built straight from strings, without a window, so no GUI application is needed.
 */
#include <QTest>

#include "terms/TermLines.h"

using terms::TermLines;

class TermLinesTest : public QObject {
    Q_OBJECT
  private slots:
    void textSplitsIntoLinesAtEachBreak_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("one line") << "A" << QStringList{"A"};
        QTest::newRow("one trailing break adds no line") << "A\n" << QStringList{"A"};
        QTest::newRow("second trailing break adds an empty line") << "A\n\n"
                                                                  << QStringList{"A", ""};
        // One break ends one empty line, unlike the empty text above, which has no lines at all.
        QTest::newRow("a single break") << "\n" << QStringList{""};
        QTest::newRow("last line without break") << "A\nB" << QStringList{"A", "B"};
        QTest::newRow("empty lines inside") << "A\n\n\nB\n" << QStringList{"A", "", "", "B"};
        QTest::newRow("blanks kept") << "  a  \n" << QStringList{"  a  "};
    }
    void textSplitsIntoLinesAtEachBreak() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const TermLines list(text);
        QCOMPARE(list.count(), lines.size());
        QCOMPARE(list.lines(), lines);
    }

    void lineIndexPastTheEndIsEmpty() {
        const TermLines list(QStringLiteral("A\nB\n"));
        QCOMPARE(list.line(1), QStringLiteral("B"));
        QCOMPARE(list.line(2), QString());  // the empty piece after the last break
        QCOMPARE(list.line(3), QString());
        QCOMPARE(list.line(-1), QString());
    }

    void longLinesAreCut() {
        const QString longLine = QString(4096, QLatin1Char('x')) + QStringLiteral("yz");
        const TermLines list(longLine + QStringLiteral("\nfim"));
        QCOMPARE(list.line(0), QString(4096, QLatin1Char('x')));
        QCOMPARE(list.line(1), QStringLiteral("fim"));
    }

    void clearingAndAddingGivesBackTheLines_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("last empty") << QStringList{"TERMO", "", "O Ajudante", ""};
        QTest::newRow("only empty") << QStringList{"", ""};
    }
    void clearingAndAddingGivesBackTheLines() {
        QFETCH(QStringList, lines);
        const QString text = TermLines::textOf(lines);
        // Every line gets its own break, the last included. That is what preserves a last empty
        // line: {"", ""} becomes two breaks and reads back as two lines, where a single break
        // between them would read back as one.
        QCOMPARE(text.count(QLatin1Char('\n')), lines.size());
        QCOMPARE(TermLines(text).lines(), lines);
    }
};

QTEST_GUILESS_MAIN(TermLinesTest)
#include "TermLinesTest.moc"
