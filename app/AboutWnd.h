#pragma once

#include <memory>

#include "frame/Form.h"

namespace Ui {
class AboutWnd;
}

namespace app {

// The About window: product, version, maker and dealer, and OK.
class TAboutWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::AboutWnd> ui;

  public:
    TAboutWnd();
    ~TAboutWnd() override;

  private:
    void OKButtonClick();
};

}  // namespace app
