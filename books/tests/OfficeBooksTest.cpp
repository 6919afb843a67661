/*
 * Places a two-page minute on a book kept in an office's shared register, and checks that the
 * sheet numbers come from that register. One test runs the whole story in order: a first placing
 * takes sheets 1 and 2, a separate desk process takes sheet 3, a second placing is refused, and a
 * third takes 4 and 5. Each step rests on the last page the one before left, so they cannot be
 * reordered. Expectations are queued on the modal driver before the call that opens the windows.
 */
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "books/LivrosWnd.h"
#include "books/tests/MinutePdf.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "printing/tests/support/TestScheduler.h"
#include "sheets/tests/support/SheetDialogs.h"

using frame::test::child;
using frame::test::ModalDriver;
using office::test::OfficeFixture;
using printing::test::TestScheduler;

namespace {

const QString kCompany = QStringLiteral("Papelaria Central, Lda.");
const QString kBook = QStringLiteral("A C T A S");

std::function<void(QWidget*)> printingFromThePreview() {
    return sheets::test::inPreview([](sheets::PreviewWindow& preview) {
        child<QPushButton>(preview, "ButtonImprimir")->click();
    });
}

}  // namespace

// The register of books of an office: the books, their sheets and minutes
// are the office's, and a minute goes on the sheets the book has free when
// it prints, whatever another desk did meanwhile.
class OfficeBooksTest : public QObject {
    Q_OBJECT

  private slots:
    void aMinuteIsPlacedOnTheOfficesBook();
};

void OfficeBooksTest::aMinuteIsPlacedOnTheOfficesBook() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    TestScheduler scheduler(printing::test::paperQueue("A4", 150, false));
    QTemporaryDir dir;
    office::theRegister().saveCompany(
        {kCompany, QStringLiteral("Rua das Flores, 10, 4000-100 Porto"),
         QStringLiteral("500000000"), QStringLiteral("Porto n.º 1234")});
    settings::Book book;
    book.company = kCompany;
    book.name = kBook;
    book.opened = QDate::currentDate();
    book.sheetsPlanned = 10;
    office::theRegister().openBook(book);
    // Taken once the company and book are in the register, so the comparison after printing covers
    // the placing alone.
    const QString before = office.store().dump();

    books::TLivrosWnd w;
    QCOMPARE(w.company(), kCompany);
    const QString minute = dir.filePath("ata.pdf");
    books::test::writeMinute(minute, {QStringLiteral("Aos dois dias"), QStringLiteral("reuniu")});
    ModalDriver driver;
    driver.expect(printingFromThePreview());
    w.placeMinute(minute);
    // Each page of the minute is a job of its own, and the count runs on through the test: 2 here,
    // 4 after the last placing.
    QVERIFY2(scheduler.waitForJobs(2, 20000), qPrintable(scheduler.errorLog()));
    QCOMPARE(office::theRegister().readLastPage(kCompany, kBook), std::optional<int>(2));
    QCOMPARE(office::theRegister().readMinutes(kCompany, kBook, 1).value(0).last, 2);
    QCOMPARE(office.store().dump(), before);

    // Another desk numbers sheet 3 while this window still lists the book
    // at sheet 2: the minute placed on 3 and 4 is refused, nothing printed.
    QProcess desk;
    desk.setProcessEnvironment(office.deskEnvironment(QStringLiteral("Posto B")));
    desk.start(QStringLiteral(OFFICE_DESK),
               {"1", "1", "1", dir.filePath("b.txt"), kCompany, kBook, "0"});
    // The desk must have finished before the register is read, or its sheet might not be counted
    // yet.
    QVERIFY(desk.waitForFinished(30000));
    QCOMPARE(office::theRegister().readLastPage(kCompany, kBook), std::optional<int>(3));
    // The click is queued so that this handler returns first; the box it raises then falls to the
    // next expectation, and the preview, still open after the box, to the third.
    driver.expect([](QWidget* preview) {
        QMetaObject::invokeMethod(child<QPushButton>(*preview, "ButtonImprimir"), "click",
                                  Qt::QueuedConnection);
    });
    driver.expectBox();
    driver.expect([](QWidget* preview) { preview->close(); });
    w.placeMinute(minute);
    QCOMPARE(driver.pending(), 0);
    QVERIFY2(driver.texts().value(0).startsWith(
                 QStringLiteral("Entretanto foram usadas outras folhas do livro A C T A S")),
             qPrintable(driver.texts().value(0)));
    // Leaves time for a job sent by mistake to arrive before the counts are checked.
    QTest::qWait(500);
    QCOMPARE(scheduler.jobFiles().size(), 2);
    QCOMPARE(office::theRegister().readMinutes(kCompany, kBook, 1).size(), 1);

    // Placed again, it goes on sheets 4 and 5.
    driver.expect(printingFromThePreview());
    w.placeMinute(minute);
    QVERIFY2(scheduler.waitForJobs(4, 20000), qPrintable(scheduler.errorLog()));
    // The second minute listed starts after the other desk's sheet: 3 + 1 = 4, and its two pages
    // end at 5.
    QCOMPARE(office::theRegister().readMinutes(kCompany, kBook, 1).value(1).first, 4);
    QCOMPARE(office::theRegister().readLastPage(kCompany, kBook), std::optional<int>(5));
}

QTEST_MAIN(OfficeBooksTest)
#include "OfficeBooksTest.moc"
