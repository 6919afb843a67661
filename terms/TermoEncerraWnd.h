#pragma once

#include "terms/TermWnd.h"

namespace terms {

// The window of the closing term.
class TTermoEncerraWnd : public terms::TTermWnd {
    Q_OBJECT
  public:
    TTermoEncerraWnd() : TTermWnd(terms::termoEncerramento()) {}
};

}  // namespace terms
