#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

#include "printing/CupsDevice.h"
#include "printing/PageDevice.h"
#include "printing/PagePlacement.h"
#include "printing/PdfDocument.h"
#include "printing/Printer.h"
#include "printing/tests/support/MinutePdf.h"
#include "printing/tests/support/PdfText.h"
#include "printing/tests/support/Preflight.h"
#include "printing/tests/support/PrinterFixture.h"
#include "printing/tests/support/TestScheduler.h"

using printing::PlacedPage;
using printing::test::pointsOf;
using printing::test::TestScheduler;

namespace {

constexpr int kDpi = 600;
constexpr int kHeading = kDpi;  // an inch of heading above the body

// A sheet as the program draws one: its heading at the top, the minute's
// page in the body below it.
QRect drawSheet(printing::TPrinter& printer, const PlacedPage& minute) {
    const QRect body(0, kHeading, printer.PageWidth(), printer.PageHeight() - kHeading);
    printing::printSheet(printer, [&](printing::TCanvas& canvas, QSize) {
        canvas.TextOut(0, 0, QStringLiteral("Cabeçalho"));
        canvas.PlacePage(body, minute);
    });
    return body;
}

QString describe(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// The boxes of a page's words, by word.
QMap<QString, QRectF> wordBoxes(const QList<printing::test::PdfWord>& page) {
    QMap<QString, QRectF> boxes;
    for (const printing::test::PdfWord& word : page) {
        boxes[word.text] |= word.box;
    }
    return boxes;
}

// The dictionaries in an object, itself included, down through what it holds
// directly (what it refers to is an object of its own).
void collectDictionaries(QPDFObjectHandle object, QList<QPDFObjectHandle>& dictionaries) {
    if (object.isStream()) {
        object = object.getDict();
    }
    if (object.isDictionary()) {
        dictionaries << object;
        for (auto& [key, value] : object.ditems()) {
            if (!value.isIndirect()) {
                collectDictionaries(value, dictionaries);
            }
        }
    } else if (object.isArray()) {
        for (QPDFObjectHandle item : object.aitems()) {
            if (!item.isIndirect()) {
                collectDictionaries(item, dictionaries);
            }
        }
    }
}

// Every dictionary of a PDF, a stream's included, for checks that concern
// them all.
QList<QPDFObjectHandle> dictionariesOf(QPDF& pdf) {
    QList<QPDFObjectHandle> dictionaries;
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
        collectDictionaries(object, dictionaries);
    }
    return dictionaries;
}

bool isEmbedded(QPDFObjectHandle font) {
    if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
        font = font.getKey("/DescendantFonts").getArrayItem(0);
    }
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    return descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") ||
           descriptor.hasKey("/FontFile3");
}

QString textOf(QPDFObjectHandle string) {
    return QString::fromStdString(string.getUTF8Value());
}

// Gives page 1 a transparency group, as some word processors write.
bool groupFirstPage(const QString& path) {
    QPDF pdf;
    pdf.processFile(qPrintable(path));
    QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().replaceKey(
        "/Group", QPDFObjectHandle::parse("<< /S /Transparency /CS /DeviceRGB >>"));
    const QString grouped = path + QStringLiteral(".grouped");
    QPDFWriter(pdf, qPrintable(grouped)).write();
    return QFile::remove(path) && QFile::rename(grouped, path);
}

}  // namespace

