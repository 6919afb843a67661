/*
 * Finds the first and last painted rows of a PDF page by rendering it on a transparent background
 * and scanning from the top, then from the bottom. The rows are turned into points measured down
 * from the page's top.
 */
#include "printing/PageMarks.h"

#include <QDir>
#include <QImage>

#include <poppler-qt6.h>

#include <memory>

#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"

namespace printing {

namespace {

// Reads the row as 32-bit QRgb values, so the image must be in a format such as ARGB32.
bool rowPainted(const QImage& image, int y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(pixels[x]) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

PageMarks pageMarks(const PdfDocument& document, int k) {
    const std::unique_ptr<Poppler::Document> poppler =
        Poppler::Document::loadFromData(document.bytes());
    // Data that cannot be read, a locked document and a page that cannot be had all end in the
    // same exception below.
    const std::unique_ptr<Poppler::Page> page =
        poppler != nullptr && !poppler->isLocked() ? poppler->page(k) : nullptr;
    if (page == nullptr) {
        const QString file = QDir::toNativeSeparators(document.path());
        throw EPdfInput(QString::fromUtf8(texts::kPdfInputDamaged).arg(file).toStdString());
    }
    // What the page leaves unpainted stays transparent: no paper at all.
    poppler->setRenderHint(Poppler::Document::Antialiasing);
    poppler->setRenderHint(Poppler::Document::TextAntialiasing);
    poppler->setRenderHint(Poppler::Document::IgnorePaperColor);
    poppler->setPaperColor(Qt::transparent);
    const QImage image = page->renderToImage(kMarksPixelsPerInch, kMarksPixelsPerInch)
                             .convertToFormat(QImage::Format_ARGB32);
    PageMarks marks;
    int top = 0;
    while (top < image.height() && !rowPainted(image, top)) {
        ++top;
    }
    // A blank page returns the marks as constructed, with no edges set.
    if (top == image.height()) {
        return marks;
    }
    int bottom = image.height() - 1;
    // Row top is known to be painted, so the scan can stop there; a single painted row gives
    // bottom equal to top.
    while (bottom > top && !rowPainted(image, bottom)) {
        --bottom;
    }
    // Row r of the image covers the page as shown from r to r + 1 pixels
    // of the rendering's resolution down from its top.
    constexpr double pointsPerRow = 72.0 / kMarksPixelsPerInch;
    // At 144 pixels per inch a row is 0.5 points: painted rows 10 to 19 give a top of 5 and a
    // bottom of 10, the lower edge of row 19.
    marks.any = true;
    marks.top = top * pointsPerRow;
    marks.bottom = (bottom + 1) * pointsPerRow;
    return marks;
}

}  // namespace printing
