#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace widgets {

// A picture drawn unscaled with its top-left corner at the widget's; the rest
// of the widget shows the window colour. It looks the same when disabled.
// The picture is kept as its file holds it (a 256-colour bitmap stays a
// quarter of the memory it would take as a screen pixmap) and converted only
// where it is painted.
class Image : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
  public:
    explicit Image(QWidget* parent = nullptr);

    // The picture's file (a resource path such as ":/ortavel/background.bmp").
    QString picture() const { return path_; }
    void setPicture(const QString& path);
    const QImage& image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString path_;
    QImage image_;
};

}  // namespace widgets
