/*
 * Makes small PDF pages with known words at known places, and alters finished ones. Pages are
 * drawn by Qt in pixels measured from the top left; turning them and laying a shade over them are
 * done afterwards on the written file, through the qpdf tool and the qpdf library. The file at the
 * given path is thus the only state the steps share, and it must be complete before either change.
 * Failures come back as false.
 */
#include "printing/tests/support/MinutePdf.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>

namespace printing::test {

namespace {

// Ten pixels to a point, as a point is 1/72 inch: a page of 595 x 842 points is drawn as 5950 x
// 8420 pixels.
constexpr int kResolution = 720;

// `corner` names the corner of the word's box that lands on `at`, so a word grows inwards from any
// page corner. The extra fifth in the rectangle is room against clipping; it lies right and below,
// so the word does not move.
void writeWord(QPainter& painter, const QString& word, QPointF at, Qt::Alignment corner) {
    const QRectF box = painter.fontMetrics().boundingRect(word);
    const double x = corner & Qt::AlignRight ? at.x() - box.width() : at.x();
    const double y = corner & Qt::AlignBottom ? at.y() - box.height() : at.y();
    painter.drawText(QRectF(x, y, box.width() * 1.2, box.height() * 1.2),
                     Qt::AlignLeft | Qt::AlignTop, word);
}

}  // namespace

QStringList cornerWords() {
    return {QStringLiteral("Alfa"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
            QStringLiteral("Delta")};
}

bool writeMinute(const QString& path, QSizeF size, int pages, int rotation) {
    {
        QPdfWriter writer(path);
        writer.setResolution(kResolution);
        // QPageSize holds the upright size and the orientation turns it: 842 x 595 goes in as 595
        // x 842, Landscape.
        const bool landscape = size.width() > size.height();
        writer.setPageLayout(
            QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Point, QString(),
                                  QPageSize::ExactMatch),
                        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            return false;
        }
        const QSizeF pixels = size * (kResolution / 72.0);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(qRound(std::min(pixels.width(), pixels.height()) / 30));
        painter.setFont(font);
        const double insetX = pixels.width() / 20;
        const double insetY = pixels.height() / 20;
        const QStringList words = cornerWords();
        // Beginning the painter already opened page one, so three pages take two newPage calls.
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) {
                writer.newPage();
            }
            writeWord(painter, words[0], {insetX, insetY}, Qt::AlignLeft | Qt::AlignTop);
            writeWord(painter, words[1], {pixels.width() - insetX, insetY},
                      Qt::AlignRight | Qt::AlignTop);
            writeWord(painter, words[2], {insetX, pixels.height() - insetY},
                      Qt::AlignLeft | Qt::AlignBottom);
            writeWord(painter, words[3], {pixels.width() - insetX, pixels.height() - insetY},
                      Qt::AlignRight | Qt::AlignBottom);
            writeWord(painter, QStringLiteral("Ata %1").arg(page),
                      {pixels.width() / 2, pixels.height() / 2}, Qt::AlignLeft | Qt::AlignTop);
        }
        painter.end();
    }
    if (rotation == 0) {
        return QFile::exists(path);
    }
    // An angle without a sign replaces a page's rotation instead of adding to it.
    return runQpdf(
        {QStringLiteral("--rotate=%1").arg(rotation), path, QStringLiteral("--replace-input")});
}

bool addTransparency(const QString& path) {
    // qpdf reads objects from the source while writing, so the result needs a file of its own.
    const QString written = path + QStringLiteral(".shaded");
    try {
        QPDF pdf;
        pdf.processFile(qPrintable(path));
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
        // `true` gives the page its own copy of shared resources, keeping the new state off other
        // pages.
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        if (!resources.getKey("/ExtGState").isDictionary()) {
            resources.replaceKey("/ExtGState", QPDFObjectHandle::newDictionary());
        }
        resources.getKey("/ExtGState")
            .replaceKey("/GSshade",
                        QPDFObjectHandle::parse("<< /Type /ExtGState /CA 0.5 /ca 0.5 >>"));
        const QPDFObjectHandle::Rectangle media = page.getMediaBox().getArrayAsRectangle();
        const double width = media.urx - media.llx;
        const double height = media.ury - media.lly;
        const QString square = QStringLiteral("q /GSshade gs 0 0 1 rg %1 %2 %3 %4 re f Q\n")
                                   .arg(media.llx + width / 4)
                                   .arg(media.lly + height * 3 / 8)
                                   .arg(width / 2)
                                   .arg(height / 4);
        page.addPageContents(pdf.newStream(square.toStdString()), false);
        QPDFWriter(pdf, qPrintable(written)).write();
    } catch (const std::exception&) {
        return false;
    }
    // QFile::rename does not overwrite, hence the removal first.
    return QFile::remove(path) && QFile::rename(written, path);
}

bool runQpdf(const QStringList& arguments) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), arguments);
    // 3: it worked, with warnings.
    return qpdf.waitForFinished(60000) && qpdf.exitStatus() == QProcess::NormalExit &&
           (qpdf.exitCode() == 0 || qpdf.exitCode() == 3);
}

}  // namespace printing::test
