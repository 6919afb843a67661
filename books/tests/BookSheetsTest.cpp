/*
 * Builds a book with two minutes of two pages and one page, replays the resulting run on a
 * recording printer and checks what each sheet received. The run is drawn twice, for a closed book
 * and for an open one, and the two differ by the closing term. Fixture data, the minutes' starting
 * sheets and the expected page order must agree with one another, so a change to one calls for the
 * others.
 */
#include <QTemporaryDir>
#include <QTest>

#include "books/BookSheets.h"
#include "books/tests/MinutePdf.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/RecordingDevice.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermFields.h"

using printing::test::PrinterOn;
using printing::test::RecordingDevice;

namespace {

// Planned and used sheets differ on purpose, 50 against 3, so the opening and the closing term can
// be told apart by the number each spells out. The closing date is filled in whatever the state,
// leaving the state alone to decide whether a closing term is made.
settings::Book actas(settings::BookState state) {
    settings::Book book;
    book.company = QStringLiteral("Sol Nascente, Lda");
    book.name = QStringLiteral("A C T A S");
    book.body = QStringLiteral("Assembleia geral");
    book.number = 2;
    book.state = state;
    book.opened = QDate(2026, 3, 2);
    book.sheetsPlanned = 50;
    book.firstSheet = 1;
    book.lastSheet = 3;
    book.closed = QDate(2026, 12, 1);
    return book;
}

settings::CompanyTexts sol() {
    return {QStringLiteral("Sol Nascente, Lda"), QStringLiteral("Rua do Sol, 12, 8000-123 Faro"),
            QStringLiteral("501234567"), QStringLiteral("Faro 77")};
}

// Every sheet of the run as the recording printer saw it.
QList<RecordingDevice::Sheet> drawn(const sheets::SheetRun& run) {
    PrinterOn<RecordingDevice> p;
    printing::setUpPrintFont(*p.printer, run.font);
    // The run's index counts from 0 and takes in the terms: for the closed book, 0 is the opening
    // term and 4 the closing one.
    for (int k = 0; k < run.count; ++k) {
        printing::printSheet(
            *p.printer, [&](printing::TCanvas& canvas, QSize page) { run.draw(canvas, page, k); });
    }
    return p.device->sheets;
}

}  // namespace

// The sheets of a book as the register makes them, checked on a recording
// printer.
class BookSheetsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

  private slots:
    // The whole book: its opening term, each minute's pages in order on
    // sheets numbered on from each minute's first, under the book's heading
    // and in the space below it, and the closing term of a closed book with
    // the sheets it used.
    void aBookIsItsTermsAndItsMinutesOnTheirSheets() {
        settings::test::StoreFixture store;
        const QString first = dir_.filePath(QStringLiteral("ata 1.pdf"));
        const QString second = dir_.filePath(QStringLiteral("ata 2.pdf"));
        books::test::writeMinute(
            first, {QStringLiteral("Ata um, página um"), QStringLiteral("Ata um, página dois")});
        books::test::writeMinute(second, {QStringLiteral("Ata dois")});
        // The second minute starts on sheet 3 because the first has two pages, on sheets 1 and 2.
        const QList<books::MinuteOnSheets> minutes{{printing::PdfDocument::open(first), 1},
                                                   {printing::PdfDocument::open(second), 3}};

        const QList<RecordingDevice::Sheet> closed =
            drawn(books::bookRun(actas(settings::BookState::Closed), sol(), minutes));
        QCOMPARE(closed.size(), 5);
        QVERIFY(closed[0].texts().join(' ').contains(terms::sheetsInWords(50)));
        QVERIFY(closed[4].texts().join(' ').contains(terms::sheetsInWords(3)));
        const QStringList expected{"page 0 of ata 1.pdf", "page 1 of ata 1.pdf",
                                   "page 0 of ata 2.pdf"};
        // The opening term holds index 0, so index k is also the sheet's number, while its minute
        // page is expected[k - 1].
        for (int k = 1; k <= 3; ++k) {
            const RecordingDevice::Sheet& sheet = closed[k];
            QVERIFY2(sheet.texts().contains(QString::number(k)),
                     qPrintable(sheet.texts().join('|')));
            QVERIFY(sheet.texts().contains(QStringLiteral("A C T A S")));
            const RecordingDevice::Drawn& placed = sheet.drawn.last();
            QCOMPARE(placed.kind, RecordingDevice::Drawn::Page);
            QVERIFY2(sheet.drawing().last().startsWith(expected[k - 1]),
                     qPrintable(sheet.drawing().last()));
            // Finds the lowest starting point of anything that is not a minute's page; the page's
            // area must begin below it.
            int lowest = 0;
            for (const RecordingDevice::Drawn& d : sheet.drawn) {
                if (d.kind != RecordingDevice::Drawn::Page) {
                    lowest = std::max(lowest, d.at.y());
                }
            }
            QVERIFY(placed.area.top() > lowest);
            QCOMPARE(placed.area.bottom(), 6599);
        }
        // One opening term and three minute sheets make 4, although the book carries a closing
        // date.
        QCOMPARE(drawn(books::bookRun(actas(settings::BookState::Open), sol(), minutes)).size(), 4);
    }
};

QTEST_MAIN(BookSheetsTest)
#include "BookSheetsTest.moc"
