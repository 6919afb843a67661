#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "printing/PageDevice.h"
#include "sheets/SheetRun.h"

namespace Ui {
class PreviewWindow;
}

namespace sheets {

class SheetView;

// The sheets of a print as they will come out of the default printer, one
// at a time: the paper, the printable area marked, the drawing at the
// printer's resolution scaled to fit the window or at the paper's real size.
// Only the sheet shown is drawn, so a run of any length opens at once.
// Page Up and Page Down go one sheet back or on, Home and End to the first
// and the last. "Imprimir" prints the sheets shown and closes the preview;
// the window opens with the focus on the sheet, never on "Imprimir".
class PreviewWindow : public QDialog {
    Q_OBJECT
    const std::unique_ptr<Ui::PreviewWindow> ui;

  public:
    // windowName: the caption of the window previewed; print prints the
    // same sheets as the run. A window of its own, not the previewed
    // window's child, so that disabling the program's other windows while it
    // shows leaves it enabled.
    PreviewWindow(const QString& windowName, SheetRun run, std::function<void()> print);
    ~PreviewWindow() override;

    // The sheet shown, from 0.
    int shownSheet() const { return sheet_; }
    SheetView& view() { return *view_; }
    const printing::PageSetup& page() const { return page_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ButtonImprimirClick();
    void ButtonAjustarClick();
    void ButtonTamanhoRealClick();
    void ButtonAnteriorClick();
    void ButtonSeguinteClick();

    void showSheet(int k);
    void drawShownSheet(QPainter& painter);
    QString pageDescription() const;

    SheetRun run_;
    std::function<void()> print_;
    printing::PageSetup page_;
    printing::PaintedDevice* device_ = nullptr;
    std::unique_ptr<printing::TPrinter> printer_;
    SheetView* view_ = nullptr;
    int sheet_ = 0;
    bool fitting_ = true;
};

// Shows the preview modally, every other window of the program disabled
// until it closes.
void showPreview(const QString& windowName, SheetRun run, std::function<void()> print);

}  // namespace sheets
