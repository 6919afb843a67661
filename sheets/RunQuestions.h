#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "office/BookHold.h"
#include "sheets/RunResult.h"

namespace sheets {

// What a numbered run asks the user and tells them, as the one who prints
// supplies it: a window's boxes (WindowQuestions), or a desk's own answers
// where no one sits at it. The run decides; these only ask and tell.
class RunQuestions {
  public:
    virtual ~RunQuestions() = default;

    // The book could not be taken (why: another desk prints it, or the
    // office's server does not answer, serverDown): the book once it is
    // free, or nothing when the user will not wait.
    virtual std::unique_ptr<office::BookHold> waitForBook(const QString& company,
                                                          const QString& book, const QString& why,
                                                          bool serverDown) = 0;
    // A run left unrecorded on the book (by another desk, or by this one
    // killed): the last of its sheets that came out well, or nothing when
    // not known (all of them then count as used).
    virtual std::optional<int> lastGoodOfLeftRun(const office::LeftRun& left) = 0;

    // The book's record already at or past the run's first sheet: sheets
    // numbered already are never numbered again here (only a correction of
    // the record does that, deliberately).
    enum class Start {
        AfterRecord,  // the run starts on the sheet after the record
        Cancel,       // nothing printed
    };
    virtual Start startAfterRecord(const QString& company, const QString& book, int record) = 0;

    // After a numbered run (its first sheet firstPage) that ended early,
    // with sheets that may have gone: the last one that came out well, or
    // nothing when not known (the highest one that may have gone stands).
    virtual std::optional<int> lastGoodSheet(const RunResult& result, int firstPage) = 0;
    // How a run ended, when it has something to tell.
    virtual void tellRunEnd(const RunResult& result) = 0;
    // The store refused the run's record (why): it is kept and tried again.
    virtual void tellRecordPending(const QString& why) = 0;
    // As the one printing goes: the store still refuses a record (why);
    // whether to try again.
    virtual bool retryPendingRecord(const QString& why) = 0;
};

}  // namespace sheets
