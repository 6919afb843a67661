/*
 * Declares the window that owns its generated form object and answers each menu item with a
 * private handler, which the constructor binds before placing the window.
 */
#pragma once

#include <memory>

#include <QMainWindow>

namespace Ui {
class MainWnd;
}

namespace app {

// The main window: the picture under the menu that opens every other window.
class TMainWnd : public QMainWindow {
    Q_OBJECT
    const std::unique_ptr<Ui::MainWnd> ui;

  public:
    TMainWnd();
    // Defaulted in the .cpp, where Ui::MainWnd is complete: unique_ptr needs the full type to
    // delete it.
    ~TMainWnd() override;

  private:
    void FormCreate();
    void ItemSairClick();
    void ItemTermodeAberturaClick();
    void ItemTermodeEncerramentoClick();
    void ItemCabecalhoClick();
    void ItemRegistodelivrosClick();
    void ItemColocarataClick();
    void ItemLivroemPDFClick();
    void ItemAssinarClick();
    void ItemVerificarassinaturasClick();
    void ItemConteudosClick();
    void ItemGuiaClick();
    void ItemAcercadeClick();
    void ItemCopiadesegurancaClick();
    void ItemReporcopiaClick();
    void ItemBasededadosdoescritorioClick();
};

}  // namespace app
