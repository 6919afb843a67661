#include "sheets/EsperaLivroWnd.h"

#include "ui_EsperaLivroWnd.h"

#include "frame/ExceptionHandler.h"
#include "office/OfficeException.h"
#include "sheets/SheetTexts.h"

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
    ui->LabelEspera->setText(QString::fromUtf8(kWaitingForBook));
    ui->ButtonCancelar->setFocus();
    retry_.start();
    tryAgain();
}

void TEsperaLivroWnd::tryAgain() {
    office::Holder holder;
    try {
        hold_ = office::BookHold::take(company_, book_, &holder);
    } catch (const office::EOffice& e) {
        showWhy(QString::fromUtf8(e.what()));
        return;
    }
    if (hold_ != nullptr) {
        retry_.stop();
        accept();
        return;
    }
    showWhy(holder.message);
}

}  // namespace sheets
