#pragma once

#include <memory>

#include <QList>
#include <optional>

#include "frame/Form.h"
#include "settings/Companies.h"
#include "terms/Entities.h"
#include "terms/TermFields.h"

namespace Ui {
class PreencherCamposWnd;
}

namespace terms {

// Asks what fills a term's fields: one of the saved companies, the book's
// name (a book printed of that company, or one the header window offers),
// its number of sheets (the last page printed of that book, when one was),
// the date and the place, and what the model is for: the kind of entity,
// the body whose minutes the book holds and who initials and signs.
class TPreencherCamposWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::PreencherCamposWnd> ui;

  public:
    TPreencherCamposWnd();
    ~TPreencherCamposWnd() override;

    // The fields' values, once the window has closed with "Preencher".
    std::optional<FieldValues> values() const { return values_; }

  private:
    void FormCreate();
    void ComboBoxEmpresaChange();
    void ComboBoxLivroChange();
    void ComboBoxEntidadeChange();
    void ComboBoxOrgaoChange();
    void ButtonPreencherClick();
    void ButtonCancelarClick();

    settings::CompanyTexts company() const;
    const Entity* entity() const;
    const Body* body() const;

    QList<settings::CompanyTexts> companies_;  // in the list's order
    QList<settings::LastPage> lastPages_;
    QList<const Signer*> signers_;  // in the list's order
    std::optional<FieldValues> values_;
};

}  // namespace terms
