/*
 * Moves a font between window controls, the font dialog and the printer. The first control in the
 * list stands for them all when the font is read back, so hold must be given at least one control
 * before choose or font is called.
 */
#include "sheets/ControlFont.h"

#include <QWidget>

#include "printing/FontSize.h"
#include "printing/Printer.h"
#include "widgets/FontDialog.h"

namespace sheets {

void ControlFont::hold(QList<QWidget*> controls) {
    controls_ = std::move(controls);
    for (QWidget* control : controls_) {
        holdDesignFont(*control);
    }
}

void ControlFont::choose(QWidget& window) {
    printing::Printer().Handle();
    if (dialog_ == nullptr) {
        dialog_ = new widgets::FontDialog(&window);
    }
    const QWidget& first = *controls_.first();
    dialog_->select(first.font(), first.palette().color(QPalette::Text));
    if (!dialog_->Execute()) {
        return;
    }
    for (QWidget* control : controls_) {
        setControlFont(*control, dialog_->currentFont(), dialog_->color());
    }
}

printing::TFont ControlFont::font() const {
    return fontOfControl(*controls_.first());
}

printing::TFont fontOfControl(const QWidget& control) {
    printing::TFont font;
    const QFont& face = control.font();
    font.Face = face;
    font.Color = control.palette().color(QPalette::Text);
    font.PixelsPerInch = control.logicalDpiY();
    // A 13 pixel font gives a height of -13. pixelSize() is -1 for a font set in points, and the
    // height is then worked out from the rounded point size.
    font.Height = face.pixelSize() > 0
                      ? -face.pixelSize()
                      : printing::heightOfSize(qRound(face.pointSizeF()), font.PixelsPerInch);
    return font;
}

void setControlFont(QWidget& control, const QFont& font, const QColor& color) {
    const int resolution = control.logicalDpiY();
    control.setFont(printing::withSize(font, printing::sizeOf(font, resolution), resolution));
    // The palette is set just when the colour differs, so an unchanged control keeps the text
    // colour it inherits.
    if (color.rgb() != control.palette().color(QPalette::Text).rgb()) {
        QPalette palette = control.palette();
        palette.setColor(QPalette::Text, color);
        control.setPalette(palette);
    }
}

// The font must still be set in points here, as pointSize() is -1 for one set in pixels.
void holdDesignFont(QWidget& control) {
    control.setFont(
        printing::withSize(control.font(), control.font().pointSize(), control.logicalDpiY()));
}

}  // namespace sheets
