#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

#include "settings/Companies.h"
#include "sheets/RunQuestions.h"
#include "sheets/RunResult.h"

namespace sheets {

// What a window records after its numbered runs: each run in its book's log
// and the last page good in the book's record. A whole run records its last
// page; one that ended early asks which sheet came out last (the last one the
// print system took proposed) and records the answer; one that cannot have
// printed anything records none and only tells why.
//
// A record the store refuses (another program holds it) is kept, the user is
// told it is pending, and it is tried again every two seconds without
// waiting on the store, so the window stays quick meanwhile; as the window
// closes it is tried once more, and while the store still refuses the user
// says whether to try again. Nothing here lowers a record.
//
// In an office, a run's record gives its book back on its first try alone,
// as the run ends: a record tried again later gives nothing back, for the
// book may by then be held again by this desk, for another run.
class RunRecords : public QObject {
    Q_OBJECT

  public:
    // noted is told of each record written: the book and its record as it
    // now stands (none when nothing was ever recorded); changed, whenever
    // what is pending changes.
    using Noted =
        std::function<void(const QString& company, const QString& book, std::optional<int> record)>;
    RunRecords(RunQuestions& questions, Noted noted, std::function<void()> changed);
    // A record still refused gets a last try, quietly: the window is gone.
    ~RunRecords() override;

    // planned holds the company, the book, when, and the run's first and
    // last page. Returns the last page recorded for the run (below its first
    // when none), written or pending.
    int record(const RunResult& result, const settings::PrintedRun& planned);

    bool empty() const { return pending_.isEmpty(); }
    // Whether a record of the company's book waits for the store.
    bool pendingFor(const QString& company, const QString& book) const;
    // The highest last page those records hold, if any records one.
    std::optional<int> pendingPage(const QString& company, const QString& book) const;
    // As the window closes: tried once more, asking while the store refuses.
    void settle();
    // Whether a record waiting for the store is of the run that reserved its
    // sheets as reservation (in an office).
    bool pendingReservation(const QString& reservation) const;
    // The records waiting written now, the user told nothing: whether the
    // store took them all.
    bool writeNow() { return writePending(); }

  private:
    bool writePending(QString* why = nullptr, bool waitIfBusy = true);

    struct Pending {
        settings::PrintedRun run;
        bool givesBack = false;  // its first try, the run's book still held for it
    };
    RunQuestions& questions_;
    Noted noted_;
    std::function<void()> changed_;
    QList<Pending> pending_;  // runs whose record the store refused so far
    QTimer retry_;            // tries them again while there are any
    bool writing_ = false;
};

// How the log keeps a run's end.
settings::RunEnding endingOf(RunEnd end);

}  // namespace sheets
