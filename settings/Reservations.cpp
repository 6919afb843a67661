/*
 * Notes in the store the sheets a run has reserved, and finds the notes whose program has ended. A
 * ReservationHold tries for a lock file named after the reservation's id, then adds an entry; the
 * lock lasts as long as the object, but the entry stays until clearReservation removes it.
 * readLeftReservations tells the two cases apart by trying each entry's lock. Entries are numbered
 * from 0 to one less than the stored count, and both adding and clearing keep that run without
 * gaps.
 */
#include "settings/Reservations.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "settings/Companies.h"
#include "settings/IndexedEntries.h"
#include "settings/Registry.h"
#include "settings/RegistryException.h"
#include "settings/StoreFile.h"

namespace settings {
namespace {

constexpr char kIdName[] = "Reserva";
constexpr char kCompanyName[] = "Empresa";
constexpr char kBookName[] = "Livro";
constexpr char kSinceName[] = "Desde";
constexpr char kFirstName[] = "Primeira";
constexpr char kLastName[] = "Ultima";

// Beside the store, named after the run.
QString lockPath(const QString& id) {
    return QDir(QFileInfo(StoreFile::defaultPath()).absolutePath())
        .filePath(QStringLiteral("run-%1.lock").arg(id));
}

// A missing text reads as empty, but a missing first or last sheet makes ReadInteger throw.
Reservation readEntry(Registry& registry, int r) {
    Reservation reservation;
    reservation.id = registry.ReadString(indexed(kIdName, r));
    reservation.company = registry.ReadString(indexed(kCompanyName, r));
    reservation.book = registry.ReadString(indexed(kBookName, r));
    reservation.since =
        QDateTime::fromString(registry.ReadString(indexed(kSinceName, r)), Qt::ISODate);
    reservation.first = registry.ReadInteger(indexed(kFirstName, r));
    reservation.last = registry.ReadInteger(indexed(kLastName, r));
    return reservation;
}

void writeEntry(Registry& registry, int r, const Reservation& reservation) {
    registry.WriteString(indexed(kIdName, r), reservation.id);
    registry.WriteString(indexed(kCompanyName, r), reservation.company);
    registry.WriteString(indexed(kBookName, r), reservation.book);
    // ISO text in whole seconds; readEntry parses the same format.
    registry.WriteString(indexed(kSinceName, r), reservation.since.toString(Qt::ISODate));
    registry.WriteInteger(indexed(kFirstName, r), reservation.first);
    registry.WriteInteger(indexed(kLastName, r), reservation.last);
}

// Whether the program that reserved it has ended: its lock file is free (a
// lock file of a process that died is stale, and taken).
bool leftByItsProgram(const Reservation& reservation) {
    QLockFile lock(lockPath(reservation.id));
    // With 0 a lock never goes stale by age, so a long run is not mistaken for a dead one; only a
    // lock whose process is gone can be taken over.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        return false;
    }
    // The lock was taken only as a test and is given back at once.
    lock.unlock();
    return true;
}

}  // namespace

ReservationHold::ReservationHold(const Reservation& reservation)
    : lock_(std::make_unique<QLockFile>(lockPath(reservation.id))) {
    // The lock comes before the entry: in the other order, another program could read the new
    // entry while its lock was still free and take the run for one left behind.
    lock_->setStaleLockTime(0);
    lock_->tryLock(0);
    Registry registry;
    // Does not wait when another program holds the store.
    registry.setBusyWait(0);
    // The count and the entry are kept together, so no reader meets a count that includes an
    // unwritten entry.
    registry.BeginUpdate();
    // Tells whether the key was there before the next line creates it; a new key starts from a
    // count of 0. With 2 entries present, the new one is written as number 2 and the count becomes
    // 3.
    const bool existed = registry.OpenKey(QLatin1String(kReservasKey), false);
    registry.OpenKey(QLatin1String(kReservasKey), true);
    const int count = existed ? entryCount(registry, kReservationEntryValues) : 0;
    registry.WriteInteger(QLatin1String(kEntryCountName), count + 1);
    writeEntry(registry, count, reservation);
    registry.CommitUpdate();
    registry.CloseKey();
}

ReservationHold::~ReservationHold() = default;

QList<Reservation> readLeftReservations() {
    QList<Reservation> left;
    Registry registry;
    registry.setBusyWait(0);
    if (!registry.OpenKey(QLatin1String(kReservasKey), false)) {
        return left;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, kReservationEntryValues);
    for (int r = 0; r < count; ++r) {
        const Reservation reservation = readEntry(registry, r);
        // An entry without an id has no lock file of its own to try.
        if (!reservation.id.isEmpty() && leftByItsProgram(reservation)) {
            left << reservation;
        }
    }
    registry.CloseKey();
    return left;
}

// The last entry takes the place of the one cleared, and its own place is
// emptied.
void clearReservation(Registry& registry, const QString& id) {
    // The registry is the caller's, and so is any update around this; the key is left open on
    // return.
    if (id.isEmpty() || !registry.OpenKey(QLatin1String(kReservasKey), false)) {
        return;
    }
    const int count = entryCount(registry, kReservationEntryValues);
    for (int r = 0; r < count; ++r) {
        if (registry.ReadString(indexed(kIdName, r)) != id) {
            continue;
        }
        // With 3 entries and number 0 cleared, number 2 is copied to 0, then blanked, and the
        // count becomes 2. The order of entries is therefore not kept. When the last one is
        // cleared, there is nothing to move.
        if (r != count - 1) {
            writeEntry(registry, r, readEntry(registry, count - 1));
        }
        writeEntry(registry, count - 1, Reservation{});
        registry.WriteInteger(QLatin1String(kEntryCountName), count - 1);
        return;
    }
}

}  // namespace settings
