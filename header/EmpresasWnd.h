#pragma once

#include <memory>

#include <QList>
#include <optional>

#include "frame/Form.h"
#include "settings/Companies.h"
#include "settings/CompaniesCsv.h"
#include "settings/SavedSettings.h"

namespace Ui {
class EmpresasWnd;
}

namespace widgets {
class ProgressWindow;
}

namespace header {

class CompanyFilter;

// The saved companies: listed by name with their taxpayer number, found by
// typing part of either, used in the header window, saved from it or
// deleted.
class TEmpresasWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::EmpresasWnd> ui;

  public:
    // current: the header window's four fields, which "Guardar a atual"
    // saves.
    explicit TEmpresasWnd(const settings::CompanyTexts& current);
    ~TEmpresasWnd() override;

    // The company chosen with "Usar", once the window has closed.
    std::optional<settings::CompanyTexts> chosen() const { return chosen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void EditProcurarChange();
    void ListViewEmpresasSelect();
    void ButtonUsarClick();
    void ButtonGuardaratualClick();
    bool renameConfirmed();
    void ButtonApagarClick();
    void ButtonFecharClick();
    void ButtonImportarSAFTClick();
    void ButtonImportarCSVClick();
    void ButtonExportarCSVClick();

    // Shows what the import will do and, once the user says so, does it.
    // progress, when given, is up while the rows are planned; "Cancelar"
    // on it ends the import there.
    void importRows(const settings::ImportedRows& rows,
                    std::unique_ptr<widgets::ProgressWindow> progress = {});
    // The companies as stored now, matched against what an import brings.
    static QList<settings::CompanyTexts> listedNow();

    // Lists the saved companies again, the one of that name selected.
    void reload(const QString& select);
    void selectByName(const QString& name);
    // The listed company of the selected row, if a row is selected.
    std::optional<settings::ListedCompany> selected() const;
    void showSelectionButtons();
    void showNipcCheck(const QString& cont);

    settings::CompanyTexts current_;
    std::optional<settings::CompanyTexts> chosen_;
    CompanyFilter* filter_ = nullptr;
};

}  // namespace header
