#include "terms/TermWnd.h"

#include "ui_TermWnd.h"

#include <QFileInfo>

#include "frame/ExceptionHandler.h"
#include "frame/ModalWindow.h"
#include "printing/Printer.h"
#include "settings/SavedSettings.h"
#include "settings/SettingsTexts.h"
#include "settings/Windows1252.h"
#include "sheets/ControlFont.h"
#include "sheets/PdfExport.h"
#include "sheets/PreviewWindow.h"
#include "signing/AssinarWnd.h"
#include "signing/AssinaturasWnd.h"
#include "terms/PreencherCamposWnd.h"
#include "terms/TermFields.h"
#include "terms/TermLines.h"
#include "terms/TermModels.h"
#include "terms/TermPage.h"
#include "terms/TermsTexts.h"

namespace terms {

namespace {

// The most lines typing or pasting makes of a term: room for any book's
// term many times over, while the window stays quick to answer. A longer
// saved text still loads whole.
constexpr int kMaxEnteredLines = 100000;

}  // namespace

TTermWnd::TTermWnd(const TermKind& kind)
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::TermWnd>()), kind_(kind) {
    ui->setupUi(this);
    setWindowTitle(QString::fromUtf8(kind_.caption));
    ui->Memo->setToolTip(QString::fromUtf8(kind_.memoHint));
    controlFont_.hold({ui->Memo});
    ui->Memo->setTextFilter(settings::windows1252::fit);
    ui->Memo->setEntryLimits(TermLines::kMaxLineLength, kMaxEnteredLines);
    ui->Memo->setPlainText(TermLines::textOf(kind_.startingText()));
    fixClientSize();

    frame::bindHandler(ui->ItemSair, &QAction::triggered, this, &TTermWnd::ItemSairClick);
    frame::bindHandler(ui->ButtonFonte, &QPushButton::clicked, this, &TTermWnd::ButtonFonteClick);
    frame::bindHandler(ui->ButtonImprimir, &QPushButton::clicked, this,
                       &TTermWnd::ButtonImprimirClick);
    frame::bindHandler(ui->ItemLeroriginais, &QAction::triggered, this,
                       &TTermWnd::ItemLeroriginaisClick);
    frame::bindHandler(ui->ItemGuardaractuais, &QAction::triggered, this,
                       &TTermWnd::ItemGuardaractuaisClick);
    frame::bindHandler(ui->ItemPrevisualizar, &QAction::triggered, this,
                       &TTermWnd::ItemPrevisualizarClick);
    frame::bindHandler(ui->ItemGuardaremPDF, &QAction::triggered, this,
                       &TTermWnd::ItemGuardaremPDFClick);
    frame::bindHandler(ui->ItemAssinar, &QAction::triggered, this, &TTermWnd::ItemAssinarClick);
    frame::bindHandler(ui->ItemVerificarassinaturas, &QAction::triggered, this,
                       &TTermWnd::ItemVerificarassinaturasClick);
    frame::bindHandler(ui->ItemLermodeloatual, &QAction::triggered, this,
                       &TTermWnd::ItemLermodeloatualClick);
    frame::bindHandler(ui->ItemPreenchercampos, &QAction::triggered, this,
                       &TTermWnd::ItemPreenchercamposClick);
    ui->Memo->setFocus();
    runCreationHandler([this] { FormCreate(); });
}

TTermWnd::~TTermWnd() = default;

TermLines TTermWnd::Lines() const {
    return TermLines(ui->Memo->text());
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
    } loaded{ui->Memo, false, {}};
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
// window closes.
void TTermWnd::ButtonFonteClick() {
    controlFont_.choose(*this);
}

// Prints the text on one sheet in the window's font (see drawTermPage).
void TTermWnd::ButtonImprimirClick() {
    if (goOnWithUnfilledFields(texts::kPrintAnyway)) {
        printRun(sheetRun());
    }
}

