#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace printing::test {

// What a printed PDF holds, read back with poppler's tools. Boxes are in
// points from the page's top-left corner.
struct PdfLine {
    QString text;  // the line's words, one space apart
    QRectF box;    // from the first word's left to the last word's right
};

struct PdfPage {
    QSizeF size;
    QList<PdfLine> lines;  // from the top of the page down
};

struct PdfWord {
    QString text;
    QRectF box;
};

// The words of each page of a PDF, in the order pdftotext -bbox reads them;
// empty when the file cannot be read.
QList<QList<PdfWord>> readPdfWords(const QString& path);

// The pages of a PDF with their lines of text (pdftotext -bbox); empty when
// the file cannot be read.
QList<PdfPage> readPdfText(const QString& path);

// The names of the fonts a PDF embeds, without subset prefixes (pdffonts).
QStringList readPdfFonts(const QString& path);

// The PDF's first page as a printer of the given resolution prints it
// (pdftoppm); a null image when it cannot be rendered.
QImage renderPdf(const QString& path, int dpi);

// How many pixels of row y of an image, from `from` up to `to` (its width
// when negative), are darker than the grey level darkBelow.
int darkPixelsInRow(const QImage& image, int y, int from = 0, int to = -1, int darkBelow = 128);

// Whether nine tenths of row y of a rendered page, from left up to right,
// is darker than the grey level darkBelow: a rule or an underline there.
bool isDarkAcross(const QImage& page, int y, int left, int right, int darkBelow);

// The rows from top to bottom (both included) that are dark across, in
// the sense of isDarkAcross, from left up to right.
QList<int> rowsDarkAcross(const QImage& page, int top, int bottom, int left, int right,
                          int darkBelow);

// The bands of a page's ink from the top down: each run of rows with a
// pixel darker than darkBelow, as the rectangle round that run's dark pixels.
QList<QRect> inkBands(const QImage& page, int darkBelow = 128);

// The text pdftotext reads from a PDF, all pages, in the order it was drawn
// (-raw); it sees a gap between words as one space.
QString pdfToText(const QString& path);

// The characters a PDF's text maps its glyphs back to (its fonts' ToUnicode
// maps): what copying from the page gives, whatever a reader makes of it.
QSet<char32_t> pdfGlyphCharacters(const QString& path);

// Page pixels as a printer at dpi maps them into points from the page's corner.
inline double pointsOf(double pixels, int dpi) {
    return pixels * 72.0 / dpi;
}

}  // namespace printing::test
