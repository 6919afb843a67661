#include <QDate>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "books/LivrosWnd.h"
#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "printing/tests/support/MinutePdf.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/tests/StoreFixture.h"
#include "sheets/SheetView.h"
#include "sheets/tests/support/SheetDialogs.h"

using frame::test::child;
using frame::test::ModalDriver;
using printing::test::TestScheduler;
using settings::test::StoreFixture;

namespace {

const QString kCompany = QStringLiteral("Papelaria Central, Lda.");
const QString kBook = QStringLiteral("A C T A S");

// The queue's 150 dpi shown at half its pixels: the sheet as a page drawn at
// 75 pixels an inch.
constexpr int kQueueDpi = 150;
constexpr double kScale = 0.5;
constexpr int kShownDpi = int(kQueueDpi * kScale);

QSizeF a4Points() {
    return QPageSize(QPageSize::A4).size(QPageSize::Point);
}

// A scanner's minute: one page that is a picture of a sheet (paper a little
// grey, the lines of text dark), set within a white frame that the picture
// leaves unpainted.
bool writeScannedMinute(const QString& path) {
    QImage scan(1000, 1400, QImage::Format_RGB32);
    scan.fill(QColor(236, 232, 224));
    {
        QPainter painter(&scan);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(36);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 40));
        for (int line = 0; line < 20; ++line) {
            painter.drawText(QPoint(80, 140 + 60 * line),
                             QStringLiteral("Linha %1 da ata digitalizada").arg(line + 1));
        }
    }
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(kQueueDpi);
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    const QRect page(QPoint(0, 0), writer.pageLayout().paintRectPixels(kQueueDpi).size());
    painter.drawImage(page.adjusted(120, 150, -120, -150), scan);
    return painter.end();
}

// Writes the minute the row names: text as a word processor writes it, a
// scanned page, or text on a page turned a quarter.
bool writeMinuteOfKind(const QString& kind, const QString& path) {
    if (kind == QLatin1String("scanned")) {
        return writeScannedMinute(path);
    }
    return printing::test::writeMinute(path, a4Points(), 1,
                                       kind == QLatin1String("rotated") ? 90 : 0);
}

struct Difference {
    double mean = 0;   // the mean absolute difference of the grey levels
    double far = 0;    // the fraction of the pixels more than 64 levels apart
    double darkA = 0;  // the fraction of a's pixels darker than 64
    double darkB = 0;  // and of b's
    QString describe() const {
        return QStringLiteral(
                   "mean difference %1, %2 % of the pixels far apart, "
                   "dark %3 % shown and %4 % printed")
            .arg(mean, 0, 'f', 2)
            .arg(far * 100, 0, 'f', 2)
            .arg(darkA * 100, 0, 'f', 2)
            .arg(darkB * 100, 0, 'f', 2);
    }
};

// Two images of one size compared pixel by pixel, by grey level.
Difference differenceOf(const QImage& a, const QImage& b) {
    Difference d;
    const qint64 pixels = qint64(a.width()) * a.height();
    qint64 sum = 0;
    qint64 far = 0;
    qint64 darkA = 0;
    qint64 darkB = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int ga = qGray(a.pixel(x, y));
            const int gb = qGray(b.pixel(x, y));
            sum += std::abs(ga - gb);
            far += std::abs(ga - gb) > 64 ? 1 : 0;
            darkA += ga < 64 ? 1 : 0;
            darkB += gb < 64 ? 1 : 0;
        }
    }
    d.mean = double(sum) / pixels;
    d.far = double(far) / pixels;
    d.darkA = double(darkA) / pixels;
    d.darkB = double(darkB) / pixels;
    return d;
}

}  // namespace

// What the preview of a minute placed on the book's sheets shows is what
// the printer is sent: the sheet on the screen, pixel by pixel, against the
// job's page drawn at the same scale.
class MinutePreviewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<TestScheduler> scheduler_;
    QTemporaryDir dir_;

  private slots:
    void init() {
        store_ = std::make_unique<StoreFixture>();
        scheduler_ =
            std::make_unique<TestScheduler>(printing::test::paperQueue("A4", kQueueDpi, false));
        settings::saveCompany({kCompany, QStringLiteral("Rua das Flores, 10, 4000-100 Porto"),
                               QStringLiteral("500000000"), QStringLiteral("Porto n.º 1234")});
        settings::Book book;
        book.company = kCompany;
        book.name = kBook;
        book.opened = QDate::currentDate();
        book.sheetsPlanned = 10;
        settings::openBook(book);
    }
    void cleanup() {
        scheduler_.reset();
        store_.reset();
    }

    void previewShowsTheSheetAsPrinted_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << QStringLiteral("text");
        QTest::newRow("scanned") << QStringLiteral("scanned");
        QTest::newRow("rotated") << QStringLiteral("rotated");
    }
    void previewShowsTheSheetAsPrinted() {
        QFETCH(QString, kind);
        const QString minute = dir_.filePath(kind + QStringLiteral(".pdf"));
        QVERIFY(writeMinuteOfKind(kind, minute));
        books::TLivrosWnd w;
        w.show();
        QImage shown;
        QPoint paperCorner;  // where the paper is in the view
        QRect printable;     // the printable area, in the paper's pixels
        ModalDriver driver;
        driver.expect(sheets::test::inPreview([&](sheets::PreviewWindow& preview) {
            sheets::SheetView& view = preview.view();
            view.setScale(kScale);
            const QRect area = preview.page().layout.paintRectPixels(kQueueDpi);
            const QPointF corner = view.printableRect().topLeft() - area.topLeft() * kScale;
            paperCorner = corner.toPoint();
            printable = view.printableRect().translated(-corner).toAlignedRect();
            shown = view.grab().toImage();
            child<QPushButton>(preview, "ButtonImprimir")->click();
        }));
        w.placeMinute(minute);
        QCOMPARE(driver.pending(), 0);
        QVERIFY2(scheduler_->waitForJobs(1, 20000), qPrintable(scheduler_->errorLog()));
        const QImage printed =
            printing::test::renderPdf(scheduler_->jobFiles().value(0), kShownDpi);
        QVERIFY(!printed.isNull() && !shown.isNull());
        // Within the printable area, less its dashed edge on the screen.
        const QRect compared = printable.adjusted(2, 2, -2, -2) & printed.rect();
        QVERIFY(compared.width() > 500 && compared.height() > 700);
        const Difference d =
            differenceOf(shown.copy(compared.translated(paperCorner)), printed.copy(compared));
        // Anti-aliased edges differ, the scan's most (it is resampled twice
        // on the screen); a sheet shown black is a quarter of its pixels or
        // more apart.
        QVERIFY2(d.mean < 4 && d.far < 0.02, qPrintable(d.describe()));
    }
};

QTEST_MAIN(MinutePreviewTest)
#include "MinutePreviewTest.moc"
