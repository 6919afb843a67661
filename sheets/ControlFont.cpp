#include "sheets/ControlFont.h"

#include <QWidget>

#include "printing/FontSize.h"

namespace sheets {

printing::TFont fontOfControl(const QWidget& control) {
    printing::TFont font;
    const QFont& face = control.font();
    font.Face = face;
    font.Color = control.palette().color(QPalette::Text);
    font.PixelsPerInch = control.logicalDpiY();
    font.Height = face.pixelSize() > 0
                      ? -face.pixelSize()
                      : printing::heightOfSize(qRound(face.pointSizeF()), font.PixelsPerInch);
    return font;
}

void setControlFont(QWidget& control, const QFont& font, const QColor& color) {
    const int resolution = control.logicalDpiY();
    control.setFont(printing::withSize(font, printing::sizeOf(font, resolution), resolution));
    if (color.rgb() != control.palette().color(QPalette::Text).rgb()) {
        QPalette palette = control.palette();
        palette.setColor(QPalette::Text, color);
        control.setPalette(palette);
    }
}

void holdDesignFont(QWidget& control) {
    control.setFont(
        printing::withSize(control.font(), control.font().pointSize(), control.logicalDpiY()));
}

}  // namespace sheets
