#include "TermWindow.h"

#include "ControlFont.h"
#include "ExceptionHandler.h"
#include "FontDialog.h"
#include "Messages.h"
#include "ModalWindow.h"
#include "PdfExport.h"
#include "PreencherCamposFrm.h"
#include "PreviewWindow.h"
#include "Printer.h"
#include "SavedSettings.h"
#include "TermLines.h"
#include "TermModels.h"
#include "TermPage.h"
#include "Windows1252.h"

namespace terms {

namespace {

// The most lines typing or pasting makes of a term: room for any book's
// term many times over, while the window stays quick to answer. A longer
// saved text still loads whole.
constexpr int kMaxEnteredLines = 100000;

}  // namespace

TTermWnd::TTermWnd(const TermKind& kind) : ui::Form(Frame::MinimiseBox), kind_(kind) {
    setupUi(this);
    setWindowTitle(QString::fromUtf8(kind_.caption));
    Memo->setToolTip(QString::fromUtf8(kind_.memoHint));
    sheets::holdDesignFont(*Memo);
    Memo->setTextFilter(settings::windows1252::fit);
    Memo->setEntryLimits(TermLines::kMaxLineLength, kMaxEnteredLines);
    Memo->setPlainText(TermLines::textOf(kind_.startingText()));
    fixClientSize(361, 239);

    ui::bindHandler(ItemSair, &QAction::triggered, this, &TTermWnd::ItemSairClick);
    ui::bindHandler(ButtonFonte, &QPushButton::clicked, this, &TTermWnd::ButtonFonteClick);
    ui::bindHandler(ButtonImprimir, &QPushButton::clicked, this, &TTermWnd::ButtonImprimirClick);
    ui::bindHandler(ItemLeroriginais, &QAction::triggered, this, &TTermWnd::ItemLeroriginaisClick);
    ui::bindHandler(ItemGuardaractuais, &QAction::triggered, this,
                    &TTermWnd::ItemGuardaractuaisClick);
    ui::bindHandler(ItemPrevisualizar, &QAction::triggered, this,
                    &TTermWnd::ItemPrevisualizarClick);
    ui::bindHandler(ItemGuardaremPDF, &QAction::triggered, this, &TTermWnd::ItemGuardaremPDFClick);
    ui::bindHandler(ItemLermodeloactual, &QAction::triggered, this,
                    &TTermWnd::ItemLermodeloactualClick);
    ui::bindHandler(ItemPreenchercampos, &QAction::triggered, this,
                    &TTermWnd::ItemPreenchercamposClick);
    Memo->setFocus();
    runCreationHandler([this] { FormCreate(); });
}

TermLines TTermWnd::Lines() const {
    return TermLines(Memo->text());
}

// Loads the saved text. The count is read before the text is cleared, so a
// failure to read it leaves the starting text; a failure among the lines
// leaves those read before it. The lines are gathered and shown in one step,
// however the reading ends.
void TTermWnd::FormCreate() {
    struct Loaded {
        QPlainTextEdit* memo;
        bool cleared = false;
        QStringList lines;
        ~Loaded() {
            if (cleared) {
                memo->setPlainText(TermLines::textOf(lines));
            }
        }
    } loaded{Memo, false, {}};
    savedTextUnread_ = true;
    settings::readTermText(QString::fromUtf8(kind_.settingsKey),
                           {[&loaded] { loaded.cleared = true; },
                            [&loaded](const QString& line) { loaded.lines << line; }});
    savedTextUnread_ = false;
}

void TTermWnd::ItemSairClick() {
    close();
}

// Chooses the font the text is shown and printed in; it lasts until the
// window closes. The dialog lists the printer's fonts too, so it needs the
// printer first.
void TTermWnd::ButtonFonteClick() {
    printing::Printer().Handle();
    if (FontDialog == nullptr) {
        FontDialog = new ui::FontDialog(this);
    }
    const QColor textColor = Memo->palette().color(QPalette::Text);
    FontDialog->select(Memo->font(), textColor);
    if (!FontDialog->Execute()) {
        return;
    }
    sheets::setControlFont(*Memo, FontDialog->currentFont(), FontDialog->color());
}

// Prints the text on one sheet in the window's font (see drawTermPage).
void TTermWnd::ButtonImprimirClick() {
    printRun(sheetRun());
}

sheets::SheetRun TTermWnd::sheetRun() const {
    return {sheets::fontOfControl(*Memo), 1,
            [lines = Lines()](printing::TCanvas& canvas, QSize page, int /*k*/) {
                drawTermPage(canvas, page, lines);
            }};
}

void TTermWnd::printRun(const sheets::SheetRun& run) {
    printing::TPrinter& printer = printing::Printer();
    printing::setUpPrintFont(printer, run.font);
    printing::printSheet(
        printer, [&run](printing::TCanvas& canvas, QSize page) { run.draw(canvas, page, 0); });
}

// The sheet as it will print, in a window of its own; printing from there
// prints the text shown.
void TTermWnd::ItemPrevisualizarClick() {
    const sheets::SheetRun run = sheetRun();
    sheets::showPreview(windowTitle(), run, [this, &run] { printRun(run); });
}

void TTermWnd::ItemGuardaremPDFClick() {
    sheets::saveAsPdf(this, windowTitle() + QStringLiteral(".pdf"), windowTitle(), sheetRun());
}

// Puts the original texts back in the window, the final empty line
// included; the store is not touched.
void TTermWnd::ItemLeroriginaisClick() {
    Memo->setPlainText(TermLines::textOf(kind_.originals));
}

// A saved text that could not be read when the window opened is replaced
// only when the user says so.
void TTermWnd::ItemGuardaractuaisClick() {
    if (savedTextUnread_ && !ui::confirm(QString::fromUtf8(settings::messages::kReplaceUnread))) {
        return;
    }
    settings::writeTermText(QString::fromUtf8(kind_.settingsKey), Lines().lines());
    savedTextUnread_ = false;
}

// Puts today's model of the term in the window, its fields still to fill
// in; the store is not touched.
void TTermWnd::ItemLermodeloactualClick() {
    Memo->setPlainText(TermLines::textOf(currentModel(kind_)));
}

// Fills the text's fields in the window itself, so that what is shown is
// what prints and what "Guardar (actuais)" saves.
void TTermWnd::ItemPreenchercamposClick() {
    TPreencherCamposWnd window;
    ui::showModal(window);
    if (const std::optional<FieldValues> values = window.values()) {
        Memo->setPlainText(fillFields(Memo->text(), *values));
    }
}

}  // namespace terms
