#include "MainFrm.h"

#include <QApplication>

#include "AboutFrm.h"
#include "AjudaFrm.h"
#include "CabecalhoFrm.h"
#include "ExceptionHandler.h"
#include "ModalWindow.h"
#include "TermoAberturaFrm.h"
#include "TermoEncerraFrm.h"
#include "WindowPlacement.h"

namespace {

constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                   Qt::WindowCloseButtonHint;

}  // namespace

TMainWnd::TMainWnd() {
    setupUi(this);
    // The program's icon is the main window's: every window without one of
    // its own, and every message box, shows it too. Read once.
    QApplication::setWindowIcon(windowIcon());
    setWindowFlags(kFrame);
    setFixedSize(kClientWidth, kClientHeight + MainMenu->sizeHint().height());
    ui::bindHandler(ItemSair, &QAction::triggered, this, &TMainWnd::ItemSairClick);
    ui::bindHandler(ItemTermodeAbertura, &QAction::triggered, this,
                    &TMainWnd::ItemTermodeAberturaClick);
    ui::bindHandler(ItemTermodeEncerramento, &QAction::triggered, this,
                    &TMainWnd::ItemTermodeEncerramentoClick);
    ui::bindHandler(ItemCabecalho, &QAction::triggered, this, &TMainWnd::ItemCabecalhoClick);
    ui::bindHandler(ItemConteudos, &QAction::triggered, this, &TMainWnd::ItemConteudosClick);
    ui::bindHandler(ItemAcercade, &QAction::triggered, this, &TMainWnd::ItemAcercadeClick);
    FormCreate();
}

// Placed once, in the middle of the primary display by the plain formula,
// with the frame the window manager will give it.
void TMainWnd::FormCreate() {
    ui::placement::placeFrameAt(*this, [](QSize outer) {
        return ui::placement::formulaPosition(outer, ui::placement::primaryScreen().size());
    });
}

void TMainWnd::ItemSairClick() {
    close();
}

void TMainWnd::ItemTermodeAberturaClick() {
    ui::openModal(TermoAberturaWnd);
}

void TMainWnd::ItemTermodeEncerramentoClick() {
    ui::openModal(TermoEncerraWnd);
}

void TMainWnd::ItemCabecalhoClick() {
    ui::openModal(CabecalhoWnd);
}

void TMainWnd::ItemConteudosClick() {
    ui::openModal(AjudaWnd);
}

void TMainWnd::ItemAcercadeClick() {
    ui::openModal(AboutWnd);
}
