#pragma once

#include "terms/TermWnd.h"

namespace terms {

// The window of the opening term.
class TTermoAberturaWnd : public terms::TTermWnd {
    Q_OBJECT
  public:
    TTermoAberturaWnd() : TTermWnd(terms::termoAbertura()) {}
};

}  // namespace terms
