#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

#include "settings/Companies.h"
#include "settings/Reservations.h"

namespace office {

// Sheets a desk reserved on a book for a run and never recorded: the desk
// died during it, or lost the server.
struct LeftRun {
    QString reservation;
    QString desk;
    QDateTime since;
    int first = 0;
    int last = 0;
};

// Who holds a book another desk wants: a desk, or a connection to the
// office's database that is not a desk's (from psql, say: desk empty), of
// the database role given, since it connected.
struct Holder {
    QString desk;
    QString role;
    QDateTime since;
    QString message;  // as the user is told
};

// A company's book taken by this desk for a numbered run, so that no other
// desk numbers its sheets meanwhile. The server keeps it taken for as long
// as the desk's connection lives, and gives it up by itself when the desk
// dies. Before the run prints, its sheets are reserved in the database,
// so that a run cut off from the server keeps its sheets from every other
// desk until they are recorded. With no office database set, a hold holds
// nothing from other desks, but the run's sheets are reserved in the desk's
// own store all the same, when it takes them at once, so that a run killed
// on the desk is found at the next use of its book.
class BookHold {
  public:
    // Takes the book, or tells who has it (holder filled, nullptr
    // returned). Raises EOffice when the server cannot be reached.
    static std::unique_ptr<BookHold> take(const QString& company, const QString& book,
                                          Holder* holder);
    // Gives the book back, quietly.
    ~BookHold();
    BookHold(const BookHold&) = delete;
    BookHold& operator=(const BookHold&) = delete;

    bool shared() const { return id_ >= 0; }
    // The book's record as it stood when taken.
    std::optional<int> record() const { return record_; }
    // A run some desk left on the book, unrecorded; it is to be settled
    // before the book is numbered again.
    const std::optional<LeftRun>& leftRun() const { return leftRun_; }
    // The left run recorded as having printed up to lastGood (its first
    // sheet minus one when none came out), the book still held.
    void settleLeftRun(int lastGood);
    // The left run was this desk's, and its record has just been written
    // (record: the book's record as it now stands): nothing left to settle.
    void leftRunRecorded(std::optional<int> record);

    // Before the run prints: its sheets (first to last) reserved for it and
    // the run marked with its reservation and this desk. Raises EOffice when
    // the book is no longer held.
    void reserve(settings::PrintedRun& planned);
    // Whether the book was lost with the connection since it was taken; no
    // statement is sent to find out.
    bool lost() const;
    // Gives the book back unless the run's record already did.
    void release() noexcept;

  private:
    BookHold() = default;

    QString company_;
    QString book_;
    int id_ = -1;
    quint64 connection_ = 0;
    std::optional<int> record_;
    std::optional<LeftRun> leftRun_;
    std::unique_ptr<settings::ReservationHold> deskReservation_;  // with no office
};

}  // namespace office
