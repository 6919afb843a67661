#pragma once

#include <QColor>
#include <QComboBox>
#include <QFontDialog>

namespace widgets {

// The font dialog of the windows: scalable fonts only, with the effects
// (strikeout, underline) and a choice of text colour; style names in
// Portuguese.
class FontDialog : public QFontDialog {
    Q_OBJECT
  public:
    explicit FontDialog(QWidget* parent);

    // Shows the dialog modally; true when the user pressed OK.
    bool Execute();

    // Starts the dialog from a control's font and text colour. A face that is
    // installed under another name is shown as the face that draws it.
    void select(const QFont& font, const QColor& color);

    QColor color() const;
    void setColor(const QColor& color);

  private:
    void addColorChoice();
    void showStylesInPortuguese();

    QComboBox* colorBox_ = nullptr;
};

}  // namespace widgets
