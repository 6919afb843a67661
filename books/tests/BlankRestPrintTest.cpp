#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <memory>

#include "books/BookSheets.h"
#include "books/LivrosWnd.h"
#include "books/tests/MinutePdf.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/HeaderSheet.h"
#include "printing/ModuleDevice.h"
#include "printing/PagePlacement.h"
#include "printing/Printer.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/Preflight.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/tests/support/SheetDialogs.h"

using frame::test::child;
using frame::test::ModalDriver;
using printing::test::TestScheduler;
using settings::RestLine;

namespace {

const QString kCompany = QStringLiteral("Papelaria Central, Lda.");
const QString kBook = QStringLiteral("A C T A S");
constexpr int kQueueDpi = 150;
constexpr int kDark = 200;  // a line one pixel wide, drawn smooth, is this dark at least

// Page k of a PDF at the queue's resolution, as poppler draws it.
QImage pageImage(const QString& pdf, int k, const QString& folder) {
    const QString prefix = folder + QStringLiteral("/page");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(kQueueDpi), QStringLiteral("-f"),
                       QString::number(k + 1), QStringLiteral("-l"), QString::number(k + 1),
                       QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// The dark pixels of row y from left to right (both included), by x.
QList<int> darkIn(const QImage& image, int y, int left, int right) {
    QList<int> xs;
    for (int x = left; x <= right; ++x) {
        if (qGray(image.pixel(x, y)) < kDark) {
            xs << x;
        }
    }
    return xs;
}

}  // namespace

Q_DECLARE_METATYPE(RestLine)

// A minute's blank rest, closed as the program prints it, read back from the
// jobs a queue of the test's own receives, and from the book's file.
class BlankRestPrintTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

