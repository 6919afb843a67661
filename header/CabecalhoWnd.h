#pragma once

#include <memory>

#include <QList>

#include "frame/Form.h"
#include "header/HeaderSheet.h"
#include "settings/Companies.h"
#include "settings/SavedSettings.h"
#include "sheets/ControlFont.h"
#include "sheets/NumberedRun.h"
#include "sheets/RunPrinter.h"
#include "sheets/SheetRun.h"
#include "sheets/WindowQuestions.h"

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
    void ItemHistoricodanumeracaoClick();
    void ButtonCorrigirClick();

  protected:
    // Closing during a run stops the run at once; a record not yet written
    // is written first, or the user says to close without it.
    void closeEvent(QCloseEvent* event) override;

  private:
    // The saved companies and the page numbering of their books.
    void readLastPages();
    void showLastPage();
    void showNipcCheck();
    std::optional<int> lastPageOfThisBook() const;
    // The book's name as the box shows it, a list item or a name typed.
    QString bookName() const;
    void ItemPrevisualizarClick();
    void ItemGuardaremPDFClick();

    // The company field's edit.
    QLineEdit* editOf(settings::CompanyField field) const;
    // What the k-th sheet of a run (from 0) prints, read from the controls now.
    header::HeaderSheet sheetAt(int k) const;
    // The run as the controls hold it now, every sheet as sheetAt would read it.
    sheets::SheetRun sheetRun() const;
    void printRun(const sheets::SheetRun& run);
    bool numberingFits(int count) const;
    QString runsNumberedAgain(const QString& company, const QString& book, int page) const;

    bool savedFieldsUnread_ = false;   // the saved fields could not be read at opening
    sheets::ControlFont controlFont_;  // the four fields
    sheets::RunPrinter runPrinter_;
    sheets::WindowQuestions questions_;
    sheets::NumberedRun numberedRun_;  // and the records it knows, shown beside the book
    bool closeAfterRun_ = false;
};

}  // namespace header
