#pragma once

#include <memory>

#include <QList>

#include "frame/Form.h"
#include "header/HeaderSheet.h"
#include "settings/Companies.h"
#include "settings/SavedSettings.h"
#include "sheets/ControlFont.h"
#include "sheets/SheetRun.h"

namespace printing {
class TPrinter;
}
namespace widgets {
class ProgressWindow;
}  // namespace widgets

class QLineEdit;

namespace Ui {
class CabecalhoWnd;
}

namespace header {

// The header window: the company's four fields, the book's name, the page
// numbers, the number of sheets and the font of the heading printed at the
// top of each blank sheet of a company's book.
class TCabecalhoWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::CabecalhoWnd> ui;

  public:
    TCabecalhoWnd();
    ~TCabecalhoWnd() override;

  private:
    void FormCreate();
    void ItemSairClick();
    void ButtonFonteClick();
    void ItemLeroriginaisClick();
    void ItemGuardaractuaisClick();
    void ButtonImprimirClick();
    void CheckBoxPageClick();
    void CheckBoxLivroClick();
    void ItemEmpresasClick();
    void ItemContinuarnumeracaoClick();

    // The saved companies and the page numbering of their books.
    void readLastPages();
    void showLastPage();
    // After a run: the last page it printed, when it numbered its sheets.
    void recordLastPage(int sent);
    std::optional<int> lastPageOfThisBook() const;
    void ItemPrevisualizarClick();
    void ItemGuardaremPDFClick();

    // The company field's edit.
    QLineEdit* editOf(settings::CompanyField field) const;
    // What the k-th sheet of a run (from 0) prints, read from the controls now.
    header::HeaderSheet sheetAt(int k) const;
    // The run as the controls hold it now, every sheet as sheetAt would read it.
    sheets::SheetRun sheetRun() const;
    void printRun(const sheets::SheetRun& run);
    void printSheets(printing::TPrinter& printer, const sheets::SheetRun& run,
                     widgets::ProgressWindow* progress, int& sent);

    bool savedFieldsUnread_ = false;       // the saved fields could not be read at opening
    QList<settings::LastPage> lastPages_;  // as read at opening, and as printed since
    sheets::ControlFont controlFont_;      // the four fields
};

}  // namespace header