  private slots:
    // The job of the minute's last sheet holds the line, below the page's
    // lowest mark and inside its placed box, and nothing else there; a full
    // page has nothing below its lowest mark; the first sheet has no line.
    // The book's file shows those sheets as the jobs do, and is PDF/A-1b.
    void theJobAndTheBookFileHoldTheLine_data() {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QPageSize::PageSizeId>("minutePaper");
        QTest::addColumn<double>("filled");  // 0: down to an inch above the page's bottom
        QTest::addColumn<RestLine>("line");
        QTest::newRow("A4, a quarter, diagonal")
            << "A4" << QPageSize::A4 << 0.25 << RestLine::Diagonal;
        QTest::newRow("A4, a half, Z") << "A4" << QPageSize::A4 << 0.5 << RestLine::Z;
        QTest::newRow("A4, full") << "A4" << QPageSize::A4 << 0.0 << RestLine::Diagonal;
        QTest::newRow("Letter, a quarter, Z")
            << "Letter" << QPageSize::Letter << 0.25 << RestLine::Z;
        QTest::newRow("Letter, a half, diagonal")
            << "Letter" << QPageSize::Letter << 0.5 << RestLine::Diagonal;
        QTest::newRow("Letter, full") << "Letter" << QPageSize::Letter << 0.0 << RestLine::Z;
        QTest::newRow("an A4 minute on Letter, a half")
            << "Letter" << QPageSize::A4 << 0.5 << RestLine::Diagonal;
    }
    void theJobAndTheBookFileHoldTheLine() {
        QFETCH(QString, paper);
        QFETCH(QPageSize::PageSizeId, minutePaper);
        QFETCH(double, filled);
        QFETCH(RestLine, line);
        settings::test::StoreFixture store;
        TestScheduler scheduler(printing::test::paperQueue(paper, kQueueDpi, false));
        // The printer is chosen again, on this row's queue.
        printing::Printer().useDevice(std::make_unique<printing::ModuleDevice>());
        const settings::CompanyTexts company{
            kCompany, QStringLiteral("Rua das Flores, 10, 4000-100 Porto"),
            QStringLiteral("500000000"), QStringLiteral("Porto n.º 1234")};
        settings::saveCompany(company);
        settings::Book book;
        book.company = kCompany;
        book.name = kBook;
        book.opened = QDate::currentDate();
        book.sheetsPlanned = 10;
        book.restLine = line;
        settings::openBook(book);

        const QString minute = dir_.filePath(QStringLiteral("ata.pdf"));
        const QSizeF size = QPageSize(minutePaper).size(QPageSize::Point);
        const double lowest = books::test::writeFilledMinute(
            minute, QPageSize(minutePaper), 2,
            filled > 0 ? filled : (size.height() - 72) / size.height());
        books::TLivrosWnd w;
        w.show();
        ModalDriver driver;
        driver.expect(sheets::test::inPreview([](sheets::PreviewWindow& preview) {
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        w.placeMinute(minute);
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(scheduler.waitForJobs(2, 20000), qPrintable(scheduler.errorLog()));
        QCOMPARE(settings::readMinutes(kCompany, kBook, 1).value(0).restLine, line);

        // Where the program put the page on the sheet, in the queue's pixels.
        printing::TPrinter& printer = printing::Printer();
        QCOMPARE(printer.resolution(), kQueueDpi);
        printing::TFont font = books::bookFont();
        font.setPixelsPerInch(kQueueDpi);
        const QSize printable(printer.PageWidth(), printer.PageHeight());
        const QRect body = header::bodyArea(font, printable, books::headingOf(book, company, 2));
        const QPoint corner = printer.pageLayout().paintRectPixels(kQueueDpi).topLeft();
        const QRectF box = printing::placedPageRect(body, size, kQueueDpi).translated(corner);
        const double mark = box.top() + lowest * box.height() / size.height();
        const int top = qCeil(mark);
        const int left = qCeil(box.left());
        const int right = qFloor(box.right()) - 1;
        const int bottom = qFloor(box.bottom()) - 1;

        const QStringList jobs = scheduler.jobFiles();
        const QImage first = pageImage(jobs.value(0), 0, dir_.path());
        const QImage last = pageImage(jobs.value(1), 0, dir_.path());
        QVERIFY(!first.isNull() && !last.isNull());
        QVERIFY(last.rect().contains(QRect(QPoint(left, top), QPoint(right, bottom))));
        // The lowest mark is where the minute put it, just above.
        QVERIFY2(std::max(darkIn(last, top - 1, left, right).size(),
                          darkIn(last, top - 2, left, right).size()) > (right - left) / 2,
                 qPrintable(QString::number(top)));
        // Nothing below the first page's lowest mark, an inch above its
        // bottom: its rest is left as it is.
        const int firstRest =
            qCeil(box.top() + (size.height() - 72) * box.height() / size.height());
        for (int y = firstRest + 1; y < bottom; y += 7) {
            QCOMPARE(darkIn(first, y, left, right), QList<int>());
        }
        if (filled == 0) {
            for (int y = top + 1; y < bottom; y += 7) {
                QCOMPARE(darkIn(last, y, left, right), QList<int>());
            }
        } else {
            // Each row inside the rest holds the diagonal alone, where it
            // crosses that row, from the rest's top right corner to its
            // bottom left one.
            for (int y = top + 2; y < bottom - 1; y += 5) {
                const QList<int> xs = darkIn(last, y, left, right);
                const double expected = right - double(y - top) * (right - left) / (bottom - top);
                QVERIFY2(!xs.isEmpty() && xs.size() <= 4 && std::abs(xs.first() - expected) <= 3,
                         qPrintable(QStringLiteral("row %1: %2 dark from %3, %4 expected")
                                        .arg(y)
                                        .arg(xs.size())
                                        .arg(xs.value(0))
                                        .arg(expected)));
            }
            // A "Z" closes the rest's bottom row too; a diagonal leaves it
            // but for its own end.
            const int across = darkIn(last, bottom, left, right).size();
            if (line == RestLine::Z) {
                QVERIFY2(across > (right - left) * 9 / 10, qPrintable(QString::number(across)));
            } else {
                QVERIFY2(across <= 4, qPrintable(QString::number(across)));
            }
            // Below the rest, nothing.
            for (int y = bottom + 2; y < qMin(last.height(), bottom + 20); ++y) {
                QCOMPARE(darkIn(last, y, left, right), QList<int>());
            }
        }

        const QString file =
            dir_.filePath(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        driver.expect(sheets::test::saveAt(file));
        child<QPushButton>(w, "ButtonLivroPdf")->click();
        QCOMPARE(driver.pending(), 0);
        const QStringList faults = printing::test::preflightFaults({file});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(pageImage(file, 1, dir_.path()), first);
        QCOMPARE(pageImage(file, 2, dir_.path()), last);
    }
};

QTEST_MAIN(BlankRestPrintTest)
#include "BlankRestPrintTest.moc"
