#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QLockFile;

namespace settings {

// The sheets a numbered run of this desk reserved on a book before its
// first sheet printed, kept in the desk's store until the run is recorded:
// a run killed meanwhile leaves them there, to be asked about at the next
// start or the next use of the book. In the store's key kReservasKey:
// "Numero" (the count R) and, for r = 0 ... R - 1, "Reserva<r>" (the run's
// own name, a UUID), "Empresa<r>", "Livro<r>", "Desde<r>" (ISO date and
// time) and "Primeira<r>" and "Ultima<r>" (its first and last sheet).
inline constexpr char kReservasKey[] = "\\Software\\KELMARO Lda\\ORV\\Reservas";
// The values of each reservation.
inline constexpr int kReservationEntryValues = 6;

struct Reservation {
    QString id;
    QString company;
    QString book;
    QDateTime since;
    int first = 0;
    int last = 0;
};

// A run's reservation while its program lives: the reservation written to
// the store, and a lock file beside the store held by this process, so that
// another instance of the program does not take it for a run left. Raises
// ERegistryException when the store does not take it at once (another
// program holds it, or it cannot be written): nothing is then kept.
class ReservationHold {
  public:
    explicit ReservationHold(const Reservation& reservation);
    // The lock file goes; the reservation stays until the run's record
    // clears it.
    ~ReservationHold();
    ReservationHold(const ReservationHold&) = delete;
    ReservationHold& operator=(const ReservationHold&) = delete;

  private:
    std::unique_ptr<QLockFile> lock_;
};

// The reservations in the store whose program has ended without recording
// them, oldest first. A store another program holds is not waited for
// (ERegistryException at once): they are found at a later use.
QList<Reservation> readLeftReservations();

class Registry;
// Within an update of registry: the reservation of that name cleared, if
// the store holds it.
void clearReservation(Registry& registry, const QString& id);

}  // namespace settings
