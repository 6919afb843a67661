#pragma once

#include <QColor>
#include <QComboBox>
#include <QFontDialog>

namespace ui {

// The font dialog of the windows: scalable fonts only, with the effects
// (strikeout, underline) and a choice of text colour.
class FontDialog : public QFontDialog {
    Q_OBJECT
  public:
    explicit FontDialog(QWidget* parent);

    // Shows the dialog modally; true when the user pressed OK.
    bool Execute();

    QColor color() const;
    void setColor(const QColor& color);

  private:
    void addColorChoice();

    QComboBox* colorBox_ = nullptr;
};

}  // namespace ui
