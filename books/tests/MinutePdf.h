#pragma once

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

#include <cmath>

namespace books::test {

// A minute as a word processor writes it: a PDF of one page for each text,
// the text written near the page's top left.
inline void writeMinute(const QString& path, const QStringList& pages,
                        QPageSize size = QPageSize(QPageSize::A4)) {
    QPdfWriter writer(path);
    writer.setPageSize(size);
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(14);
    painter.setFont(font);
    for (int k = 0; k < pages.size(); ++k) {
        if (k > 0) {
            writer.newPage();
        }
        painter.drawText(QPoint(300, 400), pages[k]);
    }
}

// How a filled minute's lowest mark is drawn: a rule, or a picture.
enum class LowestMark { Rule, Image };

// A minute of `pages` pages of size, each written down as far as a word
// processor would with an inch of margin above and below, but the last only
// down to `filled` of its height: lines of text from an inch below its top,
// and under them its lowest mark, a black band a point high whose bottom
// edge is exactly `filled` x the page's height down from its top (rounded to
// half a point). Returns that edge, in points from the page's top.
inline double writeFilledMinute(const QString& path, QPageSize size, int pages, double filled,
                                LowestMark mark = LowestMark::Rule) {
    QPdfWriter writer(path);
    writer.setPageSize(size);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);  // the painter's units are the page's points
    const QSizeF points = size.size(QPageSize::Point);
    const double last = std::round(points.height() * filled * 2) / 2;
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(12);
    painter.setFont(font);
    QImage black(8, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    for (int k = 0; k < pages; ++k) {
        if (k > 0) {
            writer.newPage();
        }
        const double bottom = k == pages - 1 ? last : points.height() - 72;
        for (double y = 72; y + 16 <= bottom - 4; y += 16) {
            painter.drawText(QRectF(72, y, points.width() - 144, 16), Qt::AlignLeft,
                             QStringLiteral("Linha da ata, página %1").arg(k + 1));
        }
        const QRectF band(72, bottom - 1, points.width() - 144, 1);
        if (mark == LowestMark::Rule) {
            painter.fillRect(band, Qt::black);
        } else {
            painter.drawImage(band, black);
        }
    }
    return last;
}

}  // namespace books::test
