#pragma once

#include <memory>

#include "frame/Form.h"
#include "settings/Books.h"
#include "settings/SavedSettings.h"
#include "sheets/RunPrinter.h"

namespace Ui {
class TermoLivroWnd;
}

namespace books {

// Opening a book and closing it: the term filled from the book, printed or
// saved as a PDF file, and the register changed only once that has worked.
// Opening, the book's data is typed; closing, it is the register's, and
// only the term's date is chosen. One window, told apart by its kind.
class TTermoLivroWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::TermoLivroWnd> ui;

  public:
    enum class Kind { Opening, Closing };
    // Opening: a new book of the company. Closing: its open book.
    TTermoLivroWnd(Kind kind, const QString& company, const settings::Book& book = {});
    ~TTermoLivroWnd() override;

  private:
    void ButtonImprimirClick();
    void ButtonGuardarPdfClick();
    void ComboBoxLivroChange();

    // The book as the fields hold it.
    settings::Book bookOfFields() const;
    // Checks the book, makes its term and hands it to print (true once it
    // printed whole or was saved); then changes the register and closes.
    void finish(bool toPrinter);
    QString fileName(const settings::Book& book) const;
    QString saveBookAtClosing(const settings::Book& book,
                              const QList<settings::PlacedMinute>& minutes,
                              const QList<settings::SpoiledSheet>& spoiled);

    Kind kind_;
    settings::CompanyTexts company_;
    settings::Book book_;
    sheets::RunPrinter runPrinter_;
};

}  // namespace books
