#pragma once

#include <QList>

#include <memory>

#include "frame/Form.h"
#include "settings/Signatories.h"

namespace Ui {
class MembrosWnd;
}

namespace books {

// The company's members, the people who may sign its minutes: each with
// their name and role, acrescentados and retirados in the list, kept with
// the company by "Guardar" (a name still in its box goes in first);
// "Cancelar" keeps them as they were.
class TMembrosWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::MembrosWnd> ui;

  public:
    explicit TMembrosWnd(const QString& company);
    ~TMembrosWnd() override;

    // The members as listed now.
    QList<settings::Member> members() const;

  private:
    void ButtonAdicionarClick();
    void ButtonRemoverClick();
    void ButtonGuardarClick();
    void ListViewMembrosChange();

    void addMember(const settings::Member& member);

    QString company_;
};

}  // namespace books
