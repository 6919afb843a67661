#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "books/BookIndex.h"
#include "books/BookSheets.h"
#include "books/BookStatement.h"
#include "books/BooksTexts.h"
#include "books/tests/MinutePdf.h"
#include "printing/PageMarks.h"
#include "printing/PagePlacement.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/RecordingDevice.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermFields.h"
#include "terms/TermKind.h"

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
QList<RecordingDevice::Sheet> drawn(const sheets::SheetRun& run,
                                    RecordingDevice::Options options = {}) {
    PrinterOn<RecordingDevice> p(options);
    printing::setUpPrintFont(*p.printer, run.font);
    for (int k = 0; k < run.count; ++k) {
        printing::printSheet(
            *p.printer, [&](printing::TCanvas& canvas, QSize page) { run.draw(canvas, page, k); });
    }
    return p.device->sheets;
}

// The lines drawn on a sheet after its placed page, as "x,y to x,y".
QStringList linesAfterThePage(const RecordingDevice::Sheet& sheet) {
    QStringList lines;
    bool placed = false;
    for (const RecordingDevice::Drawn& d : sheet.drawn) {
        placed = placed || d.kind == RecordingDevice::Drawn::Page;
        if (placed && d.kind == RecordingDevice::Drawn::Line) {
            lines << QStringLiteral("%1,%2 to %3,%4")
                         .arg(d.at.x())
                         .arg(d.at.y())
                         .arg(d.to.x())
                         .arg(d.to.y());
        }
    }
    return lines;
}

const RecordingDevice::Drawn& placedPage(const RecordingDevice::Sheet& sheet) {
    for (const RecordingDevice::Drawn& d : sheet.drawn) {
        if (d.kind == RecordingDevice::Drawn::Page) {
            return d;
        }
    }
    qFatal("no page placed");
}

}  // namespace

