/*
 * Shows a run's sheets on the screen one at a time, through the same drawing function and page-job
 * bracket that printing uses. The constructor puts a painted device behind a printer object;
 * whenever the view repaints, it calls back into drawShownSheet, which lends its painter to that
 * device for one sheet. Moving between sheets ends in showSheet, which sets the sheet number the
 * next repaint reads, while the size buttons and resizing change only the view's scale.
 */
#include "sheets/PreviewWindow.h"

#include <QAccessible>

#include "ui_PreviewWindow.h"

#include <QScreen>
#include <QShortcut>

#include "frame/ExceptionHandler.h"
#include "frame/ModalWindow.h"
#include "printing/PdfLibrary.h"
#include "sheets/SheetView.h"
#include "sheets/SheetsTexts.h"

namespace sheets {

PreviewWindow::PreviewWindow(const QString& windowName, SheetRun run, std::function<void()> print)
    : ui(std::make_unique<Ui::PreviewWindow>()),
      run_(std::move(run)),
      print_(std::move(print)),
      page_(printing::pageSetupOf(printing::Printer())) {
    ui->setupUi(this);
    setWindowTitle(QString::fromUtf8(texts::kPreviewCaption).arg(windowName));
    auto device = printing::pdfLibrary().pageDevice(page_);
    // The printer object takes ownership of the device on the next line; this plain pointer stays
    // so that drawShownSheet can hand it a painter, and is good for as long as printer_ lives.
    device_ = device.get();
    printer_ = std::make_unique<printing::TPrinter>(std::move(device));
    printing::setUpPrintFont(*printer_, run_.font);
    view_ = new SheetView(page_, [this](QPainter& painter) { drawShownSheet(painter); });
    ui->ScrollSheet->setWidget(view_);
    ui->LabelPapel->setText(pageDescription());
    // The page keys click the buttons instead of calling showSheet, so they do nothing where the
    // button is disabled, on the first or the last sheet.
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated,
            ui->ButtonAnterior, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated,
            ui->ButtonSeguinte, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Home), this), &QShortcut::activated, this,
            [this] { showSheet(0); });
    connect(new QShortcut(QKeySequence(Qt::Key_End), this), &QShortcut::activated, this,
            [this] { showSheet(run_.count - 1); });

    frame::bindHandler(ui->ButtonImprimir, &QPushButton::clicked, this,
                       &PreviewWindow::ButtonImprimirClick);
    frame::bindHandler(ui->ButtonAjustar, &QPushButton::clicked, this,
                       &PreviewWindow::ButtonAjustarClick);
    frame::bindHandler(ui->ButtonTamanhoReal, &QPushButton::clicked, this,
                       &PreviewWindow::ButtonTamanhoRealClick);
    frame::bindHandler(ui->ButtonAnterior, &QPushButton::clicked, this,
                       &PreviewWindow::ButtonAnteriorClick);
    frame::bindHandler(ui->ButtonSeguinte, &QPushButton::clicked, this,
                       &PreviewWindow::ButtonSeguinteClick);
    connect(ui->ButtonFechar, &QPushButton::clicked, this, &QDialog::reject);

    // The designed size is kept unless it passes nine tenths of the free screen: on one 1366
    // pixels wide the window gets at most 1229.
    const QSize available = screen()->availableSize();
    resize(std::min(width(), available.width() * 9 / 10),
           std::min(height(), available.height() * 9 / 10));
    showSheet(0);
    // The focus starts on the sheet, where the keys scroll it: Enter or
    // Space never prints by accident.
    ui->ScrollSheet->setFocus();
}

// Defaulted here, where ui_PreviewWindow.h makes the type complete: the unique_ptr in the header
// cannot delete a type only declared there.
PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At real size a resize leaves the scale alone and only shows more or less of the sheet.
    if (fitting_) {
        // The maximum viewport size is the room there would be without scroll bars, so the fit
        // does not swing as the bars come and go.
        view_->setScale(view_->fittingScale(ui->ScrollSheet->maximumViewportSize()));
    }
}

void PreviewWindow::ButtonImprimirClick() {
    // The preview closes only after print_ returns; if it raises, accept() is not reached.
    print_();
    accept();
}

void PreviewWindow::ButtonAjustarClick() {
    // Stays on after the click, so that later resizes fit the sheet again.
    fitting_ = true;
    view_->setScale(view_->fittingScale(ui->ScrollSheet->maximumViewportSize()));
}

void PreviewWindow::ButtonTamanhoRealClick() {
    fitting_ = false;
    view_->setScale(view_->realSizeScale());
}

void PreviewWindow::ButtonAnteriorClick() {
    showSheet(sheet_ - 1);
}

void PreviewWindow::ButtonSeguinteClick() {
    showSheet(sheet_ + 1);
}

void PreviewWindow::showSheet(int k) {
    // A number out of range stops at the nearest end: with five sheets, 5 becomes 4 and -1 becomes
    // 0. The run must have at least one sheet, as clamp needs a lower bound no higher than the
    // upper one.
    sheet_ = std::clamp(k, 0, run_.count - 1);
    const QString sheetOf = QString::fromUtf8(texts::kSheetOf).arg(sheet_ + 1).arg(run_.count);
    ui->LabelFolha->setText(sheetOf);
    // The sheet shown is the page's name: a screen reader says it as the
    // page changes.
    ui->ScrollSheet->setAccessibleName(sheetOf);
    QAccessibleEvent named(ui->ScrollSheet, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    ui->ButtonAnterior->setEnabled(sheet_ > 0);
    ui->ButtonSeguinte->setEnabled(sheet_ < run_.count - 1);
    // Only asks for a repaint; the sheet is drawn when the view paints and calls drawShownSheet.
    view_->update();
}

// The sheet goes through the page-job bracket as at the printer, onto the
// view's painter; its rules never thinner than a pixel of the screen.
void PreviewWindow::drawShownSheet(QPainter& painter) {
    device_->drawOn(&painter, printing::PagePainter::Rules::OnScreen);
    printing::printSheet(*printer_, [this](printing::TCanvas& canvas, QSize page) {
        run_.draw(canvas, page, sheet_);
    });
    // The painter is good only for the repaint in progress, so the device must not keep it
    // afterwards.
    device_->drawOn(nullptr);
}

QString PreviewWindow::pageDescription() const {
    if (!page_.fromPrinter) {
        return QString::fromUtf8(texts::kNoPrinterPage);
    }
    // The full rectangle is the whole paper, margins included, turned with the orientation: A4
    // reads 210 × 297 upright and 297 × 210 on its side.
    const QSizeF size = page_.layout.fullRect(QPageLayout::Millimeter).size();
    const bool portrait = page_.layout.orientation() == QPageLayout::Portrait;
    return QString::fromUtf8(texts::kPrinterPage)
        .arg(page_.layout.pageSize().name(),
             QStringLiteral("%1 × %2").arg(qRound(size.width())).arg(qRound(size.height())),
             QString::fromUtf8(portrait ? texts::kPortrait : texts::kLandscape))
        .arg(page_.resolution);
}

void showPreview(const QString& windowName, SheetRun run, std::function<void()> print) {
    PreviewWindow window(windowName, std::move(run), std::move(print));
    frame::showModal(window);
}

}  // namespace sheets
