#pragma once

#include <QDate>
#include <QList>

#include <memory>
#include <optional>

#include "frame/Form.h"
#include "settings/Books.h"
#include "settings/Signatories.h"
#include "sheets/NumberedRun.h"
#include "sheets/RunPrinter.h"
#include "sheets/WindowQuestions.h"

namespace Ui {
class LivrosWnd;
}

namespace books {

// The register of a company's books: each book, its state, dates and
// sheets, and the minutes placed on it. From here a book is opened and
// closed, a minute's PDF is placed on its next sheets, and the whole book is
// saved as one PDF file.
class TLivrosWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::LivrosWnd> ui;

  public:
    // What the window opens ready for: the button of that name has the focus.
    enum class Start { Register, PlaceMinute, BookPdf };
    explicit TLivrosWnd(Start start = Start::Register);
    ~TLivrosWnd() override;

    // The company whose books are shown.
    QString company() const;
    // Places the minute at path on the selected book's next sheets: checked,
    // shown in the preview, printed from there, and listed with the meeting
    // it records when given (its number, 0 for none, and its date, invalid
    // for none), kept with its meeting's kind and who must sign it. For
    // tests and the button.
    void placeMinute(const QString& path, int meetingNumber = 0, const QDate& meetingDate = {},
                     const settings::MinuteSignatures& signatures = {});

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void ComboBoxEmpresaChange();
    void ListViewLivrosChange();
    void ButtonAbrirLivroClick();
    void ButtonEncerrarLivroClick();
    void ButtonColocarAtaClick();
    void ButtonLivroPdfClick();
    void ButtonIndiceClick();
    void ButtonInutilizarClick();
    void ButtonMembrosClick();
    void ButtonAssinaturasClick();

    void FormCreate();
    void showBooks();
    void showMinutes();
    void enableBookCommands();
    // The book selected in the list, if any; one that can take sheets.
    std::optional<settings::Book> selectedBook() const;
    settings::Book openBookSelected() const;

    QList<settings::Book> books_;  // of the company, as listed
    // The selected book's minutes, as listed, and their signatures by
    // each minute's first sheet.
    QList<settings::PlacedMinute> minutes_;
    QMap<int, settings::MinuteSignatures> signatures_;
    sheets::RunPrinter runPrinter_;
    sheets::WindowQuestions questions_;
    sheets::NumberedRun numberedRun_;
};

}  // namespace books
