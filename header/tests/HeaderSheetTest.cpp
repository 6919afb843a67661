/*
 * Draws header sheets through the layout functions alone, with no window, on a printer that
 * records what it is told to draw, and compares the record with expected texts and coordinates.
 * Each row of the drawing table pairs a sheet with a point size. The print font has to be set up
 * first, because both the drawing and the body area under the heading are measured with it. A
 * second table checks the file name built from a book, a company and the run's sheet numbers.
 */
#include <QTest>

#include "header/HeaderSheet.h"
#include "header/tests/WorkedExample.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/RecordingDevice.h"

using header::HeaderSheet;
using header::test::widthOfTheExample;
using printing::test::PrinterOn;
using printing::test::RecordingDevice;

namespace {

// The braces fill HeaderSheet in the order of its members, so reordering them there changes what
// these values mean. Without the book its name stays empty.
HeaderSheet sheetOfTheExample(bool withBook, bool numbered, qint64 page) {
    return {{QStringLiteral("Sol, Lda"), QStringLiteral("Faro"), QStringLiteral("501"),
             QStringLiteral("77")},
            withBook,
            withBook ? QStringLiteral("A C T A S") : QString(),
            numbered,
            page};
}

}  // namespace

// Lets a HeaderSheet travel through the QVariant behind a test table's column. It has to stand
// outside every namespace and ahead of the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(header::HeaderSheet)

// A header sheet as the layout draws it on a 600-dpi printer with a
// printable area of 4800 x 6600 pixels, whatever window it comes from.
class HeaderSheetTest : public QObject {
    Q_OBJECT
  private slots:
    void drawing_data() {
        QTest::addColumn<HeaderSheet>("sheet");
        QTest::addColumn<int>("points");
        QTest::addColumn<QStringList>("drawn");
        // The list is in drawing order, which climbs the page from the rule at y 800 to the number
        // at y 0. The company lines step up by 100 + 2 = 102: 390, 288, 186, 84.
        QTest::newRow("book and number, 12 pt: em 100, surplus 2")
            << sheetOfTheExample(true, true, 10) << 12
            << QStringList{"rule 0,800 to 4800,800",     "1650,690 A C T A S",
                           "rule 0,590 to 4800,590",     "1700,390 Matr.Cons.Reg.Comercial de : 77",
                           "1700,288 No Cont.: 501",     "1700,186 Sede       : Faro",
                           "1700,84 Empresa : Sol, Lda", "4520,0 10"};
        QTest::newRow("no book: the lines 2E + 10 lower")
            << sheetOfTheExample(false, true, 10) << 12
            << QStringList{"1700,600 Matr.Cons.Reg.Comercial de : 77", "1700,498 No Cont.: 501",
                           "1700,396 Sede       : Faro", "1700,294 Empresa : Sol, Lda",
                           "4520,0 10"};
        // 10 points at 600 dpi are 10 x 600 / 72 = 83.3, an em of 83, which puts the lines at 6,
        // 5, 4 and 3 times 83.
        QTest::newRow("neither, 10 pt: em 83, no surplus")
            << sheetOfTheExample(false, false, 0) << 10
            << QStringList{"1700,498 Matr.Cons.Reg.Comercial de : 77", "1700,415 No Cont.: 501",
                           "1700,332 Sede       : Faro", "1700,249 Empresa : Sol, Lda"};
        QTest::newRow("a number past the spin edit's range starts at the same place")
            << sheetOfTheExample(false, true, 10000001) << 10
            << QStringList{"1700,498 Matr.Cons.Reg.Comercial de : 77", "1700,415 No Cont.: 501",
                           "1700,332 Sede       : Faro", "1700,249 Empresa : Sol, Lda",
                           "4520,0 10000001"};
        // A HeaderSheet with nothing set has both switches off, so no rule, book name or number is
        // expected.
        QTest::newRow("empty fields print their prefixes")
            << HeaderSheet{} << 10
            << QStringList{"1700,498 Matr.Cons.Reg.Comercial de : ", "1700,415 No Cont.: ",
                           "1700,332 Sede       : ", "1700,249 Empresa : "};
    }
    void drawing() {
        QFETCH(HeaderSheet, sheet);
        QFETCH(int, points);
        QFETCH(QStringList, drawn);
        PrinterOn<RecordingDevice> p(RecordingDevice::Options{.textWidth = widthOfTheExample});
        // The font comes in at a screen's 96 dpi, and setUpPrintFont has to bring it to the
        // printer's 600 before the sheet is drawn.
        printing::TFont font;
        font.Face = QFont(QStringLiteral("Times New Roman"));
        font.PixelsPerInch = 96;
        font.setSize(points);
        printing::setUpPrintFont(*p.printer, font);
        printing::printSheet(*p.printer, [&](printing::TCanvas& canvas, QSize page) {
            header::drawHeaderSheet(canvas, page, sheet);
        });
        QCOMPARE(p.device->sheets.size(), 1);
        QVERIFY(p.device->sheets[0].handedOver);
        QCOMPARE(p.device->sheets[0].drawing(), drawn);

        // The body clears the heading by a line step: below its lower rule,
        // or a line below its first company line.
        const QRect body = header::bodyArea(p.printer->Canvas().Font, QSize(4800, 6600), sheet);
        // The largest y the drawing reaches. A rule is one pixel thick, so the one at 800 ends at
        // 801; a text ends a line step below its top.
        int lowest = 0;
        for (const RecordingDevice::Drawn& d : p.device->sheets[0].drawn) {
            lowest =
                std::max(lowest, d.kind == RecordingDevice::Drawn::Line
                                     ? d.at.y() + 1
                                     : d.at.y() + printing::lineStep(p.printer->Canvas().Font));
        }
        QCOMPARE(body.top(), lowest + printing::lineStep(p.printer->Canvas().Font));
        // QRect counts its bottom as top + height - 1, so 6599 is the last of the 6600 rows.
        QCOMPARE(body.bottom(), 6599);
        QCOMPARE(body.width(), 4800);
    }

    // The proposed file names of two books of a company never meet; a run
    // of one sheet names its one sheet.
    void runFileNames_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("name");
        // Single letters set apart are joined, but the lone E between whole words stays. A blank
        // company goes together with its dash, and a slash or colon becomes a hyphen.
        QTest::newRow("spelt out")
            << "A C T A S"
            << "Tipografia Ribeira, Lda" << 12 << "ACTAS - Tipografia Ribeira, Lda - folhas 10-12";
        QTest::newRow("words kept")
            << "DIÁRIO E RAZÃO"
            << "Sol, Lda" << 12 << "DIÁRIO E RAZÃO - Sol, Lda - folhas 10-12";
        QTest::newRow("no company") << "INVENTÁRIO E BALANÇO"
                                    << "  " << 12 << "INVENTÁRIO E BALANÇO - folhas 10-12";
        QTest::newRow("slashes") << "ATAS 2026/27"
                                 << "A/B: Lda" << 12 << "ATAS 2026-27 - A-B- Lda - folhas 10-12";
        QTest::newRow("one sheet") << "A C T A S"
                                   << "Sol, Lda" << 10 << "ACTAS - Sol, Lda - folha 10";
    }
    void runFileNames() {
        QFETCH(QString, book);
        QFETCH(QString, company);
        QFETCH(int, last);
        QFETCH(QString, name);
        QCOMPARE(header::runFileName(book, company, 10, last), name);
    }
};

QTEST_MAIN(HeaderSheetTest)
#include "HeaderSheetTest.moc"