// Pages of a user's PDF placed on sheets that print through CUPS and that are
// saved as a PDF file: the minute's text stays text, in its place.
class PlacedPagePrintTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The minute's words come out of the printed job as text, inside the
    // body, spanning the page as placed: scaled down when it is larger than
    // the body, at its own size when smaller. The same sheet saved as a PDF
    // file renders to the same pixels as the job.
    void placedPagePrintsInTheBody_data() {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<bool>("scaled");
        const QList<std::tuple<const char*, QSizeF, int, bool>> minutes{
            {"A4", {595, 842}, 0, true},
            {"A4 landscape", {842, 595}, 0, true},
            {"Letter", {612, 792}, 0, true},
            {"Letter landscape", {792, 612}, 0, true},
            {"A4 turned 90", {595, 842}, 90, true},
            {"Letter turned 270", {612, 792}, 270, true},
            {"A3", {842, 1191}, 0, true},
            {"small", {300, 200}, 0, false}};
        for (const char* paper : {"A4", "Letter"}) {
            for (const auto& [name, size, rotation, scaled] : minutes) {
                QTest::addRow("%s on %s", name, paper)
                    << QString::fromLatin1(paper) << size << rotation << scaled;
            }
        }
    }
    void placedPagePrintsInTheBody() {
        QFETCH(QString, paper);
        QFETCH(QSizeF, size);
        QFETCH(int, rotation);
        QFETCH(bool, scaled);
        const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        QVERIFY(printing::test::writeMinute(path, size, 1, rotation));
        const PlacedPage minute{printing::PdfDocument::open(path), 0};

        TestScheduler scheduler(printing::test::paperQueue(paper, kDpi, false));
        printing::test::PrinterOn<printing::CupsDevice> p;
        const QRect body = drawSheet(*p.printer, minute);
        QVERIFY2(scheduler.waitForJobs(1, 10000), qPrintable(scheduler.errorLog()));
        const QString job = scheduler.jobFiles().first();

        // The placed page in points of the job's page.
        const QPointF corner = p.printer->pageLayout().paintRect(QPageLayout::Point).topLeft();
        const QRectF placed = printing::placedPageRect(body, minute.document->pageSize(0), kDpi);
        const QRectF expected(
            corner + QPointF(pointsOf(placed.left(), kDpi), pointsOf(placed.top(), kDpi)),
            QSizeF(pointsOf(placed.width(), kDpi), pointsOf(placed.height(), kDpi)));
        const QSizeF natural = minute.document->pageSize(0);
        QCOMPARE(expected.width() < natural.width() - 1, scaled);
        if (!scaled) {
            QVERIFY(qAbs(expected.width() - natural.width()) < 0.01);
        }

        const QList<QList<printing::test::PdfWord>> pages = printing::test::readPdfWords(job);
        QCOMPARE(pages.size(), 1);
        const QMap<QString, QRectF> words = wordBoxes(pages[0]);
        QVERIFY(words.contains(QStringLiteral("Cabeçalho")));
        QVERIFY(qAbs(words[QStringLiteral("Cabeçalho")].top() - corner.y()) < 1);
        QRectF span;
        for (const QString& word : printing::test::cornerWords()) {
            QVERIFY2(words.contains(word), qPrintable(word));
            QVERIFY2(expected.adjusted(-0.5, -0.5, 0.5, 0.5).contains(words[word]),
                     qPrintable(word + " at " + describe(words[word]) + " outside " +
                                describe(expected)));
            span |= words[word];
        }
        QVERIFY2(span.width() > 0.8 * expected.width() && span.height() > 0.8 * expected.height(),
                 qPrintable(describe(span) + " does not span " + describe(expected)));

        // The same sheet in a PDF file.
        const QString file = dir_.filePath(QStringLiteral("sheet.pdf"));
        {
            const printing::PageSetup setup{p.printer->pageLayout(), p.printer->resolution(), true};
            auto device = std::make_unique<printing::PdfFileDevice>(file, "Livro", setup);
            printing::PdfFileDevice& pdfFile = *device;
            printing::TPrinter printer(std::move(device));
            drawSheet(printer, minute);
            pdfFile.commit();
        }
        const QImage printed = printing::test::renderPdf(job, 100);
        QVERIFY(!printed.isNull());
        QCOMPARE(printing::test::renderPdf(file, 100), printed);
    }

    // A PDF/A-1b file with a placed page keeps what PDF/A asks: an output
    // intent, every font embedded (the placed page's too), no transparency,
    // no attachments; title and subject as given, in its information and
    // its XMP metadata alike. It says so itself, and the validator agrees.
    void pdfAFileWithAPlacedPage() {
        const QString path = dir_.filePath(QStringLiteral("grupo.pdf"));
        QVERIFY(printing::test::writeMinute(path, {595, 842}, 2));
        QVERIFY(groupFirstPage(path));
        const auto minute = printing::PdfDocument::open(path);
        const QString file = dir_.filePath(QStringLiteral("livro.pdf"));
        const QString title = QStringLiteral("Livro de Atas n.º 3");
        const QString subject = QStringLiteral("Ata n.º 1 & anexos <2024>");
        {
            const printing::PageSetup setup{
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), kDpi,
                false};
            auto device = std::make_unique<printing::PdfFileDevice>(
                file, title, setup, printing::PdfFileOptions{true, subject});
            printing::PdfFileDevice& pdfFile = *device;
            printing::TPrinter printer(std::move(device));
            for (int k = 0; k < 2; ++k) {
                drawSheet(printer, {minute, k});
            }
            pdfFile.commit();
        }
        QVERIFY(printing::test::pdfToText(file).contains(QStringLiteral("Ata 2")));

        QPDF pdf;
        pdf.processFile(qPrintable(file));
        QPDFObjectHandle root = pdf.getRoot();
        QVERIFY(root.getKey("/OutputIntents").isArray());
        QCOMPARE(root.getKey("/OutputIntents").getArrayNItems(), 1);
        QVERIFY(!root.getKey("/Names").isDictionary() ||
                !root.getKey("/Names").hasKey("/EmbeddedFiles"));
        int fonts = 0;
        int forms = 0;
        for (QPDFObjectHandle& dictionary : dictionariesOf(pdf)) {
            if (dictionary.getKey("/Type").isNameAndEquals("/Font") &&
                !dictionary.getKey("/Subtype").isNameAndEquals("/CIDFontType2")) {
                ++fonts;
                QVERIFY2(isEmbedded(dictionary), dictionary.unparse().c_str());
            }
            forms += dictionary.getKey("/Subtype").isNameAndEquals("/Form") ? 1 : 0;
            QVERIFY2(!dictionary.hasKey("/SMask") ||
                         dictionary.getKey("/SMask").isNameAndEquals("/None"),
                     dictionary.unparse().c_str());
            QVERIFY2(!dictionary.getKey("/S").isNameAndEquals("/Transparency"),
                     dictionary.unparse().c_str());
            for (const char* alpha : {"/CA", "/ca"}) {
                QVERIFY2(!dictionary.getKey(alpha).isNumber() ||
                             dictionary.getKey(alpha).getNumericValue() >= 1,
                         dictionary.unparse().c_str());
            }
        }
        // The sheet's font and the minute's, both pages placed.
        QVERIFY2(fonts >= 2, qPrintable(QString::number(fonts)));
        QCOMPARE(forms, 2);

        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        QCOMPARE(textOf(info.getKey("/Title")), title);
        QCOMPARE(textOf(info.getKey("/Subject")), subject);
        const std::shared_ptr<Buffer> data =
            root.getKey("/Metadata").getStreamData(qpdf_dl_generalized);
        const QString xmp = QString::fromUtf8(reinterpret_cast<const char*>(data->getBuffer()),
                                              qsizetype(data->getSize()));
        QVERIFY2(xmp.contains(QStringLiteral(">%1</rdf:li>").arg(title.toHtmlEscaped())),
                 qPrintable(xmp));
        QVERIFY2(xmp.contains(QStringLiteral(">%1</rdf:li>").arg(subject.toHtmlEscaped())),
                 qPrintable(xmp));
        QVERIFY(xmp.contains(QStringLiteral("dc:description")));
        QVERIFY(printing::PdfDocument::open(file)->isPdfA());
        const QStringList faults = printing::test::preflightFaults({file});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // A minute made of two files' pages, each file with its own font for the
    // same face (a subset of the glyphs it uses): every page placed draws
    // with its own file's font, however alike the pages' resources read, so
    // each sheet of the PDF file reads as its page does.
    void pagesOfTwoFilesKeepTheirFonts() {
        const QString first = dir_.filePath(QStringLiteral("primeira.pdf"));
        const QString second = dir_.filePath(QStringLiteral("segunda.pdf"));
        const QString joined = dir_.filePath(QStringLiteral("juntas.pdf"));
        QVERIFY(printing::test::writeMinute(first, {595, 842}, 1));
        QVERIFY(printing::test::writeMinute(second, {595, 842}, 2));
        QVERIFY(printing::test::runQpdf({QStringLiteral("--empty"), QStringLiteral("--pages"),
                                         first, QStringLiteral("1"), second, QStringLiteral("1-2"),
                                         QStringLiteral("--"), joined}));
        const auto minute = printing::PdfDocument::open(joined);
        QCOMPARE(minute->pageCount(), 3);
        const QString file = dir_.filePath(QStringLiteral("juntas-livro.pdf"));
        {
            const printing::PageSetup setup{
                QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), kDpi,
                false};
            auto device = std::make_unique<printing::PdfFileDevice>(file, "Livro", setup);
            printing::PdfFileDevice& pdfFile = *device;
            printing::TPrinter printer(std::move(device));
            for (int k = 0; k < 3; ++k) {
                drawSheet(printer, {minute, k});
            }
            pdfFile.commit();
        }
        const QList<QList<printing::test::PdfWord>> sheets = printing::test::readPdfWords(file);
        QCOMPARE(sheets.size(), 3);
        const QStringList numbers{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")};
        for (int k = 0; k < 3; ++k) {
            const QMap<QString, QRectF> words = wordBoxes(sheets[k]);
            QStringList expected = printing::test::cornerWords();
            expected << QStringLiteral("Ata") << numbers[k];
            for (const QString& word : expected) {
                QVERIFY2(words.contains(word),
                         qPrintable(QStringLiteral("sheet %1 lacks %2: %3")
                                        .arg(k + 1)
                                        .arg(word, QStringList(words.keys()).join(' '))));
            }
        }
    }

  private:
    QTemporaryDir dir_;
};

QTEST_MAIN(PlacedPagePrintTest)
#include "PlacedPagePrintTest.moc"
