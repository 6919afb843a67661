#pragma once

#include <memory>

#include "frame/Form.h"

namespace Ui {
class AjudaWnd;
}

namespace app {

// The help window: a fixed help text and OK.
class TAjudaWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::AjudaWnd> ui;

  public:
    TAjudaWnd();
    ~TAjudaWnd() override;

  private:
    void OKButtonClick();
};

}  // namespace app
