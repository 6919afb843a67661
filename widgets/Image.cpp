/*
 * Loads a picture file and repaints just its exposed part, unscaled.
 */
#include "widgets/Image.h"

#include <QPaintEvent>
#include <QPainter>

namespace widgets {

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QString& path) {
    path_ = path;
    image_ = QImage(path);
    update();
}

void Image::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Widget and image share coordinates, so one rectangle serves as source and target.
    const QRect area = event->rect() & image_.rect();
    painter.drawImage(area.topLeft(), image_, area);
}

}  // namespace widgets
