#include "sheets/NumberedRun.h"

#include <QDateTime>

#include <algorithm>

#include "frame/EndRequest.h"
#include "office/OfficeException.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"
#include "settings/Books.h"
#include "settings/RegistryException.h"
#include "sheets/SheetsTexts.h"

namespace sheets {

NumberedRun::NumberedRun(SheetPrinter& printer, RunQuestions& questions)
    : printer_(printer),
      questions_(questions),
      records_(
          questions,
          [this](const QString& company, const QString& book, std::optional<int> record) {
              note(company, book, record);
          },
          [this] { emit recordsChanged(); }) {}

// With an office: while another desk prints the book, or the server does
// not answer, the user is told and waits or cancels (nothing is ever
// counted on the desk's own instead). With none, the hold holds nothing.
std::unique_ptr<office::BookHold> NumberedRun::take(const QString& company, const QString& book) {
    office::Holder holder;
    QString why;
    bool serverDown = false;
    std::unique_ptr<office::BookHold> hold;
    try {
        hold = office::BookHold::take(company, book, &holder);
        why = holder.message;
    } catch (const office::EOffice& e) {
        why = QString::fromUtf8(e.what());
        serverDown = true;
    }
    if (hold == nullptr) {
        hold = questions_.waitForBook(company, book, why, serverDown);
    }
    return hold;
}

// In an office, the book's record may have moved on at another desk since
// the first sheet was set; on a desk's own, when a run left on the book was
// just settled.
std::optional<int> NumberedRun::firstSheet(const RunPlan& plan, const office::BookHold& hold,
                                           bool leftRunSettled) {
    const std::optional<int> record = hold.record();
    if (!hold.shared() && !leftRunSettled) {
        return plan.first;
    }
    if (plan.onRecordAhead == RunPlan::OnRecordAhead::Refuse) {
        if (record.value_or(plan.first - 1) != plan.first - 1) {
            throw settings::EBookRefused(
                QString::fromUtf8(texts::kSheetsTakenMeanwhile).arg(plan.book));
        }
        return plan.first;
    }
    if (!record || plan.first > *record || (plan.highest > 0 && *record >= plan.highest)) {
        return plan.first;
    }
    switch (questions_.startAfterRecord(plan.company, plan.book, *record)) {
        case RunQuestions::Start::AfterRecord:
            return *record + 1;
        case RunQuestions::Start::Cancel:
            break;
    }
    return std::nullopt;
}

// A run of this desk whose record waits for the store is settled by that
// record, as the user answered after it; the reservation of this very run,
// which reached the server as the server was lost, by nothing printed. Any other is asked about
// with the same question as after a run of this desk that ended early; not knowing keeps every
// sheet of that run as used, so none is numbered twice.
bool NumberedRun::settleLeftRun(office::BookHold& hold, const RunPlan& plan) {
    const std::optional<office::LeftRun>& left = hold.leftRun();
    if (!left) {
        return false;
    }
    if (!unprinted_.isEmpty() && left->reservation == unprinted_) {
        hold.settleLeftRun(left->first - 1);
        return true;
    }
    if (records_.pendingReservation(left->reservation) && records_.writeNow()) {
        hold.leftRunRecorded(lastPage(plan.company, plan.book));
        return true;
    }
    hold.settleLeftRun(questions_.lastGoodOfLeftRun(*left).value_or(left->last));
    return true;
}

RunOutcome NumberedRun::print(const RunPlan& plan, const SheetsFrom& sheets) {
    if (printing()) {
        // Before the book is taken: the run printing holds it.
        throw printing::EPrinter(printing::texts::kPrinting);
    }
    busy_ = true;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{busy_};
    RunOutcome outcome;
    std::unique_ptr<office::BookHold> hold = take(plan.company, plan.book);
    std::optional<SheetRun> run;
    settings::PrintedRun planned;
    // From the reservation to the record, a request to end the program
    // stops the run between two sheets, and ends it once the run is
    // recorded.
    std::optional<frame::EndDeferred> deferred;
    // The book lost with the server as its sheets were being reserved: the
    // book is waited for again, and the run planned anew once it is held.
    unprinted_.clear();
    for (;;) {
        if (hold == nullptr) {
            return outcome;
        }
        // Asked once the book is held, so that no desk closes it meanwhile
        // unseen; a refusal gives the book back. A desk's store that cannot
        // be read now (another program holds it, or it is damaged) cannot be
        // asked: the run goes on, as its record then waits for the store.
        try {
            office::theRegister().checkTakesSheets(plan.company, plan.book);
        } catch (const settings::ERegistryException&) {
        }
        const bool settled = settleLeftRun(*hold, plan);
        if (hold->record()) {
            note(plan.company, plan.book, hold->record());
            emit recordsChanged();
        }
        const std::optional<int> first = firstSheet(plan, *hold, settled);
        if (!first) {
            return outcome;
        }
        run = sheets(*first);
        if (!run) {
            return outcome;
        }
        planned = {};
        planned.company = plan.company;
        planned.book = plan.book;
        planned.when = QDateTime::currentDateTime();
        planned.first = *first;
        planned.last = *first + run->count - 1;
        if (!deferred) {
            deferred.emplace();
        }
        try {
            hold->reserve(planned);
            break;
        } catch (const office::EOffice& e) {
            if (!hold->lost()) {
                throw;
            }
            const QString why = QString::fromUtf8(e.what());
            unprinted_ = planned.reservation;
            hold.reset();
            hold = questions_.waitForBook(plan.company, plan.book, why, true);
        }
    }
    outcome.result = printer_.print(*run, [&hold] { return holdLostWhy(*hold); });
    outcome.printed = true;
    outcome.when = planned.when;
    outcome.first = planned.first;
    outcome.last = planned.last;
    outcome.recorded = records_.record(outcome.result, planned);
    hold->release();
    return outcome;
}

void NumberedRun::readRecords() {
    known_.clear();
    struct Changed {
        NumberedRun* run;
        ~Changed() { emit run->recordsChanged(); }
    } changed{this};
    office::theRegister().readLastPages(
        [this](const settings::LastPage& entry) { known_ << entry; });
}

std::optional<int> NumberedRun::lastPage(const QString& company, const QString& book) const {
    std::optional<int> page;
    for (const settings::LastPage& entry : known_) {
        if (settings::sameCompanyName(entry.company, company) &&
            settings::sameBookName(entry.book, book)) {
            page = entry.page;
            break;
        }
    }
    const std::optional<int> pending = records_.pendingPage(company, book);
    if (pending && (!page || *pending > *page)) {
        page = pending;
    }
    return page;
}

bool NumberedRun::pendingFor(const QString& company, const QString& book) const {
    return records_.pendingFor(company, book);
}

void NumberedRun::correct(const QString& company, const QString& book, int page) {
    office::theRegister().correctLastPage(company, book, page);
    note(company, book, page);
    emit recordsChanged();
}

QList<settings::PrintedRun> NumberedRun::runsNumberedAgain(const QString& company,
                                                           const QString& book, int page) const {
    QList<settings::PrintedRun> again;
    for (settings::PrintedRun run : office::theRegister().readRuns(company, book)) {
        const int top = std::min(run.recorded, run.last);
        if (run.ending == settings::RunEnding::Corrected || run.recorded < run.first ||
            top <= page) {
            continue;
        }
        run.first = std::max(run.first, page + 1);
        run.last = top;
        again << run;
    }
    return again;
}

void NumberedRun::settle() {
    if (!records_.empty()) {
        records_.settle();
    }
}

void NumberedRun::note(const QString& company, const QString& book, std::optional<int> record) {
    if (!record) {
        return;
    }
    for (settings::LastPage& entry : known_) {
        if (settings::sameCompanyName(entry.company, company) &&
            settings::sameBookName(entry.book, book)) {
            entry.page = *record;
            return;
        }
    }
    known_ << settings::LastPage{company, book, *record};
}

void settleLeftRuns(RunQuestions& questions) {
    try {
        for (const settings::Reservation& left : office::theRegister().readLeftReservations()) {
            office::Holder holder;
            const std::unique_ptr<office::BookHold> hold =
                office::BookHold::take(left.company, left.book, &holder);
            if (hold != nullptr && hold->leftRun()) {
                hold->settleLeftRun(
                    questions.lastGoodOfLeftRun(*hold->leftRun()).value_or(hold->leftRun()->last));
            }
        }
    } catch (const settings::ERegistryException&) {
        // A store that cannot be read now: its runs are asked about at their
        // books' next use.
    } catch (const office::EOffice&) {
        // The office's server cannot be reached now: the same.
    }
}

QString holdLostWhy(const office::BookHold& hold) {
    return hold.lost() ? QString::fromUtf8(sheets::texts::kLostDuringRun) : QString();
}

}  // namespace sheets
