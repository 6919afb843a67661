#pragma once

#include <QMainWindow>

#include "ui_MainFrm.h"

// The main window: the picture under the menu that opens every other window.
class TMainWnd : public QMainWindow, private Ui::MainWnd {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 600;
    static constexpr int kClientHeight = 401;

    TMainWnd();

  private:
    void FormCreate();
    void ItemSairClick();
    void ItemTermodeAberturaClick();
    void ItemTermodeEncerramentoClick();
    void ItemCabecalhoClick();
    void ItemConteudosClick();
    void ItemAcercadeClick();
};
