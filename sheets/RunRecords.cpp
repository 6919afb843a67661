/*
 * Turns the end of a run into a record for the register, and keeps a record the store refuses
 * until it is taken. record() works out the last sheet used, asking the user where needed, puts
 * the run in a queue and tries to write it at once. writePending empties that queue oldest first,
 * whether called by record(), the retry timer, settle() or the destructor. The two callbacks tell
 * the owner of each record written and of a change in what waits, and the pending lookups let it
 * count runs the store does not have yet.
 */
#include "sheets/RunRecords.h"

#include <algorithm>

#include "frame/EndRequest.h"
#include "frame/ExceptionHandler.h"
#include "office/OfficeException.h"
#include "office/SharedData.h"
#include "settings/RegisterRules.h"
#include "settings/RegistryException.h"
#include "sheets/SheetsTexts.h"

namespace sheets {

namespace {

// How often a record the store refused is tried again.
constexpr int kRetryRecordMs = 2000;

}  // namespace

settings::RunEnding endingOf(RunEnd end) {
    switch (end) {
        case RunEnd::Whole:
            return settings::RunEnding::Whole;
        case RunEnd::Cancelled:
            return settings::RunEnding::Cancelled;
        case RunEnd::Failed:
            return settings::RunEnding::Failed;
        case RunEnd::Closed:
            return settings::RunEnding::Closed;
    }
    // Reached only by a value outside the enumeration, which counts as a failure.
    return settings::RunEnding::Failed;
}

RunRecords::RunRecords(RunQuestions& questions, Noted noted, std::function<void()> changed)
    : questions_(questions), noted_(std::move(noted)), changed_(std::move(changed)) {
    retry_.setInterval(kRetryRecordMs);
    // Fires once: writePending starts it again after each refusal and stops it when the queue is
    // empty.
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { writePending(nullptr, false); });
}

// The window is being destroyed: it hears of nothing any more.
RunRecords::~RunRecords() {
    noted_ = nullptr;
    changed_ = nullptr;
    // One last try for what still waits; an exception must not leave a destructor.
    try {
        if (!pending_.isEmpty()) {
            writePending();
        }
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

bool RunRecords::pendingFor(const QString& company, const QString& book) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& entry) {
        return settings::sameCompanyName(entry.run.company, company) &&
               settings::sameBookName(entry.run.book, book);
    });
}

bool RunRecords::pendingReservation(const QString& reservation) const {
    // An empty reservation matches nothing; otherwise it would match any waiting run that has
    // none.
    return !reservation.isEmpty() &&
           std::any_of(pending_.begin(), pending_.end(),
                       [&](const Pending& entry) { return entry.run.reservation == reservation; });
}

std::optional<int> RunRecords::pendingPage(const QString& company, const QString& book) const {
    std::optional<int> page;
    for (const Pending& entry : pending_) {
        const settings::PrintedRun& run = entry.run;
        if (settings::sameCompanyName(run.company, company) &&
            settings::sameBookName(run.book, book)) {
            // Each waiting run of the book is applied on top of the one before, in queue order;
            // with none the result stays empty.
            page = settings::recordAfterRun(page, run);
        }
    }
    return page;
}

int RunRecords::record(const RunResult& result, const settings::PrintedRun& planned) {
    settings::PrintedRun run = planned;
    run.sent = result.sent;
    run.held = result.held.count;
    run.failure = result.failure;
    // The highest sheet that may have gone: first 10, two sent and one unsure give 12. When none
    // may have gone it is 9, one below the first.
    run.recorded = run.first + result.sheetsThatMayHaveGone() - 1;
    run.ending = endingOf(result.end);
    if (frame::endRequested()) {
        // The program is ending: no one is asked; every sheet that may have
        // gone counts as used, so that none is numbered twice.
    } else if (!result.whole()) {
        if (result.anySheetMayHaveGone()) {
            // Without an answer the highest sheet stands, and the run is not marked as confirmed
            // here.
            if (const std::optional<int> good = questions_.lastGoodSheet(result, run.first)) {
                run.recorded = *good;
                run.confirmed = true;
            }
        } else {
            questions_.tellRunEnd(result);
        }
    } else if (result.anythingToTell()) {
        questions_.tellRunEnd(result);
    }
    // Queued before the try, so a refusal cannot lose it, and behind older runs, which are written
    // first.
    pending_ << Pending{run, true};
    QString why;
    const bool written = writePending(&why);
    // Only the attempt above may give the book back along with the record; a run still waiting is
    // retried with the flag off.
    for (Pending& entry : pending_) {
        entry.givesBack = false;
    }
    if (!written && !frame::endRequested()) {
        questions_.tellRecordPending(why + QLatin1Char(' ') +
                                     QString::fromUtf8(texts::kRecordPending));
    }
    return run.recorded;
}

// A retry in the background does not wait for a store another program
// holds: the window stays quick to the user meanwhile.
bool RunRecords::writePending(QString* why, bool waitIfBusy) {
    // A call that arrives while another is writing, say from one of the callbacks, must not start
    // on the same first entry and record it twice.
    if (writing_) {
        return false;
    }
    writing_ = true;
    struct Done {
        bool& writing;
        ~Done() { writing = false; }
    } done{writing_};
    try {
        while (!pending_.isEmpty()) {
            // A copy, because the entry leaves the queue before noted_ is given its company and
            // book.
            const Pending entry = pending_.first();
            const settings::PrintedRun& run = entry.run;
            const std::optional<int> record =
                office::theRegister().recordRun(run, waitIfBusy, entry.givesBack);
            // Removed only once recorded: if recordRun raises, the entry stays first and those
            // behind it wait, so the order holds.
            pending_.removeFirst();
            if (noted_) {
                noted_(run.company, run.book, record);
            }
        }
    } catch (const std::exception& e) {
        // The desk's store busy, or the office database out of reach: kept
        // and tried again.
        if (!dynamic_cast<const settings::ERegistryException*>(&e) &&
            !dynamic_cast<const office::EOffice*>(&e)) {
            // Other kinds of error go to the caller, with no retry started.
            throw;
        }
        if (why != nullptr) {
            *why = frame::messageForDisplay(QString::fromUtf8(e.what()));
            // The callers add a sentence of their own after this one, so it must end with a full
            // stop.
            if (!why->endsWith(QLatin1Char('.'))) {
                *why += QLatin1Char('.');
            }
        }
        retry_.start();
        if (changed_) {
            changed_();
        }
        return false;
    }
    retry_.stop();
    if (changed_) {
        changed_();
    }
    return true;
}

void RunRecords::settle() {
    QString why;
    // An empty queue ends this at once, with no question. If the user gives up, the records stay
    // queued and the timer started by the last refusal goes on trying.
    while (!writePending(&why) &&
           questions_.retryPendingRecord(why + QLatin1Char(' ') +
                                         QString::fromUtf8(texts::kRetryPendingRecord))) {
    }
}

}  // namespace sheets
