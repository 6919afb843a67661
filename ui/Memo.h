#pragma once

#include <QPlainTextEdit>

namespace ui {

// A multi-line text box. It keeps Enter for itself, also when read-only, so
// Enter typed in it never presses the window's default button.
class Memo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit Memo(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
