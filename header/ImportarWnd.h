#pragma once

#include <memory>

#include "frame/Form.h"
#include "settings/CompanyImport.h"

namespace Ui {
class ImportarWnd;
}

namespace header {

// What an import of companies will do, before anything is stored: each
// company added or replacing a saved one, with the check of its taxpayer
// number, and each bad row with its line and reason, then the notes on rows
// read (which hold nothing back). "Importar" is on when
// there is something to store and no bad row, or the user has ticked that
// the rest goes in without them.
class TImportarWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::ImportarWnd> ui;

  public:
    explicit TImportarWnd(settings::ImportPlan plan);
    ~TImportarWnd() override;

    // Whether the window closed with "Importar".
    bool importing() const { return importing_; }

  private:
    void FormCreate();
    void CheckBoxRestantesClick();
    void ButtonImportarClick();
    void ButtonCancelarClick();

    void listRows();
    void listBadRows();

    settings::ImportPlan plan_;
    bool importing_ = false;
};

}  // namespace header
