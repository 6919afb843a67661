#pragma once

#include "TermWindow.h"

// The window of the closing term.
class TTermoEncerraWnd : public terms::TTermWnd {
    Q_OBJECT
  public:
    TTermoEncerraWnd() : TTermWnd(terms::termoEncerramento()) {}
};

extern TTermoEncerraWnd* TermoEncerraWnd;
