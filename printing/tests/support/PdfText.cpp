/*
 * Reads PDFs back by running poppler's command-line tools and parsing what they print, and
 * measures ink in images pixel by pixel. readPages turns pdftotext's output into words with boxes,
 * which readPdfWords passes on as they are and readPdfText joins into lines through linesOf. The
 * ink checks need only a QImage, such as one from renderPdf, and darkPixelsInRow does the counting
 * for isDarkAcross and rowsDarkAcross. pdfGlyphCharacters runs no tool: it opens the file itself
 * and looks for character maps in what streamsOf returns.
 */
#include "printing/tests/support/PdfText.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

namespace printing::test {

namespace {

// A tool that does not start, runs longer than 30 seconds or exits with a code other than 0 gives
// an empty array, which the callers turn into an empty list of pages or fonts.
QByteArray runTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return {};
    }
    return process.readAllStandardOutput();
}

using Word = PdfWord;

// Words sharing a top make a line; lines run down the page, words across.
QList<PdfLine> linesOf(QList<Word> words) {
    // Tops are compared exactly here, because a tolerance would break the strict ordering
    // std::sort requires; the tolerance comes in when lines are joined.
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return a.box.top() != b.box.top() ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
    });
    QList<PdfLine> lines;
    for (const Word& word : words) {
        // With the words sorted by top, a line's box keeps the top of its first word, so the line
        // cannot drift down as it grows: after 100.000, a top of 100.005 joins and 100.012 starts
        // a new line.
        if (!lines.isEmpty() && qAbs(lines.last().box.top() - word.box.top()) < 0.01) {
            lines.last().text += QLatin1Char(' ') + word.text;
            lines.last().box |= word.box;
        } else {
            lines << PdfLine{word.text, word.box};
        }
    }
    return lines;
}

double number(const QXmlStreamAttributes& attributes, const char* name) {
    return attributes.value(QLatin1String(name)).toDouble();
}

}  // namespace

namespace {

// The pages' sizes and words, as pdftotext -bbox reads them.
QList<std::pair<PdfPage, QList<Word>>> readPages(const QString& path) {
    QXmlStreamReader xml(runTool(QStringLiteral("pdftotext"), {"-bbox", path, "-"}));
    QList<std::pair<PdfPage, QList<Word>>> pages;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("page")) {
            pages.append({PdfPage{QSizeF(number(xml.attributes(), "width"),
                                         number(xml.attributes(), "height")),
                                  {}},
                          {}});
        } else if (xml.isStartElement() && xml.name() == QLatin1String("word")) {
            const QXmlStreamAttributes a = xml.attributes();
            // The box has to be built before readElementText, which moves the reader on to the
            // word's end tag, where the attributes are gone.
            const QRectF box(QPointF(number(a, "xMin"), number(a, "yMin")),
                             QPointF(number(a, "xMax"), number(a, "yMax")));
            pages.last().second << Word{xml.readElementText(), box};
        }
    }
    return pages;
}

}  // namespace

QList<PdfPage> readPdfText(const QString& path) {
    QList<PdfPage> pages;
    for (auto& [page, words] : readPages(path)) {
        page.lines = linesOf(words);
        pages << page;
    }
    return pages;
}

QList<QList<PdfWord>> readPdfWords(const QString& path) {
    QList<QList<PdfWord>> pages;
    for (const auto& page : readPages(path)) {
        pages << page.second;
    }
    return pages;
}

QStringList readPdfFonts(const QString& path) {
    const QStringList rows =
        QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path})).split(QLatin1Char('\n'));
    // An embedded subset has six capitals and a plus sign before its name: ABCDEF+LiberationSerif
    // becomes LiberationSerif, and a name without them stays as it is.
    static const QRegularExpression subsetPrefix(QStringLiteral("^[A-Z]{6}\\+"));
    QStringList names;
    // Two heading rows, then one font a row, its name first.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QString name = rows[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty()) {
            names << QString(name).remove(subsetPrefix);
        }
    }
    return names;
}

QImage renderPdf(const QString& path, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    // With -singlefile pdftoppm adds no page number to the name, so the result is page.png. The
    // image is loaded before the temporary directory is removed on return.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {"-r", QString::number(dpi), "-png", "-singlefile", path, base});
    return QImage(base + QStringLiteral(".png"));
}

int darkPixelsInRow(const QImage& image, int y, int from, int to, int darkBelow) {
    if (to < 0) {
        to = image.width();
    }
    int dark = 0;
    for (int x = from; x < to; ++x) {
        dark += qGray(image.pixel(x, y)) < darkBelow ? 1 : 0;
    }
    return dark;
}

