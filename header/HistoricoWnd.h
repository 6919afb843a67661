#pragma once

#include <memory>

#include "frame/Form.h"

namespace Ui {
class HistoricoWnd;
}

namespace header {

// The log of a company's book: each numbered run, when, which pages, how
// many the print system took, how it ended and the last page recorded after
// it (the user's answer or the print system's count), and each correction
// of the record; the latest first; and whether the chain of the whole log
// is whole, or from which entry (and its date) it was changed.
class THistoricoWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::HistoricoWnd> ui;

  public:
    THistoricoWnd(const QString& company, const QString& book);
    ~THistoricoWnd() override;

  private:
    void FormCreate(const QString& company, const QString& book);
};

}  // namespace header
