#include "app/MainWnd.h"

#include "ui_MainWnd.h"

#include <QApplication>
#include <QDate>

#include "app/AboutWnd.h"
#include "app/AjudaWnd.h"
#include "app/AppTexts.h"
#include "books/LivrosWnd.h"
#include "desks/EscritorioWnd.h"
#include "frame/ExceptionHandler.h"
#include "frame/FileChoice.h"
#include "frame/ModalWindow.h"
#include "frame/WindowPlacement.h"
#include "header/CabecalhoWnd.h"
#include "settings/StoreBackup.h"
#include "sheets/PdfExport.h"
#include "signing/AssinarWnd.h"
#include "signing/AssinaturasWnd.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"

namespace app {

namespace {

constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint;

}  // namespace

TMainWnd::TMainWnd() : ui(std::make_unique<Ui::MainWnd>()) {
    ui->setupUi(this);
    // The program's icon is the main window's: every window without one of
    // its own, and every message box, shows it too. Read once.
    QApplication::setWindowIcon(windowIcon());
    setWindowFlags(kFrame);
    // The .ui gives the client area; the menu bar comes on top of it.
    setFixedSize(width(), height() + ui->MainMenu->sizeHint().height());
    frame::bindHandler(ui->ItemSair, &QAction::triggered, this, &TMainWnd::ItemSairClick);
    frame::bindHandler(ui->ItemTermodeAbertura, &QAction::triggered, this,
                       &TMainWnd::ItemTermodeAberturaClick);
    frame::bindHandler(ui->ItemTermodeEncerramento, &QAction::triggered, this,
                       &TMainWnd::ItemTermodeEncerramentoClick);
    frame::bindHandler(ui->ItemCabecalho, &QAction::triggered, this, &TMainWnd::ItemCabecalhoClick);
    frame::bindHandler(ui->ItemRegistodelivros, &QAction::triggered, this,
                       &TMainWnd::ItemRegistodelivrosClick);
    frame::bindHandler(ui->ItemColocarata, &QAction::triggered, this,
                       &TMainWnd::ItemColocarataClick);
    frame::bindHandler(ui->ItemLivroemPDF, &QAction::triggered, this,
                       &TMainWnd::ItemLivroemPDFClick);
    frame::bindHandler(ui->ItemAssinar, &QAction::triggered, this, &TMainWnd::ItemAssinarClick);
    frame::bindHandler(ui->ItemVerificarassinaturas, &QAction::triggered, this,
                       &TMainWnd::ItemVerificarassinaturasClick);
    frame::bindHandler(ui->ItemConteudos, &QAction::triggered, this, &TMainWnd::ItemConteudosClick);
    frame::bindHandler(ui->ItemGuia, &QAction::triggered, this, &TMainWnd::ItemGuiaClick);
    frame::bindHandler(ui->ItemAcercade, &QAction::triggered, this, &TMainWnd::ItemAcercadeClick);
    frame::bindHandler(ui->ItemCopiadeseguranca, &QAction::triggered, this,
                       &TMainWnd::ItemCopiadesegurancaClick);
    frame::bindHandler(ui->ItemReporcopia, &QAction::triggered, this,
                       &TMainWnd::ItemReporcopiaClick);
    frame::bindHandler(ui->ItemBasededadosdoescritorio, &QAction::triggered, this,
                       &TMainWnd::ItemBasededadosdoescritorioClick);
    FormCreate();
}

TMainWnd::~TMainWnd() = default;

// Placed once, in the middle of the primary display by the plain formula,
// with the frame the window manager will give it.
void TMainWnd::FormCreate() {
    frame::placement::placeFrameAt(*this, [](QSize outer) {
        return frame::placement::formulaPosition(outer, frame::placement::primaryScreen().size());
    });
}

void TMainWnd::ItemSairClick() {
    close();
}

void TMainWnd::ItemTermodeAberturaClick() {
    frame::openModal<terms::TTermoAberturaWnd>();
}

void TMainWnd::ItemTermodeEncerramentoClick() {
    frame::openModal<terms::TTermoEncerraWnd>();
}

void TMainWnd::ItemCabecalhoClick() {
    frame::openModal<header::TCabecalhoWnd>();
}

// The book's three items open its register, ready for what they name.
void TMainWnd::ItemRegistodelivrosClick() {
    books::TLivrosWnd window(books::TLivrosWnd::Start::Register);
    frame::showModal(window);
}

void TMainWnd::ItemColocarataClick() {
    books::TLivrosWnd window(books::TLivrosWnd::Start::PlaceMinute);
    frame::showModal(window);
}

void TMainWnd::ItemLivroemPDFClick() {
    books::TLivrosWnd window(books::TLivrosWnd::Start::BookPdf);
    frame::showModal(window);
}

// Any PDF, the one last saved (a book, a term) proposed.
void TMainWnd::ItemAssinarClick() {
    const QString path = signing::choosePdf(this, sheets::lastSavedPdf());
    if (!path.isEmpty()) {
        signing::TAssinarWnd window(path);
        frame::showModal(window);
    }
}

void TMainWnd::ItemVerificarassinaturasClick() {
    const QString path = signing::choosePdf(this, sheets::lastSavedPdf());
    if (!path.isEmpty()) {
        signing::TAssinaturasWnd window(path);
        frame::showModal(window);
    }
}

void TMainWnd::ItemConteudosClick() {
    frame::openModal<TAjudaWnd>();
}

// The guide to what the program does beyond its help text, in the help
// window.
void TMainWnd::ItemGuiaClick() {
    TAjudaWnd window(QString::fromUtf8(texts::kGuideCaption), QString::fromUtf8(texts::kGuideText));
    frame::showModal(window);
}

void TMainWnd::ItemAcercadeClick() {
    frame::openModal<TAboutWnd>();
}

// The whole store, copied while the program runs to a file the user chooses.
void TMainWnd::ItemCopiadesegurancaClick() {
    const QString path = frame::chooseFileToSave(
        this, QString::fromUtf8(texts::kBackupCaption), QString::fromUtf8(texts::kCopyFilter),
        QDate::currentDate().toString(QString::fromUtf8(texts::kCopyFileName)),
        QString::fromUtf8(texts::kCopySuffix));
    if (path.isEmpty()) {
        return;
    }
    settings::backUpStore(path);
    frame::showInformation(QString::fromUtf8(texts::kBackedUp).arg(path));
}

// A copy put in place of the store once the user confirms it; the store it
// replaces is kept.
void TMainWnd::ItemReporcopiaClick() {
    const QStringList files =
        frame::chooseFilesToOpen(this, QString::fromUtf8(texts::kRestoreCaption),
                                 QString::fromUtf8(texts::kCopyFilter), false);
    if (files.isEmpty() ||
        !frame::confirm(QString::fromUtf8(texts::kConfirmRestore).arg(files.constFirst()))) {
        return;
    }
    const QString kept = settings::restoreStore(files.constFirst());
    frame::showInformation(QString::fromUtf8(texts::kRestored).arg(kept));
}

// Where this desk finds the database the desks of the office share.
void TMainWnd::ItemBasededadosdoescritorioClick() {
    frame::openModal<desks::TEscritorioWnd>();
}

}  // namespace app
