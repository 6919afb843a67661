/*
 * Draws a two-tone line or box with one-pixel strokes in the palette's dark and light colours, so
 * it follows the theme. Changing the shape schedules a repaint, which picks the strokes from the
 * current size.
 */
#include "widgets/Bevel.h"

#include <QPainter>

namespace widgets {

Bevel::Bevel(QWidget* parent) : QWidget(parent) {}

void Bevel::setShape(Shape shape) {
    shape_ = shape;
    update();
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int right = width() - 1;
    const int bottom = height() - 1;
    switch (shape_) {
        case Box:
            painter.setPen(dark);
            painter.drawLine(0, 0, right, 0);
            painter.drawLine(0, 0, 0, bottom);
            painter.setPen(light);
            // Drawn after the dark edges, so the light colour takes the top-right and bottom-left
            // corners.
            painter.drawLine(0, bottom, right, bottom);
            painter.drawLine(right, 0, right, bottom);
            break;
        case TopLine:
            painter.setPen(dark);
            painter.drawLine(0, 0, right, 0);
            painter.setPen(light);
            painter.drawLine(0, 1, right, 1);
            break;
        case BottomLine:
            painter.setPen(dark);
            // The pair fills the last two rows: at height 10, dark is row 8 and light row 9.
            painter.drawLine(0, bottom - 1, right, bottom - 1);
            painter.setPen(light);
            painter.drawLine(0, bottom, right, bottom);
            break;
    }
}

}  // namespace widgets
