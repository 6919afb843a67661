#pragma once

#include <QDialog>
#include <functional>

class QAbstractButton;

namespace frame {

// What every window opened from the main menu shares: a fixed size, no
// maximise box, and Esc pressing the window's "Fechar" or "Cancelar" button
// where it has one, and doing nothing where it has none.
class Form : public QDialog {
    Q_OBJECT
  public:
    enum class Frame {
        Dialog,      // caption only: no system menu, no close box
        MinimiseBox  // system menu with close box, and minimise
    };

  protected:
    explicit Form(Frame frame);

    // Fixes the size so that the client area below any menu bar is exactly
    // the size the window has now (the one its .ui gives it), and has every
    // caption shown whole.
    void fixClientSize();

    // The window's creation handler, run as the last step of construction;
    // a failure is shown at once and construction completes.
    void runCreationHandler(const std::function<void()>& handler);

    // The button Esc presses: the window's "Fechar" or "Cancelar".
    void setEscapeButton(QAbstractButton* button) { escapeButton_ = button; }

    void keyPressEvent(QKeyEvent* event) override;
    // A dialog frame announces a caption with no buttons as it appears.
    void showEvent(QShowEvent* event) override;
    // A dialog frame has no close box, so a close request from the window
    // manager (or its close keystroke) is refused; only the window's own
    // buttons close it.
    void closeEvent(QCloseEvent* event) override;

  private:
    Frame frame_;
    QAbstractButton* escapeButton_ = nullptr;
};

}  // namespace frame
