#pragma once

#include <memory>

#include "frame/Form.h"
#include "settings/OfficeSettings.h"

namespace Ui {
class EscritorioWnd;
}

namespace desks {

// "Base de dados do escritório": where this desk finds the PostgreSQL
// database that the desks of an office share, tried before it is kept; the
// desk's own store used alone again; and what the desk kept before brought
// into the office's. The password is never asked for nor kept: libpq finds
// it in the user's password file.
class TEscritorioWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::EscritorioWnd> ui;

  public:
    TEscritorioWnd();
    ~TEscritorioWnd() override;

  private:
    void FormCreate();
    void ButtonTestarClick();
    void ButtonGuardarClick();
    void ButtonDeixarDeUsarClick();
    void ButtonCopiarClick();

    // The settings the fields hold.
    settings::OfficeSettings typed() const;
    // Connects with them and readies the program's tables, and, asked to,
    // keeps the desk's name in the office as this desk's, raising EOffice
    // when the server refuses or another desk holds the name; what a
    // successful test tells.
    QString tested(const settings::OfficeSettings& office, bool claimName);
    // "Deixar de usar" and "Copiar para o escritório" for a desk that uses
    // the office database.
    void showInUse();
};

}  // namespace desks
