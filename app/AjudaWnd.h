#pragma once

#include <memory>

#include "frame/Form.h"

namespace Ui {
class AjudaWnd;
}

namespace app {

// The help window: a fixed help text and OK. The same window shows the
// guide, with its own caption and text.
class TAjudaWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::AjudaWnd> ui;

  public:
    TAjudaWnd();
    TAjudaWnd(const QString& caption, const QString& text);
    ~TAjudaWnd() override;

  private:
    void OKButtonClick();
};

}  // namespace app
