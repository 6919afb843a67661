#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "settings/Companies.h"
#include "sheets/RunQuestions.h"
#include "sheets/RunRecords.h"
#include "sheets/RunResult.h"
#include "sheets/SheetPrinter.h"
#include "sheets/SheetRun.h"

namespace sheets {

// A numbered run as the plan stands before the book is taken: the
// company's book, the first sheet set, the highest sheet number that can be
// given, and what to do when the book's record already holds that first
// sheet.
struct RunPlan {
    enum class OnRecordAhead {
        Ask,     // the user says whether to start after the record (header sheets)
        Refuse,  // the sheets were placed for that first sheet: nothing prints (a minute)
    };
    QString company;
    QString book;
    int first = 1;
    int highest = 0;  // none past it; 0 for no limit
    OnRecordAhead onRecordAhead = OnRecordAhead::Ask;
};

// What came of a numbered run: whether it printed, when it started, its
// first sheet as it printed (after the record when the user said so), its
// last one, and the last one recorded for it (below its first when none).
struct RunOutcome {
    bool printed = false;
    QDateTime when;
    int first = 0;
    int last = 0;
    int recorded = 0;
    RunResult result;
};

// The numbered run of every window, test desk and bench, alone or in an
// office, for any sheets: a second run refused while one prints; the book
// taken (waited for while another desk holds it); a book the register holds
// closed refused; a run left unrecorded on it settled; the first sheet after
// a record that moved on; the sheets reserved, printed while the book is
// held, recorded; the book given back. It keeps the book records this desk
// knows (read at opening, taken, recorded, corrected, pending), for the
// window to show.
class NumberedRun : public QObject {
    Q_OBJECT

  public:
    NumberedRun(SheetPrinter& printer, RunQuestions& questions);

    // The run's sheets for its first sheet, as the one printing draws them;
    // nothing when they no longer fit (the one printing told why).
    using SheetsFrom = std::function<std::optional<SheetRun>(int first)>;
    // Refusals (a run printing, a closed book, the book lost, sheets taken
    // meanwhile) are raised, before anything prints.
    RunOutcome print(const RunPlan& plan, const SheetsFrom& sheets);
    bool printing() const { return busy_ || printer_.printing(); }

    // The records of the store, read anew (raises as the store does).
    void readRecords();
    // The book's record as this desk knows it, a record not written yet
    // counted; and whether one waits for the store.
    std::optional<int> lastPage(const QString& company, const QString& book) const;
    bool pendingFor(const QString& company, const QString& book) const;
    // The record set to page, lower or higher, deliberately.
    void correct(const QString& company, const QString& book, int page);
    // The runs of the book's log whose sheets a correction to page would
    // number again, each with those sheets alone (first to last), and who
    // printed them (in an office).
    QList<settings::PrintedRun> runsNumberedAgain(const QString& company, const QString& book,
                                                  int page) const;
    // As the one printing goes: a record not written yet tried once more,
    // asking while the store refuses.
    void settle();

  signals:
    // A record this desk knows changed, or what waits for the store.
    void recordsChanged();

  private:
    void note(const QString& company, const QString& book, std::optional<int> record);
    std::unique_ptr<office::BookHold> take(const QString& company, const QString& book);
    // Whether a run left on the book was settled.
    bool settleLeftRun(office::BookHold& hold, const RunPlan& plan);
    // The first sheet the run starts on, or nothing when the user cancels.
    std::optional<int> firstSheet(const RunPlan& plan, const office::BookHold& hold,
                                  bool leftRunSettled);

    SheetPrinter& printer_;
    RunQuestions& questions_;
    RunRecords records_;
    QList<settings::LastPage> known_;
    bool busy_ = false;
    // The reservation the run printing made as the server was lost: none of
    // its sheets printed.
    QString unprinted_;
};

// As the program starts: each run this desk reserved and never recorded
// (its program ended during it), in the desk's store or in the office's
// database, asked about, as at the next use of its book; one whose book
// another desk holds now is asked about at that book's next use.
void settleLeftRuns(RunQuestions& questions);

// Why a run stops before its next sheet: the book lost with the server.
QString holdLostWhy(const office::BookHold& hold);

}  // namespace sheets
