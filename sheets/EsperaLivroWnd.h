#pragma once

#include <QTimer>

#include <memory>

#include "frame/Form.h"
#include "office/BookHold.h"
#include "office/Connection.h"

namespace Ui {
class EsperaLivroWnd;
}

namespace sheets {

// Told that another desk is printing the book, or that the office's server
// does not answer: the user waits ("Esperar"), and the book is tried again
// every second until it is taken, or cancels ("Cancelar"). While the server
// is slow to answer, the window still repaints and answers the user, and
// "Cancelar" ends the wait on the server at once.
class TEsperaLivroWnd : public frame::Form {
    Q_OBJECT
    const std::unique_ptr<Ui::EsperaLivroWnd> ui;

  public:
    TEsperaLivroWnd(QString company, QString book, const QString& why);
    ~TEsperaLivroWnd() override;

    // The book, once taken; nothing when the user cancelled.
    std::unique_ptr<office::BookHold> takeHold() { return std::move(hold_); }

  private:
    void ButtonEsperarClick();
    void tryAgain();
    void showWhy(const QString& why);

    QString company_;
    QString book_;
    QTimer retry_;
    std::unique_ptr<office::BookHold> hold_;
    office::WaitWithUser serverWait_;
    bool trying_ = false;
    bool cancelled_ = false;
};

}  // namespace sheets
