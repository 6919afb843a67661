#pragma once

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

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

}  // namespace books::test
