#pragma once

#include "Form.h"
#include "ui_AboutFrm.h"

// The About window: product, version, maker and dealer, and OK.
class TAboutWnd : public ui::Form, private Ui::AboutWnd {
    Q_OBJECT
  public:
    TAboutWnd();

  private:
    void OKButtonClick();
};

extern TAboutWnd* AboutWnd;
