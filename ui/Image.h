#pragma once

#include <QPixmap>
#include <QWidget>

namespace ui {

// A picture drawn unscaled with its top-left corner at the widget's; the rest
// of the widget shows the window colour. It looks the same when disabled.
class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
  public:
    explicit Image(QWidget* parent = nullptr);

    QPixmap pixmap() const { return pixmap_; }
    void setPixmap(const QPixmap& pixmap);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap pixmap_;
};

}  // namespace ui
