/*
 * Prints a run sheet by sheet, returns how it ended, and words that result for the user. Before
 * each sheet print() looks for a reason to stop; it counts the sheets handed over, turns what is
 * raised while printing them into a result, and then asks for the sheets a stopped printer holds.
 * runEndMessage builds the text that tellRunEnd shows and that askLastGoodSheet puts before its
 * question. Two flags join print() and quit(), which may be called while a sheet is in hand.
 */
#include "sheets/RunPrinter.h"

#include <memory>

#include "frame/EndRequest.h"
#include "frame/ExceptionHandler.h"
#include "frame/ProgramTitle.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "settings/CountAgreement.h"
#include "sheets/SheetsTexts.h"
#include "widgets/ProgressWindow.h"

namespace sheets {

RunPrinter::RunPrinter(QWidget* owner, QString progressCaption)
    : owner_(owner), progressCaption_(std::move(progressCaption)) {}

void RunPrinter::quit() {
    if (printing_) {
        // Set before the job is abandoned, so that print() finds it when the sheet in hand ends
        // and reports the run as closed, not as cancelled or failed.
        quitting_ = true;
        printing::Printer().Abandon();
    }
}

// The font and the number of sheets are read once; each sheet is drawn as
// it goes. sent counts the sheets the print system took, however the run
// ends.
RunResult RunPrinter::print(const SheetRun& run, const std::function<QString()>& halt) {
    if (printing_) {
        throw printing::EPrinter(printing::texts::kPrinting);
    }
    RunResult result;
    result.count = run.count;
    printing::TPrinter& printer = printing::Printer();
    printing::setUpPrintFont(printer, run.font);
    std::unique_ptr<widgets::ProgressWindow> progress;
    if (run.count > 1) {
        progress = std::make_unique<widgets::ProgressWindow>(owner_, progressCaption_);
        // Abandons the job in hand at once; the check in stopped() alone would wait for the sheet
        // to finish.
        QObject::connect(progress.get(), &widgets::ProgressWindow::cancelRequested, owner_,
                         [&printer] { printer.Abandon(); });
    }
    printing_ = true;
    quitting_ = false;
    // Clears the flag on every way out, exceptions included; left set, it would make each later
    // run be refused.
    struct Done {
        bool& printing;
        ~Done() { printing = false; }
    } done{printing_};
    // Tells whether the run must stop and writes the reason into the result as it does so. The
    // order decides between reasons that hold together: a window closing goes before the program
    // ending, and both before "Cancelar".
    const auto stopped = [&] {
        if (quitting_) {
            result.end = RunEnd::Closed;
            result.failure = QString::fromUtf8(printing::texts::kAbandoned);
        } else if (frame::endRequested()) {
            // Between two sheets: none is in hand.
            result.end = RunEnd::Closed;
            result.failure = QString::fromUtf8(texts::kEndedFromOutside);
        } else if (progress != nullptr && progress->cancelled()) {
            result.end = RunEnd::Cancelled;
        } else {
            return false;
        }
        return true;
    };
    // Asked only when stopped() says no, so a failure found here never replaces a stop by the
    // user.
    const auto halted = [&] {
        const QString why = halt ? halt() : QString();
        if (!why.isEmpty()) {
            result.end = RunEnd::Failed;
            result.failure = why;
        }
        return !why.isEmpty();
    };
    QList<int> jobs;
    try {
        // The count is tested first, so after the last sheet neither check runs: a cancel that
        // arrives then does not turn a finished run into a cancelled one.
        for (int k = 0; k < run.count && !stopped() && !halted(); ++k) {
            if (progress != nullptr) {
                progress->showProgress(
                    QString::fromUtf8(texts::kPrintProgress).arg(k + 1).arg(run.count), k,
                    run.count);
            }
            printing::printSheet(
                printer, [&](printing::TCanvas& canvas, QSize page) { run.draw(canvas, page, k); });
            // Set only once printSheet has returned: if the third of five sheets raises, sent
            // stays 2.
            result.sent = k + 1;
            if (const int job = printer.lastJob(); job > 0) {
                jobs << job;
            }
        }
    } catch (const printing::ECancelled&) {
        // The sheet in hand was stopped before the print system had it.
        stopped();
    } catch (const printing::EUnconfirmed& e) {
        // The sheet after the sent ones may have gone, and sent does not include it. A stop by the
        // user still gives the run its ending; otherwise it counts as a failure.
        result.nextUnsure = true;
        if (!stopped()) {
            result.end = RunEnd::Failed;
            result.failure = QString::fromUtf8(e.what());
        }
    } catch (const std::exception& e) {
        // An error while the window closes counts as part of the closing, but its text is kept.
        result.end = quitting_ ? RunEnd::Closed : RunEnd::Failed;
        result.failure = QString::fromUtf8(e.what());
    }
    // Following the jobs takes a while, so it is left out when the window or the program is
    // closing, or when there is no job number to follow.
    if (!quitting_ && !frame::endRequested() && !jobs.isEmpty()) {
        result.held = printer.heldSheets(jobs);
    }
    return result;
}

namespace {

// The held sheets and why the printer stopped.
QString heldMessage(const printing::HeldSheets& held) {
    QStringList why;
    if (!held.message.isEmpty()) {
        why << held.message;
    }
    if (!held.reasons.isEmpty()) {
        why << held.reasons.join(QStringLiteral(", "));
    }
    const QString reason = why.isEmpty() ? QString::fromUtf8(texts::kNoReasonGiven)
                                         : why.join(QString::fromUtf8(texts::kHeldWhySeparator));
    return settings::agreeing(held.count, texts::kSheetsHeld,
                              {QString::number(held.count), reason});
}

}  // namespace

QString runEndMessage(const RunResult& result) {
    QString text;
    // A cancelled run has no failure to show; its text starts with the count below.
    if (result.end == RunEnd::Failed || result.end == RunEnd::Closed) {
        text = frame::messageForDisplay(result.failure);
    }
    if (result.end == RunEnd::Cancelled || (result.count > 1 && result.anySheetMayHaveGone())) {
        // With 2 sheets of 5 sent and the next unsure, the text is given 2, 3 and 5.
        const QString count =
            result.nextUnsure
                ? QString::fromUtf8(texts::kSheetsSentOrOneMore)
                      .arg(result.sent)
                      .arg(result.sent + 1)
                      .arg(result.count)
                : settings::agreeing(result.sent, texts::kSheetsSent,
                                     {QString::number(result.sent), QString::number(result.count)});
        text = text.isEmpty() ? count : text + QLatin1Char(' ') + count;
    }
    // Added however the run ended, so a whole run can have something to tell too.
    if (result.held.count > 0) {
        const QString held = heldMessage(result.held);
        text = text.isEmpty() ? held : text + QLatin1Char(' ') + held;
    }
    return text;
}

// A failure in the stop box, a run the user stopped in the information one.
void tellRunEnd(const RunResult& result) {
    if (!result.anythingToTell()) {
        return;
    }
    if (result.end == RunEnd::Cancelled) {
        frame::showInformation(runEndMessage(result));
    } else {
        frame::showFailure(runEndMessage(result));
    }
}

// With the first sheet numbered 10, five in the run, two sent and the next unsure, the last one
// taken is 11 and the highest that may have gone is 12. The answer may then run from 9 to 14, with
// 12 proposed.
std::optional<qint64> askLastGoodSheet(QWidget* owner, const RunResult& result, qint64 firstPage) {
    const qint64 lastTaken = firstPage + result.sent - 1;
    const qint64 highest = firstPage + result.sheetsThatMayHaveGone() - 1;
    QString text = runEndMessage(result);
    // With none sent, the last one taken would fall below the first, so the range is left out.
    if (result.sent > 0) {
        text += QLatin1Char(' ') +
                settings::agreeing(result.sent, texts::kSheetsSentNumbered,
                                   {QString::number(firstPage), QString::number(lastTaken)});
    }
    if (result.nextUnsure) {
        text += QLatin1Char(' ') + QString::fromUtf8(texts::kSheetMayBeMissing).arg(highest);
    }
    text += QStringLiteral("\n\n") + QString::fromUtf8(texts::kAskLastGoodSheet);
    // The lowest answer, one below the first sheet, means that none came out well.
    return frame::askNumber(owner, text, static_cast<int>(firstPage - 1),
                            static_cast<int>(firstPage + result.count - 1),
                            static_cast<int>(highest), QString::fromUtf8(texts::kRecordAnswer),
                            QString::fromUtf8(texts::kDoNotKnow));
}

}  // namespace sheets
