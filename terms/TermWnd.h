#pragma once

#include <memory>

#include "frame/Form.h"
#include "sheets/ControlFont.h"
#include "sheets/SheetRun.h"
#include "terms/TermKind.h"
#include "terms/TermLines.h"

namespace Ui {
class TermWnd;
}

namespace terms {

// A term window: the text of one term as centred lines, its original texts,
// saving it for the next opening, and the font it is shown and printed in.
// The opening and closing terms are this window with the data of their kind.
class TTermWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::TermWnd> ui;

  public:
    ~TTermWnd() override;

    // The text's lines at this moment, split once: the line count and line i
    // as saving and printing see them.
    TermLines Lines() const;

  protected:
    explicit TTermWnd(const TermKind& kind);

  private:
    void FormCreate();
    void ItemSairClick();
    void ButtonFonteClick();
    void ButtonImprimirClick();
    void ItemLeroriginaisClick();
    void ItemGuardaractuaisClick();
    void ItemLermodeloatualClick();
    void ItemPreenchercamposClick();
    void ItemPrevisualizarClick();
    void ItemGuardaremPDFClick();
    void ItemAssinarClick();
    void ItemVerificarassinaturasClick();

    // Asks the question when the text still has fields to fill in: true
    // when it has none or the user goes on.
    bool goOnWithUnfilledFields(const char* question) const;
    // The term's one sheet with the text as it is now, in the window's font.
    sheets::SheetRun sheetRun() const;
    void printRun(const sheets::SheetRun& run);
    // The term's latest PDF file from this window: its last signed copy, or
    // the file saved, saved now when there is none; "" when the user cancels.
    QString termPdf();

    const TermKind& kind_;
    sheets::ControlFont controlFont_;  // the text box
    bool savedTextUnread_ = false;     // the saved text could not be read at opening
    QString savedPdf_;                 // the term last saved as PDF from this window
    QString signedPdf_;                // its latest signed copy
};

}  // namespace terms
