#pragma once

#include <QList>

#include "Companies.h"
#include "Form.h"
#include "HeaderSheet.h"
#include "SavedSettings.h"
#include "SheetRun.h"
#include "ui_CabecalhoWnd.h"

namespace printing {
class TPrinter;
}
namespace ui {
class FontDialog;
class ProgressWindow;
}  // namespace ui

// The header window: the company's four fields, the book's name, the page
// numbers, the number of sheets and the font of the heading printed at the
// top of each blank sheet of a company's book.
class TCabecalhoWnd : public ui::Form, protected Ui::CabecalhoWnd {
    Q_OBJECT
  public:
    TCabecalhoWnd();

  protected:
    ui::FontDialog* FontDialog = nullptr;  // made at its first use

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
                     ui::ProgressWindow* progress, int& sent);

    bool savedFieldsUnread_ = false;       // the saved fields could not be read at opening
    QList<settings::LastPage> lastPages_;  // as read at opening, and as printed since
};

extern TCabecalhoWnd* CabecalhoWnd;
