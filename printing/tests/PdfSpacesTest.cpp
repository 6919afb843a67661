/*
 * Runs restoreSpaces on small pieces of PDF source and compares the bytes with those expected.
 * Each row isolates one rule: which number of a map entry may change, and where nothing may change
 * at all. The replacement has as many characters as the original.
 */
#include <QTest>

#include "printing/PdfSpaces.h"

// Glyphs the toolkit maps back to a tab are mapped back to the space, in the
// fonts' character maps only, with every byte kept in its place.
class PdfSpacesTest : public QObject {
    Q_OBJECT
  private slots:
    void spacesComeBack_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Within the brackets are the values for glyphs 1 to 3 in turn; only the second, 0009,
        // becomes 0020.
        QTest::newRow("listed range") << QByteArray(
                                             "2 beginbfrange\n<0000> <0000> <0000>\n"
                                             "<0001> <0003> [<0046> <0009> <006E>]\n"
                                             "endbfrange\n")
                                      << QByteArray(
                                             "2 beginbfrange\n<0000> <0000> <0000>\n"
                                             "<0001> <0003> [<0046> <0020> <006E>]\n"
                                             "endbfrange\n");
        // The first two numbers are the glyph range and the third its value, so only the last one
        // changes.
        QTest::newRow("glyph 9 stays glyph 9")
            << QByteArray("1 beginbfrange\n<0009> <0009> <0009>\nendbfrange\n")
            << QByteArray("1 beginbfrange\n<0009> <0009> <0020>\nendbfrange\n");
        QTest::newRow("one glyph") << QByteArray("1 beginbfchar\n<0009> <0009>\nendbfchar\n")
                                   << QByteArray("1 beginbfchar\n<0009> <0020>\nendbfchar\n");
        QTest::newRow("page text is not a character map")
            << QByteArray("BT <0009> Tj ET\n") << QByteArray("BT <0009> Tj ET\n");
        // Without the closing endbfrange the section is left as it is.
        QTest::newRow("a map cut short") << QByteArray("1 beginbfrange\n<0001> <0001> [<0009>]")
                                         << QByteArray("1 beginbfrange\n<0001> <0001> [<0009>]");
    }
    void spacesComeBack() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // Works in place on the local copy made by QFETCH.
        printing::restoreSpaces(before);
        QCOMPARE(before, after);
    }
};

QTEST_MAIN(PdfSpacesTest)
#include "PdfSpacesTest.moc"