Q_DECLARE_METATYPE(settings::RestLine)
Q_DECLARE_METATYPE(books::test::LowestMark)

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

    // A minute's last page that leaves the lower part of its page blank has
    // that part closed with the book's line, drawn on the sheet after the
    // page: from the first row of pixels below the page's lowest mark (where
    // the minute's file puts it, mapped onto the placed page) to the placed
    // page's bottom, across its width, inside the body. A page written down
    // to its bottom margin is left as it is, and so is every page but the
    // last.
    void aMinutesBlankRestIsClosedBelowItsLowestMark_data() {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<QSize>("printable");  // at 600 pixels per inch, to the paper's edges
        QTest::addColumn<double>("filled");    // 0: down to an inch above the page's bottom
        QTest::addColumn<settings::RestLine>("line");
        QTest::addColumn<books::test::LowestMark>("mark");
        const QSize a4(4960, 7016);
        const QSize letter(5100, 6600);
        using books::test::LowestMark;
        using settings::RestLine;
        QTest::newRow("A4, a quarter, diagonal")
            << QPageSize::A4 << a4 << 0.25 << RestLine::Diagonal << LowestMark::Rule;
        QTest::newRow("A4, a half, Z")
            << QPageSize::A4 << a4 << 0.5 << RestLine::Z << LowestMark::Rule;
        QTest::newRow("A4, a half, a picture last")
            << QPageSize::A4 << a4 << 0.5 << RestLine::Diagonal << LowestMark::Image;
        QTest::newRow("A4, full") << QPageSize::A4 << a4 << 0.0 << RestLine::Diagonal
                                  << LowestMark::Rule;
        QTest::newRow("Letter, a quarter, Z")
            << QPageSize::Letter << letter << 0.25 << RestLine::Z << LowestMark::Rule;
        QTest::newRow("Letter, a half, diagonal")
            << QPageSize::Letter << letter << 0.5 << RestLine::Diagonal << LowestMark::Rule;
        QTest::newRow("Letter, full, Z")
            << QPageSize::Letter << letter << 0.0 << RestLine::Z << LowestMark::Rule;
        QTest::newRow("A4 minute on Letter, a quarter")
            << QPageSize::A4 << letter << 0.25 << RestLine::Diagonal << LowestMark::Rule;
        QTest::newRow("Letter minute on A4, a half")
            << QPageSize::Letter << a4 << 0.5 << RestLine::Z << LowestMark::Rule;
        QTest::newRow("A4, a half, no line")
            << QPageSize::A4 << a4 << 0.5 << RestLine::None << LowestMark::Rule;
    }
    void aMinutesBlankRestIsClosedBelowItsLowestMark() {
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(QSize, printable);
        QFETCH(double, filled);
        QFETCH(settings::RestLine, line);
        QFETCH(books::test::LowestMark, mark);
        settings::test::StoreFixture store;
        const QString path = dir_.filePath(QStringLiteral("filled.pdf"));
        const QSizeF size = QPageSize(paper).size(QPageSize::Point);
        const double full = (size.height() - 72) / size.height();
        const double lowest = books::test::writeFilledMinute(path, QPageSize(paper), 2,
                                                             filled > 0 ? filled : full, mark);
        const auto minute = printing::PdfDocument::open(path);
        QCOMPARE(minute->pageCount(), 2);

        RecordingDevice::Options options;
        options.printableSize = printable;
        const QList<RecordingDevice::Sheet> sheets = drawn(
            books::minuteRun(actas(settings::BookState::Open), sol(), {minute, 4, line}), options);
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(linesAfterThePage(sheets[0]), QStringList());
        if (filled == 0 || line == settings::RestLine::None) {
            QCOMPARE(linesAfterThePage(sheets[1]), QStringList());
            return;
        }
        // The placed page's content box, and its lowest mark on it.
        const RecordingDevice::Drawn& page = placedPage(sheets[1]);
        const QRectF box = printing::placedPageRect(page.area, size, 600);
        const double markOnSheet = box.top() + lowest * box.height() / size.height();
        int top = qCeil(markOnSheet);
        if (mark == books::test::LowestMark::Image) {
            // A picture's edge may be read a row of the marks' reading
            // further down (printing::kMarksPixelsPerInch), never higher.
            const QStringList lines = linesAfterThePage(sheets[1]);
            QVERIFY(!lines.isEmpty());
            const int drawnTop = lines.first().section(',', 1, 1).section(' ', 0, 0).toInt();
            const double row = 72.0 / printing::kMarksPixelsPerInch * box.height() / size.height();
            QVERIFY2(drawnTop >= top && drawnTop <= qCeil(markOnSheet + row),
                     qPrintable(QString::number(drawnTop)));
            top = drawnTop;
        }
        QVERIFY(top >= markOnSheet);
        const int left = qCeil(box.left());
        const int right = qFloor(box.right()) - 1;
        const int bottom = qFloor(box.bottom()) - 1;
        QVERIFY(page.area.contains(QRect(QPoint(left, top), QPoint(right, bottom))));
        const QString corners = QStringLiteral("%1,%2 to %3,%4");
        const QStringList expected =
            line == settings::RestLine::Z
                ? QStringList{corners.arg(left).arg(top).arg(right).arg(top),
                              corners.arg(right).arg(top).arg(left).arg(bottom),
                              corners.arg(left).arg(bottom).arg(right).arg(bottom)}
                : QStringList{corners.arg(right).arg(top).arg(left).arg(bottom)};
        QCOMPARE(linesAfterThePage(sheets[1]), expected);
    }

    // A closed book whose closing states it: its closing term lists the
    // minutes in order with their dates and sheets and the SHA-256 of the
    // book's file at closing, before the term's place and date; a list too
    // long for one sheet goes on over the next. A book whose closing does
    // not state it has the model's term as it always was.
    void theClosingTermStatesTheBook() {
        settings::test::StoreFixture store;
        settings::Book book = actas(settings::BookState::Closed);
        book.closingStatesBook = true;
        book.closingSha256 = QString(64, QLatin1Char('a'));
        QList<settings::PlacedMinute> minutes(2);
        minutes[0].placed = QDateTime(QDate(2027, 3, 15), QTime(10, 0));
        minutes[0].first = 1;
        minutes[0].last = 3;
        minutes[1].placed = QDateTime(QDate(2027, 4, 2), QTime(18, 30));
        minutes[1].first = 4;
        minutes[1].last = 4;
        const auto termOf = [](const RecordingDevice::Sheet& sheet) {
            QStringList lines = sheet.texts();
            std::reverse(lines.begin(), lines.end());  // drawn from the last line up
            return lines;
        };
        const QList<RecordingDevice::Sheet> stated =
            drawn(books::bookRun(book, sol(), {}, books::closingStatement(book, minutes)));
        QCOMPARE(stated.size(), 2);
        const QStringList lines = termOf(stated[1]);
        const qsizetype served =
            lines.indexOf(QStringLiteral("e serve para os fins indicados no termo de abertura."));
        QVERIFY2(served > 0, qPrintable(lines.join('|')));
        QCOMPARE(
            lines.mid(served + 1, 8),
            (QStringList{QString(), QStringLiteral("Contém as atas seguintes:"),
                         QStringLiteral("Ata n.º 1, de 15 de março de 2027, folhas 1 a 3"),
                         QStringLiteral("Ata n.º 2, de 2 de abril de 2027, folha 4"), QString(),
                         QStringLiteral("SHA-256 do ficheiro PDF do livro no encerramento:"),
                         book.closingSha256, QString()}));
        QVERIFY2(lines.value(served + 9).startsWith(QStringLiteral("Faro, ")),
                 qPrintable(lines.value(served + 9)));

        book.closingStatesBook = false;
        const QList<RecordingDevice::Sheet> plain =
            drawn(books::bookRun(book, sol(), {}, books::closingStatement(book, minutes)));
        QCOMPARE(
            termOf(plain[1]),
            termOf(drawn(books::termRun(books::termText(terms::termoEncerramento(), book, sol(),
                                                        book.sheetsUsed(), book.closed)))[0]));
        QVERIFY(!termOf(plain[1]).contains(QStringLiteral("Contém as atas seguintes:")));

        book.closingStatesBook = true;
        QList<settings::PlacedMinute> many(60, minutes[1]);
        const QList<RecordingDevice::Sheet> long_ =
            drawn(books::bookRun(book, sol(), {}, books::closingStatement(book, many)));
        QCOMPARE(long_.size(), 3);
        QCOMPARE(long_[1].texts().size(), books::texts::kTermLinesPerSheet);
        QVERIFY(termOf(long_[2]).contains(book.closingSha256));
        QVERIFY(termOf(long_[2]).contains(
            QStringLiteral("Ata n.º 60, de 2 de abril de 2027, folha 4")));
    }

    // The index: its lines at a tenth of the sheet's width, from a twelfth
    // of its height down a line step apart, fifty a sheet.
    void theIndexListsItsLinesDownTheSheet() {
        settings::test::StoreFixture store;
        QList<settings::PlacedMinute> minutes(60);
        for (int m = 0; m < minutes.size(); ++m) {
            minutes[m].placed = QDateTime(QDate(2027, 3, 15), QTime(10, 0));
            minutes[m].first = m + 1;
            minutes[m].last = m + 1;
            minutes[m].fileName = QStringLiteral("ata %1.pdf").arg(m + 1);
        }
        const QStringList lines = books::indexLines(actas(settings::BookState::Open), minutes);
        QCOMPARE(lines.size(), 64);
        QCOMPARE(
            lines.mid(0, 5),
            (QStringList{QStringLiteral("ÍNDICE DO LIVRO"), QString(),
                         QStringLiteral("A C T A S n.º 2 de Sol Nascente, Lda (Assembleia geral)"),
                         QString(),
                         QStringLiteral("Ata n.º 1, de 15 de março de 2027, folha 1: ata 1.pdf")}));
        const QList<RecordingDevice::Sheet> sheets = drawn(books::indexRun(lines));
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[0].drawn.size(), 50);
        QCOMPARE(sheets[1].drawn.size(), 14);
        for (const RecordingDevice::Sheet& sheet : sheets) {
            QList<int> tops = sheet.textTops();
            std::sort(tops.begin(), tops.end());
            printing::TFont font = books::bookFont();
            font.setPixelsPerInch(600);  // the recording printer's
            const int step = printing::lineStep(font);
            for (int i = 0; i < tops.size(); ++i) {
                QCOMPARE(tops[i], 6600 / 12 + i * step);
            }
            for (int left : sheet.textLefts()) {
                QCOMPARE(left, 4800 / 10);
            }
        }
        QCOMPARE(sheets[1].texts().last(), lines[50]);  // drawn from the last line up
    }

    // The book's file draws each minute as it was placed: with the line it
    // was printed with, and none for a minute placed with none.
    void theBookClosesEachMinuteAsItWasPlaced() {
        settings::test::StoreFixture store;
        const QString path = dir_.filePath(QStringLiteral("half.pdf"));
        books::test::writeFilledMinute(path, QPageSize(QPageSize::A4), 1, 0.5);
        const auto minute = printing::PdfDocument::open(path);
        const QList<RecordingDevice::Sheet> sheets =
            drawn(books::bookRun(actas(settings::BookState::Open), sol(),
                                 {{minute, 1, settings::RestLine::None},
                                  {minute, 2, settings::RestLine::Z},
                                  {minute, 3, settings::RestLine::Diagonal}}));
        QCOMPARE(sheets.size(), 4);
        QCOMPARE(linesAfterThePage(sheets[1]).size(), 0);
        QCOMPARE(linesAfterThePage(sheets[2]).size(), 3);
        QCOMPARE(linesAfterThePage(sheets[3]).size(), 1);
    }

    // A spoiled sheet: in the book's file, under its heading with its own
    // number, "FOLHA INUTILIZADA", why and when, the rest of its body
    // closed, the minute's page not placed on it; the sheets around it as
    // they were. The closing term that states the book and the index list
    // it with its reason; a book with none states and lists as before.
    void aSpoiledSheetIsDrawnAndStatedAsSpoiled() {
        settings::test::StoreFixture store;
        const QString path = dir_.filePath(QStringLiteral("ata.pdf"));
        books::test::writeMinute(
            path, {QStringLiteral("um"), QStringLiteral("dois"), QStringLiteral("três")});
        settings::Book book = actas(settings::BookState::Closed);
        book.closingStatesBook = true;
        book.closingSha256 = QString(64, QLatin1Char('e'));
        const settings::SpoiledSheet spoiled{book.company,
                                             book.name,
                                             2,
                                             2,
                                             QStringLiteral("papel encravado"),
                                             QStringLiteral("posto 1 (ana)"),
                                             QDateTime(QDate(2027, 3, 16), QTime(9, 0)),
                                             true};
        const QList<RecordingDevice::Sheet> sheets = drawn(
            books::bookRun(book, sol(), {{printing::PdfDocument::open(path), 1}}, {}, {spoiled}));
        QCOMPARE(sheets.size(), 5);
        const QStringList texts = sheets[2].texts();
        QVERIFY2(texts.contains(QStringLiteral("FOLHA INUTILIZADA")) &&
                     texts.contains(QStringLiteral("Motivo: papel encravado")) &&
                     texts.contains(QStringLiteral("Inutilizada em 16 de março de 2027")) &&
                     texts.contains(QStringLiteral("2")),
                 qPrintable(texts.join('|')));
        QVERIFY(!sheets[2].drawing().join('|').contains(QStringLiteral("page ")));
        const QStringList drawing = sheets[2].drawing();
        const qsizetype title = drawing.indexOf(QRegularExpression(".* FOLHA INUTILIZADA"));
        QVERIFY(title > 0);
        QCOMPARE(drawing.mid(title + 1).filter(QStringLiteral("rule ")).size(), 1);
        QVERIFY(sheets[1].drawing().join('|').contains(QStringLiteral("page 0 of ata.pdf")));
        QVERIFY(sheets[3].drawing().join('|').contains(QStringLiteral("page 2 of ata.pdf")));
        QVERIFY(!sheets[3].texts().contains(QStringLiteral("FOLHA INUTILIZADA")));
        // The spoiled sheet alone, for the printer, is the file's sheet.
        const QList<RecordingDevice::Sheet> reprint =
            drawn(books::spoiledRun(book, sol(), spoiled));
        QCOMPARE(reprint.size(), 1);
        QCOMPARE(reprint[0].drawing(), sheets[2].drawing());

        settings::PlacedMinute minute;
        minute.placed = QDateTime(QDate(2027, 3, 15), QTime(10, 0));
        minute.first = 1;
        minute.last = 3;
        minute.fileName = QStringLiteral("ata.pdf");
        const QStringList stated = books::closingStatement(book, {minute}, {spoiled});
        QCOMPARE(stated,
                 (QStringList{QStringLiteral("Contém as atas seguintes:"),
                              QStringLiteral("Ata n.º 1, de 15 de março de 2027, folhas 1 a 3"),
                              QStringLiteral("Folhas inutilizadas, que fazem parte do livro:"),
                              QStringLiteral("Folha 2, inutilizada em 16 de março de 2027: papel "
                                             "encravado"),
                              QString(),
                              QStringLiteral("SHA-256 do ficheiro PDF do livro no encerramento:"),
                              book.closingSha256}));
        QVERIFY(!books::closingStatement(book, {minute})
                     .join('|')
                     .contains(QStringLiteral("inutilizada")));
        settings::SpoiledSheet kept = spoiled;
        kept.sheet = 3;
        kept.reason = QStringLiteral("rasgada, 100% perdida %1");
        kept.reprinted = false;
        const QStringList index = books::indexLines(book, {minute}, {spoiled, kept});
        QCOMPARE(index.mid(5),
                 (QStringList{QString(), QStringLiteral("Folhas inutilizadas:"),
                              QStringLiteral("Folha 2, inutilizada em 16 de março de 2027 por "
                                             "posto 1 (ana) (reimpressa como inutilizada): papel "
                                             "encravado"),
                              QStringLiteral("Folha 3, inutilizada em 16 de março de 2027 por "
                                             "posto 1 (ana) (guardada a folha estragada): rasgada, "
                                             "100% perdida %1")}));
        QCOMPARE(books::indexLines(book, {minute}).size(), 5);
    }

    // A minute whose meeting was given as it was placed is stated and
    // indexed with that number and date; the others by their place in the
    // book and the day they were placed, as before.
    void theMeetingGivenNumbersAndDatesTheMinute() {
        settings::test::StoreFixture store;
        settings::Book book = actas(settings::BookState::Closed);
        book.closingStatesBook = true;
        book.closingSha256 = QString(64, QLatin1Char('a'));
        QList<settings::PlacedMinute> minutes(2);
        minutes[0].placed = QDateTime(QDate(2027, 3, 15), QTime(10, 0));
        minutes[0].first = 1;
        minutes[0].last = 3;
        minutes[0].fileName = QStringLiteral("a.pdf");
        minutes[1].placed = QDateTime(QDate(2027, 4, 2), QTime(18, 30));
        minutes[1].first = 4;
        minutes[1].last = 4;
        minutes[1].fileName = QStringLiteral("b.pdf");
        minutes[1].meetingNumber = 12;
        minutes[1].meetingDate = QDate(2027, 3, 30);
        const QStringList stated = books::closingStatement(book, minutes);
        QCOMPARE(stated.mid(1, 2),
                 (QStringList{QStringLiteral("Ata n.º 1, de 15 de março de 2027, folhas 1 a 3"),
                              QStringLiteral("Ata n.º 12, de 30 de março de 2027, folha 4")}));
        const QStringList index = books::indexLines(book, minutes);
        QVERIFY2(index.contains(
                     QStringLiteral("Ata n.º 1, de 15 de março de 2027, folhas 1 a 3: a.pdf")),
                 qPrintable(index.join('|')));
        QVERIFY2(
            index.contains(QStringLiteral("Ata n.º 12, de 30 de março de 2027, folha 4: b.pdf")),
            qPrintable(index.join('|')));
    }
};

QTEST_MAIN(BookSheetsTest)
#include "BookSheetsTest.moc"
