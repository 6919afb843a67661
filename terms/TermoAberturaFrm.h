#pragma once

#include "TermWindow.h"

// The window of the opening term.
class TTermoAberturaWnd : public terms::TTermWnd {
    Q_OBJECT
  public:
    TTermoAberturaWnd() : TTermWnd(terms::termoAbertura()) {}
};

extern TTermoAberturaWnd* TermoAberturaWnd;
