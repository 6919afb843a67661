#include "sheets/EsperaLivroWnd.h"

#include "ui_EsperaLivroWnd.h"

#include "frame/ExceptionHandler.h"
#include "office/OfficeException.h"
#include "sheets/SheetsTexts.h"

namespace sheets {

namespace {

constexpr int kRetryMs = 1000;

}  // namespace

TEsperaLivroWnd::TEsperaLivroWnd(QString company, QString book, const QString& why)
    : frame::Form(Frame::Dialog),
      ui(std::make_unique<Ui::EsperaLivroWnd>()),
      company_(std::move(company)),
      book_(std::move(book)) {
    ui->setupUi(this);
    fixClientSize();
    showWhy(why);
    frame::bindHandler(ui->ButtonEsperar, &QPushButton::clicked, this,
                       &TEsperaLivroWnd::ButtonEsperarClick);
    connect(ui->ButtonCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // However it is closed, a wait on the server ends with it.
    connect(this, &QDialog::rejected, this, [this] {
        cancelled_ = true;
        serverWait_.abandon();
    });
    setEscapeButton(ui->ButtonCancelar);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &TEsperaLivroWnd::tryAgain);
    ui->ButtonEsperar->setFocus();
}

TEsperaLivroWnd::~TEsperaLivroWnd() = default;

void TEsperaLivroWnd::showWhy(const QString& why) {
    ui->LabelMotivo->setText(frame::messageForDisplay(why));
}

// The box stays until the book is taken or the user gives up.
void TEsperaLivroWnd::ButtonEsperarClick() {
    ui->ButtonEsperar->setEnabled(false);
    ui->LabelEspera->setText(QString::fromUtf8(texts::kWaitingForBook));
    ui->ButtonCancelar->setFocus();
    retry_.start();
    tryAgain();
}

// One try at a time: the next second's waits while the server is slow to
// answer. A book taken as the user cancelled is given back.
void TEsperaLivroWnd::tryAgain() {
    if (trying_ || cancelled_) {
        return;
    }
    trying_ = true;
    ui->LabelEspera->setText(QString::fromUtf8(texts::kAskingForBook));
    office::Holder holder;
    std::unique_ptr<office::BookHold> hold;
    QString why;
    try {
        hold = office::BookHold::take(company_, book_, &holder);
        why = holder.message;
    } catch (const office::EOffice& e) {
        why = QString::fromUtf8(e.what());
    }
    trying_ = false;
    if (cancelled_) {
        return;
    }
    ui->LabelEspera->setText(QString::fromUtf8(texts::kWaitingForBook));
    if (hold != nullptr) {
        hold_ = std::move(hold);
        retry_.stop();
        accept();
        return;
    }
    showWhy(why);
}

}  // namespace sheets