bool isDarkAcross(const QImage& page, int y, int left, int right, int darkBelow) {
    // The bound rounds down: across 105 pixels, 94 dark ones are enough, and an empty span counts
    // as dark. Pass a real right edge, as the -1 that darkPixelsInRow takes for the full width
    // would bring the bound to zero or below.
    return darkPixelsInRow(page, y, left, right, darkBelow) >= (right - left) * 9 / 10;
}

QList<int> rowsDarkAcross(const QImage& page, int top, int bottom, int left, int right,
                          int darkBelow) {
    QList<int> rows;
    // Only the rows are clipped to the page, so top and bottom may lie beyond it, while left and
    // right must be columns of the image.
    for (int y = std::max(top, 0); y <= std::min(bottom, page.height() - 1); ++y) {
        if (isDarkAcross(page, y, left, right, darkBelow)) {
            rows << y;
        }
    }
    return rows;
}

QList<QRect> inkBands(const QImage& page, int darkBelow) {
    QList<QRect> bands;
    QRect band;
    for (int y = 0; y < page.height(); ++y) {
        QRect row;
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < darkBelow) {
                // Uniting with a null QRect gives the other rectangle, so the first dark pixel
                // starts the row's rectangle, and below the first inked row starts the band in the
                // same way.
                row |= QRect(x, y, 1, 1);
            }
        }
        if (!row.isNull()) {
            band |= row;
        } else if (!band.isNull()) {
            bands << band;
            band = QRect();
        }
    }
    // Ink that reaches the last row has no blank row after it to close its band.
    if (!band.isNull()) {
        bands << band;
    }
    return bands;
}

namespace {

// The PDF's streams, inflated where they are compressed.
QList<QByteArray> streamsOf(const QByteArray& pdf) {
    QList<QByteArray> streams;
    static const QRegularExpression start(QStringLiteral("stream\\r?\\n"));
    qsizetype at = 0;
    for (;;) {
        // Latin-1 gives one character per byte, so positions in the match are also byte offsets
        // into the PDF.
        const QRegularExpressionMatch m = start.match(QString::fromLatin1(pdf), at);
        if (!m.hasMatch()) {
            break;
        }
        const qsizetype begin = m.capturedEnd();
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0) {
            break;
        }
        const QByteArray raw = pdf.mid(begin, end - begin);
        QByteArray inflated(1 << 20, Qt::Uninitialized);
        uLongf size = inflated.size();
        const bool ok = uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                                   reinterpret_cast<const Bytef*>(raw.data()), raw.size()) == Z_OK;
        // Bytes that are not zlib data, or that inflate to more than the buffer's 1 MiB, are kept
        // as they stand.
        streams << (ok ? inflated.left(qsizetype(size)) : raw);
        at = end;
    }
    return streams;
}

}  // namespace

QSet<char32_t> pdfGlyphCharacters(const QString& path) {
    QFile file(path);
    QSet<char32_t> found;
    if (!file.open(QIODevice::ReadOnly)) {
        return found;
    }
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    for (const QByteArray& stream : streamsOf(file.readAll())) {
        if (!stream.contains("begincmap")) {
            continue;
        }
        for (const QByteArray& line : stream.split('\n')) {
            QList<uint> codes;
            for (const auto& m : hex.globalMatch(QString::fromLatin1(line))) {
                codes << m.captured(1).toUInt(nullptr, 16);
            }
            const bool array = line.contains('[');
            if (codes.size() == 2) {  // a bfchar: glyph, character
                found << codes[1];
            } else if (codes.size() >= 3 && array) {  // a bfrange of listed characters
                // The first two codes bound the glyphs and the rest are their characters: <0003>
                // <0005> [<0041> <0042> <0043>] gives A, B and C.
                for (qsizetype i = 2; i < codes.size(); ++i) {
                    found << codes[i];
                }
            } else if (codes.size() == 3) {  // a bfrange of consecutive characters
                // Both ends of the glyph range count: <0003> <0005> <0041> has a difference of 2,
                // so c runs from 0 to 2 and gives A, B and C.
                for (uint c = 0; c <= codes[1] - codes[0]; ++c) {
                    found << codes[2] + c;
                }
            }
        }
    }
    return found;
}

// The exit code is not looked at here, unlike in runTool, so text printed before a failure is
// still returned.
QString pdfToText(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    tool.waitForFinished();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

}  // namespace printing::test
