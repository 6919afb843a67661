#pragma once

#include <QList>
#include <optional>

#include "Companies.h"
#include "Form.h"
#include "TermFields.h"
#include "ui_PreencherCamposWnd.h"

namespace terms {

// Asks what fills a term's fields: one of the saved companies, the book's
// name, its number of sheets (the last page printed of that book, when one
// was) and the date.
class TPreencherCamposWnd : public ui::Form, protected Ui::PreencherCamposWnd {
    Q_OBJECT
  public:
    TPreencherCamposWnd();

    // The fields' values, once the window has closed with "Preencher".
    std::optional<FieldValues> values() const { return values_; }

  private:
    void FormCreate();
    void ComboBoxEmpresaChange();
    void ComboBoxLivroChange();
    void ButtonPreencherClick();
    void ButtonCancelarClick();

    settings::CompanyTexts company() const;

    QList<settings::CompanyTexts> companies_;  // in the list's order
    QList<settings::LastPage> lastPages_;
    std::optional<FieldValues> values_;
};

}  // namespace terms
