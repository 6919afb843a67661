#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class ProgressWindow;
}

namespace widgets {

// A small window that tells how far a long task has come, over the window
// that runs it. The user cannot close it (it goes when its owner destroys
// it) but can ask the task to stop with "Cancelar". It blocks nothing.
class ProgressWindow : public QDialog {
    Q_OBJECT
    const std::unique_ptr<Ui::ProgressWindow> ui;

  public:
    ProgressWindow(QWidget* owner, const QString& caption);
    ~ProgressWindow() override;

    // Shows the window, if it is not up yet, with message and done of total.
    void showProgress(const QString& message, int done, int total);

    QString message() const;

    // Whether "Cancelar" has been pressed.
    bool cancelled() const { return cancelled_; }

  signals:
    // "Cancelar" pressed: the task should stop as soon as it can.
    void cancelRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void ButtonCancelarClick();

    bool cancelled_ = false;
};

}  // namespace widgets
