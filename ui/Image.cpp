/*
 * Keeps one pixmap and draws it at the widget's origin, asking for a repaint after each change.
 */
#include "Image.h"

#include <QPainter>

namespace ui {

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPixmap(const QPixmap& pixmap) {
    pixmap_ = pixmap;
    update();
}

void Image::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap_);
}

}  // namespace ui
