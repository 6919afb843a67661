/*
 * Checks the pictures built into the program by reading their raw bytes and comparing header
 * fields at fixed offsets. Both formats store numbers in little-endian order, so the small readers
 * convert from that whatever the host. Each picture is also loaded through QImage or compared with
 * its computed length, so a correct header over truncated data does not pass.
 */
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

// The pictures are kept in the formats the windows were designed with.
class AssetsTest : public QObject {
    Q_OBJECT

    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static quint32 u32(const QByteArray& data, int at) {
        return qFromLittleEndian<quint32>(data.constData() + at);
    }
    static qint32 s32(const QByteArray& data, int at) {
        return qFromLittleEndian<qint32>(data.constData() + at);
    }
    static quint16 u16(const QByteArray& data, int at) {
        return qFromLittleEndian<quint16>(data.constData() + at);
    }

  private slots:
    void bitmapsAreUncompressedEightBitBottomUp_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("main window picture") << ":/ortavel/background.bmp" << 600 << 401;
        QTest::newRow("About logo") << ":/ortavel/logo.bmp" << 45 << 242;
    }
    void bitmapsAreUncompressedEightBitBottomUp() {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(int, height);
        const QByteArray bmp = read(path);
        // The two headers take 14 + 40 bytes; this also stops a picture that could not be read,
        // since read then returns an empty array and the field reads below do not check their
        // range.
        QVERIFY(bmp.size() > 54);
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(static_cast<qsizetype>(u32(bmp, 2)), bmp.size());
        QCOMPARE(u32(bmp, 14), 40u);  // BITMAPINFOHEADER
        QCOMPARE(s32(bmp, 18), width);
        QCOMPARE(s32(bmp, 22), height);      // positive: bottom-up
        QCOMPARE(u16(bmp, 28), quint16{8});  // 8 bits per pixel
        QCOMPARE(u32(bmp, 30), 0u);          // uncompressed
        // Zero colours used means the full palette for the depth, which is 256 at 8 bits.
        QVERIFY(u32(bmp, 46) == 0 || u32(bmp, 46) == 256);
        // Rows are padded to a multiple of 4 bytes: a width of 45 gives 48, and 600 stays 600.
        const int stride = (width + 3) / 4 * 4;
        QCOMPARE(u32(bmp, 10), 14u + 40u + 256u * 4u);  // a 256-entry palette
        // For the logo this is 14 + 40 + 1024 + 48 * 242 = 12694 bytes.
        QCOMPARE(bmp.size(), 14 + 40 + 256 * 4 + stride * height);
        QCOMPARE(QImage::fromData(bmp).size(), QSize(width, height));
    }

    void iconHoldsOne72PixelTrueColourImage() {
        const QByteArray ico = read(QStringLiteral(":/ortavel/ortavel.ico"));
        QCOMPARE(u16(ico, 0), quint16{0});
        QCOMPARE(u16(ico, 2), quint16{1});  // an icon
        QCOMPARE(u16(ico, 4), quint16{1});  // one image
        QCOMPARE(static_cast<uchar>(ico[6]), uchar{72});
        QCOMPARE(static_cast<uchar>(ico[7]), uchar{72});
        QCOMPARE(u16(ico, 12), quint16{24});
        // The directory entry starts at byte 6, and its last field, 12 bytes in, says where the
        // image begins.
        const quint32 offset = u32(ico, 18);
        QCOMPARE(s32(ico, offset + 4), 72);
        QCOMPARE(s32(ico, offset + 8), 144);  // colour rows and mask rows
        QCOMPARE(u16(ico, offset + 14), quint16{24});
        // A row takes 72 * 3 = 216 bytes, already a multiple of 4, so it needs no padding.
        const int colour = 72 * 3 * 72;
        // A mask row is 72 bits, or 9 bytes, padded to 12; header, colours and mask come to 40 +
        // 15552 + 864 = 16456 bytes.
        const int mask = 12 * 72;
        QCOMPARE(static_cast<int>(u32(ico, 14)), 40 + colour + mask);
        const QImage png(QStringLiteral(":/ortavel/ortavel.png"));
        QCOMPARE(png.size(), QSize(72, 72));
        QVERIFY(png.hasAlphaChannel());
    }
};

QTEST_GUILESS_MAIN(AssetsTest)
#include "AssetsTest.moc"
