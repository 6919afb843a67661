#pragma once

#include <QWidget>

#include <functional>

#include "printing/PageDevice.h"

namespace sheets {

// A sheet of paper on the screen at a given scale: the paper white, the
// printable area's edge dashed, and what is printed there drawn by the
// sheet function in pixels of the printer's resolution, scaled to the
// screen.
class SheetView : public QWidget {
    Q_OBJECT
  public:
    // drawSheet draws the sheet shown on a painter whose coordinates are the
    // printer's pixels from the printable area's corner.
    SheetView(const printing::PageSetup& page, std::function<void(QPainter&)> drawSheet,
              QWidget* parent = nullptr);

    // Screen pixels per printer pixel.
    double scale() const { return scale_; }
    void setScale(double scale);
    // The scale at which the paper is shown at its real size.
    double realSizeScale() const;
    // The scale at which the whole paper fits in area, with a margin round it.
    double fittingScale(QSize area) const;

    // Where the printable area is, in the view's pixels.
    QRectF printableRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF paperRect() const;

    printing::PageSetup page_;
    std::function<void(QPainter&)> drawSheet_;
    double scale_ = 1;
};

}  // namespace sheets
