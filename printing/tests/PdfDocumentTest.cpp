/*
 * Tests what PdfDocument promises once open returns: a file that cannot be used is refused with a
 * message, and an opened one keeps its own bytes, hash and page sizes. A two-page A4 minute is
 * written once at the start. The refusal rows each derive a spoiled file from it, by editing its
 * bytes or by running qpdf, while the page size rows write minutes of their own and may crop them.
 * The last test overwrites a file after opening it, to see that the document does not change with
 * it.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>

#include "printing/PdfDocument.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "printing/tests/support/MinutePdf.h"

using printing::PdfDocument;

namespace {

constexpr QSizeF kA4(595, 842);

// Gives the message of the refusal, or an empty string when the file opens. Only EPdfInput is
// caught, so an exception of another type is not taken for a proper refusal.
QString inputFailure(const QString& path) {
    try {
        PdfDocument::open(path);
    } catch (const printing::EPdfInput& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure, so a test does not go on with half a file.
bool writeContents(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets page 1's crop box (points) with qpdf.
bool cropFirstPage(const QString& path, const QRectF& box) {
    QPDF pdf;
    pdf.processFile(qPrintable(path));
    // PDF rectangles are given by their corners with y growing upwards, so the box's top() is its
    // lower edge on the page: QRectF(50, 100, 400, 500) becomes [50 100 450 600].
    QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().replaceKey(
        "/CropBox",
        QPDFObjectHandle::newFromRectangle({box.left(), box.top(), box.right(), box.bottom()}));
    const QString cropped = path + QStringLiteral(".cropped");
    // The writer and the converted name are both temporaries that last to the end of this
    // statement, so the name is still there when write() uses it. The output is a second file
    // because qpdf may still read from the first.
    QPDFWriter(pdf, qPrintable(cropped)).write();
    return QFile::remove(path) && QFile::rename(cropped, path);
}

using MakeFile = std::function<bool(const QString& path, const QString& minute)>;

}  // namespace

// A user's PDF, opened once and checked, and what it tells about itself.
class PdfDocumentTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        minute_ = dir_.filePath(QStringLiteral("ata.pdf"));
        QVERIFY(printing::test::writeMinute(minute_, kA4, 2));
    }

    // Every file that cannot be placed is refused at open, with a message
    // naming it.
    void refusesWhatCannotBePlaced_data() {
        QTest::addColumn<MakeFile>("make");
        QTest::addColumn<QString>("message");
        // Makes a row's file from the bytes of the good minute, which itself stays untouched. The
        // change is captured by copy, since the function is run from the test table long after
        // this one has returned.
        const auto copyThen = [](std::function<QByteArray(QByteArray)> change) {
            return MakeFile([change](const QString& path, const QString& minute) {
                return writeContents(path, change(contents(minute)));
            });
        };
        // IN and OUT are placeholders, replaced wherever they occur within an argument, so other
        // arguments must not contain them in capitals.
        const auto qpdf = [](QStringList arguments) {
            return MakeFile([arguments](const QString& path, const QString& minute) {
                QStringList filled = arguments;
                filled.replaceInStrings(QStringLiteral("IN"), minute);
                filled.replaceInStrings(QStringLiteral("OUT"), path);
                return printing::test::runQpdf(filled);
            });
        };
        // Creates nothing but reports success, so that the test goes on to open a path that is not
        // there.
        QTest::newRow("missing") << MakeFile([](const QString&, const QString&) { return true; })
                                 << printing::texts::kPdfInputUnreadable;
        QTest::newRow("a folder") << MakeFile([](const QString& path, const QString&) {
            return QDir().mkdir(path);
        }) << printing::texts::kPdfInputUnreadable;
        QTest::newRow("empty") << copyThen([](QByteArray) { return QByteArray(); })
                               << printing::texts::kPdfInputNotPdf;
        QTest::newRow("text") << copyThen([](QByteArray) { return QByteArray("Ata n.º 1\n"); })
                              << printing::texts::kPdfInputNotPdf;
        // The start of the file still reads as a PDF, but the cross-reference table and trailer at
        // its end are cut off; hence the message for damage and not the one for a file of another
        // kind.
        QTest::newRow("truncated")
            << copyThen([](QByteArray pdf) { return pdf.left(pdf.size() * 2 / 3); })
            << printing::texts::kPdfInputDamaged;
        // The first stream is page 1's contents: compressed, they no longer inflate.
        QTest::newRow("garbled contents") << copyThen([](QByteArray pdf) {
            // Seven is the length of "stream\n". The first two bytes of the data, the header of
            // the compressed stream, are left alone and the next 38 overwritten. The file keeps
            // its length, so its offsets still hold and only the contents are damaged.
            const qsizetype start = pdf.indexOf("stream\n") + 7;
            for (qsizetype i = start + 2; i < start + 40; ++i) {
                pdf[i] = char(0x55);
            }
            return pdf;
        }) << printing::texts::kPdfInputDamaged;
        QTest::newRow("password to open")
            << qpdf({"--encrypt", "ler", "dono", "256", "--", "IN", "OUT"})
            << printing::texts::kPdfInputProtected;
        // Being encrypted is enough to be refused, even where no password is asked for.
        QTest::newRow("encrypted, opens without password")
            << qpdf({"--encrypt", "", "dono", "256", "--", "IN", "OUT"})
            << printing::texts::kPdfInputProtected;
        QTest::newRow("no pages") << qpdf({"--empty", "OUT"}) << printing::texts::kPdfInputNoPages;
    }
    void refusesWhatCannotBePlaced() {
        QFETCH(MakeFile, make);
        QFETCH(QString, message);
        const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        QVERIFY(make(path, minute_));
        // The message is a template filled with the path in the platform's own notation. A file
        // that opens after all gives an empty string and fails here too.
        QCOMPARE(inputFailure(path), message.arg(QDir::toNativeSeparators(path)));
    }

    // The page as a viewer shows it: its crop box, turned by its rotation.
    void pageSizeIsAsShown_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QRectF>("crop");
        QTest::addColumn<QSizeF>("shown");
        QTest::newRow("A4") << kA4 << 0 << QRectF() << kA4;
        QTest::newRow("A4 landscape") << kA4.transposed() << 0 << QRectF() << kA4.transposed();
        QTest::newRow("A4 turned 90") << kA4 << 90 << QRectF() << kA4.transposed();
        QTest::newRow("A4 turned 180") << kA4 << 180 << QRectF() << kA4;
        QTest::newRow("Letter turned 270")
            << QSizeF(612, 792) << 270 << QRectF() << QSizeF(792, 612);
        // Rows with a null crop rectangle leave the page without a change to its crop box.
        QTest::newRow("A4 cropped") << kA4 << 0 << QRectF(50, 100, 400, 500) << QSizeF(400, 500);
        // The crop comes first and the turn after it: 400x500 is cut out, then shown as 500x400.
        QTest::newRow("A4 cropped, turned 90")
            << kA4 << 90 << QRectF(50, 100, 400, 500) << QSizeF(500, 400);
        // The box runs from -100 to 900 across and from 442 to 1442 upwards. Only its part on the
        // page counts: the full 595 across and 842 - 442 = 400 in height.
        QTest::newRow("crop box beyond the page")
            << kA4 << 0 << QRectF(-100, 442, 1000, 1000) << QSizeF(595, 400);
    }
    void pageSizeIsAsShown() {
        QFETCH(QSizeF, size);
        QFETCH(int, rotation);
        QFETCH(QRectF, crop);
        QFETCH(QSizeF, shown);
        const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        QVERIFY(printing::test::writeMinute(path, size, 1, rotation));
        if (!crop.isNull()) {
            QVERIFY(cropFirstPage(path, crop));
        }
        const auto document = PdfDocument::open(path);
        QCOMPARE(document->pageCount(), 1);
        QCOMPARE(document->pageSize(0), shown);
    }

    // The file is read once: its hash and its pages are those of the bytes
    // opened, whatever the file holds later.
    void bytesAreTheFilesAsOpened() {
        const QString path = dir_.filePath(QStringLiteral("changed.pdf"));
        QVERIFY(QFile::copy(minute_, path));
        // Read before the file is overwritten, as the reference for the hash and the bytes.
        const QByteArray opened = contents(path);
        const auto document = PdfDocument::open(path);
        // The new file differs in both page count and page size, so a document that read the path
        // again would tell 3 pages of 612x792 instead of 2 of A4.
        QVERIFY(printing::test::writeMinute(path, QSizeF(612, 792), 3));
        QCOMPARE(document->sha256(),
                 QString::fromLatin1(
                     QCryptographicHash::hash(opened, QCryptographicHash::Sha256).toHex()));
        // SHA-256 has 32 bytes, two hexadecimal digits each.
        QCOMPARE(document->sha256().size(), 64);
        QCOMPARE(document->sha256(), document->sha256().toLower());
        QCOMPARE(document->bytes(), opened);
        QCOMPARE(document->pageCount(), 2);
        QCOMPARE(document->pageSize(1), kA4);
        QCOMPARE(document->fileName(), QStringLiteral("changed.pdf"));
        QCOMPARE(document->path(), path);
        QVERIFY(!document->isPdfA());
    }

  private:
    QTemporaryDir dir_;
    // Written once in initTestCase and only read or copied afterwards; a test that changed it
    // would spoil the ones after it.
    QString minute_;
};

QTEST_MAIN(PdfDocumentTest)
#include "PdfDocumentTest.moc"
