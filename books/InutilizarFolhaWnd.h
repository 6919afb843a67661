#pragma once

#include <memory>

#include "frame/Form.h"
#include "settings/Books.h"
#include "sheets/RunPrinter.h"

namespace Ui {
class InutilizarFolhaWnd;
}

namespace books {

// A sheet of an open book's used range spoiled: its number and why, and
// whether it is reprinted as "FOLHA INUTILIZADA" under its heading (the same
// number) or the spoiled paper kept. Checked first; reprinted, it is logged
// once the sheet printed whole; either way it stays in the book's count.
class TInutilizarFolhaWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::InutilizarFolhaWnd> ui;

  public:
    explicit TInutilizarFolhaWnd(const settings::Book& book);
    ~TInutilizarFolhaWnd() override;

  private:
    void ButtonInutilizarClick();

    settings::Book book_;
    sheets::RunPrinter runPrinter_;
};

// Who spoils a sheet here: the desk's name and the user's.
QString whoIsHere();

}  // namespace books