// A field still in the text is not printed unnoticed: the user is told
// which, and says whether the text goes as it is.
bool TTermWnd::goOnWithUnfilledFields(const char* question) const {
    const QStringList unfilled = unfilledFields(ui->Memo->text());
    if (unfilled.isEmpty()) {
        return true;
    }
    QStringList written;
    for (const QString& name : unfilled) {
        written << fieldAsWritten(name);
    }
    return frame::confirm(settings::agreeing(written.size(), texts::kUnfilledFields,
                                             {written.join(QStringLiteral(", "))}) +
                          QLatin1Char(' ') + QString::fromUtf8(question));
}

sheets::SheetRun TTermWnd::sheetRun() const {
    return {controlFont_.font(), 1,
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
    sheets::showPreview(windowTitle(), run, [this, &run] {
        if (goOnWithUnfilledFields(texts::kPrintAnyway)) {
            printRun(run);
        }
    });
}

void TTermWnd::ItemGuardaremPDFClick() {
    if (goOnWithUnfilledFields(texts::kSaveAnyway)) {
        if (sheets::saveAsPdf(this, windowTitle() + QStringLiteral(".pdf"), windowTitle(),
                              sheetRun())) {
            savedPdf_ = sheets::lastSavedPdf();
            signedPdf_.clear();
        }
    }
}

QString TTermWnd::termPdf() {
    if (QFileInfo::exists(signedPdf_)) {
        return signedPdf_;
    }
    if (savedPdf_.isEmpty() || !QFileInfo::exists(savedPdf_)) {
        ItemGuardaremPDFClick();
    }
    return savedPdf_;
}

// The term's PDF, saved first when it has not been; each signer in turn
// signs the copy the one before made.
void TTermWnd::ItemAssinarClick() {
    const QString path = termPdf();
    if (path.isEmpty()) {
        return;
    }
    signing::TAssinarWnd window(path);
    frame::showModal(window);
    if (window.document() != path) {
        signedPdf_ = window.document();
    }
}

void TTermWnd::ItemVerificarassinaturasClick() {
    const QString path = termPdf();
    if (!path.isEmpty()) {
        signing::TAssinaturasWnd window(path);
        frame::showModal(window);
    }
}

// Puts the original texts back in the window, the final empty line
// included; the store is not touched.
void TTermWnd::ItemLeroriginaisClick() {
    ui->Memo->setPlainText(TermLines::textOf(kind_.originals));
}

// A saved text that could not be read when the window opened is replaced
// only when the user says so.
void TTermWnd::ItemGuardaractuaisClick() {
    if (savedTextUnread_) {
        // A store file that still cannot be read is told as it is, with no
        // question that a save could not honour.
        settings::checkKeyOpens(QString::fromUtf8(kind_.settingsKey));
        if (!frame::confirm(QString::fromUtf8(settings::texts::kReplaceUnread))) {
            return;
        }
    }
    settings::writeTermText(QString::fromUtf8(kind_.settingsKey), Lines().lines());
    savedTextUnread_ = false;
}

// Puts today's model of the term in the window, its fields still to fill
// in; the store is not touched.
void TTermWnd::ItemLermodeloatualClick() {
    ui->Memo->setPlainText(TermLines::textOf(currentModel(kind_)));
}

// Fills the text's fields in the window itself, so that what is shown is
// what prints and what "Guardar (actuais)" saves. A text with no field is
// told so, with how a field is written.
void TTermWnd::ItemPreenchercamposClick() {
    if (!holdsFields(ui->Memo->text())) {
        frame::showInformation(QString::fromUtf8(kNothingToFill).arg(fieldList()));
        return;
    }
    TPreencherCamposWnd window;
    frame::showModal(window);
    if (const std::optional<FieldValues> values = window.values()) {
        ui->Memo->setPlainText(fillFields(ui->Memo->text(), *values));
    }
}

}  // namespace terms
