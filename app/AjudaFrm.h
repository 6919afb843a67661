#pragma once

#include "Form.h"
#include "ui_AjudaFrm.h"

// The help window: a fixed help text and OK.
class TAjudaWnd : public ui::Form, private Ui::AjudaWnd {
    Q_OBJECT
  public:
    TAjudaWnd();

  private:
    void OKButtonClick();
};

extern TAjudaWnd* AjudaWnd;
