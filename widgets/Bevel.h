#pragma once

#include <QWidget>

namespace widgets {

// A sunken frame line as the windows' designs use them: a whole box, or
// only its top or bottom edge. Dark on the top and left, light on the bottom
// and right.
class Bevel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Shape shape READ shape WRITE setShape)
  public:
    enum Shape { Box, TopLine, BottomLine };
    Q_ENUM(Shape)

    explicit Bevel(QWidget* parent = nullptr);

    Shape shape() const { return shape_; }
    void setShape(Shape shape);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Shape shape_ = Box;
};

}  // namespace widgets
