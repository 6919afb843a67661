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
// into the office's. The password, typed in a masked field, is tried with
// the rest and kept in the desktop's keyring (office/Keyring.h), or, when
// there is none and the user asks, in libpq's password file; never in the
// program's own files.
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
    // Connects with them and the password typed (or the one kept, when none
    // is typed) and readies the program's tables, and, asked to, keeps the
    // desk's name in the office as this desk's, raising EOffice when the
    // server refuses or another desk holds the name; what a successful test
    // tells.
    QString tested(const settings::OfficeSettings& office, bool claimName);
    // Keeps the password typed where the user chose, once the server took
    // it: in the keyring (office.keyring then set), or, without one and if
    // the user says so, in libpq's password file. What is told of it.
    QString keepPassword(settings::OfficeSettings& office);
    // The settings last saved, and whether their password is in the
    // keyring, told in the password field's hint.
    void showKept(const settings::OfficeSettings& saved);
    settings::OfficeSettings kept_;
    // "Deixar de usar" and "Copiar para o escritório" for a desk that uses
    // the office database.
    void showInUse();
};

}  // namespace desks
