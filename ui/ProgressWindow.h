#pragma once

#include <QDialog>

#include "ui_ProgressWindow.h"

namespace ui {

// A small window that tells how far a long task has come, over the window
// that runs it. It has no buttons and cannot be closed by the user: it goes
// when its owner destroys it. It blocks nothing.
class ProgressWindow : public QDialog, private Ui::ProgressWindow {
    Q_OBJECT
  public:
    ProgressWindow(QWidget* owner, const QString& caption);

    // Shows the window, if it is not up yet, with message and done of total.
    void showProgress(const QString& message, int done, int total);

    QString message() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace ui
