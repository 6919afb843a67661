#include "office/BookHold.h"

#include <QUuid>

#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"
#include "office/Schema.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/SharedNumbering.h"
#include "settings/Register.h"
#include "settings/RegistryException.h"

namespace office {
namespace {

// A run of this desk's own store, killed before it was recorded, if any; a
// store that cannot be read now has none to tell.
std::optional<LeftRun> leftOnTheDesk(const QString& company, const QString& book) {
    try {
        for (const settings::Reservation& left : settings::deskRegister().readLeftReservations()) {
            if (settings::sameCompanyName(left.company, company) &&
                settings::sameBookName(left.book, book)) {
                return LeftRun{left.id, deskName(), left.since, left.first, left.last};
            }
        }
    } catch (const settings::ERegistryException&) {
    }
    return std::nullopt;
}

// Who holds the book's lock (row id): a desk whose connection it is, by the
// name it connected with, or another connection, by its role and since it
// connected (which the server shows only of the connections of roles the
// desk's own may look into); when the lock was given up meanwhile, the desk
// that took the book last (desk, since).
Holder holderOf(Connection& db, int id, const QString& company, const QString& book,
                const QString& desk, const QDateTime& since) {
    const Result held = db.exec(
        "SELECT p.posto, a.usename, extract(epoch FROM a.backend_start)::bigint "
        "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
        "LEFT JOIN ortavel.postos p ON p.pid = l.pid AND p.ligado >= a.backend_start "
        "WHERE l.locktype = 'advisory' AND l.granted AND l.classid = $1 AND l.objid = $2 "
        "AND l.objsubid = 2 AND l.database = "
        "(SELECT oid FROM pg_database WHERE datname = current_database()) LIMIT 1",
        {kLockClass, id});
    Holder holder{desk, {}, since, {}};
    if (held.rows() == 1 && held.isNull(0, 0)) {
        holder.desk.clear();
        holder.role = held.text(0, 1);
        if (held.isNull(0, 2)) {
            holder.since = QDateTime();
            holder.message = QString::fromUtf8(texts::kBookHeldElsewhereSinceUnknown)
                                 .arg(book, company, holder.role);
            return holder;
        }
        holder.since = QDateTime::fromSecsSinceEpoch(held.integer64(0, 2));
        holder.message =
            QString::fromUtf8(texts::kBookHeldElsewhere)
                .arg(book, company, holder.role,
                     holder.since.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        return holder;
    }
    if (held.rows() == 1) {
        holder.desk = held.text(0, 0);
    }
    holder.message = busyMessage(company, book, holder.desk, holder.since);
    return holder;
}

}  // namespace

std::unique_ptr<BookHold> BookHold::take(const QString& company, const QString& book,
                                         Holder* holder) {
    std::unique_ptr<BookHold> hold(new BookHold);
    hold->company_ = company;
    hold->book_ = book;
    if (!theRegister().sharedAmongDesks()) {
        hold->leftRun_ = leftOnTheDesk(company, book);
        return hold;
    }
    Connection& db = connection();
    const Result row = db.exec(
        "SELECT tomado, id, folha, posto, desde, reserva, reserva_posto, reserva_desde, "
        "reserva_primeira, reserva_ultima FROM ortavel.tomar($1, $2, $3, $4, $5)",
        {company, book, keyOf(company), keyOf(book), deskName()});
    // Held already by another hold of this desk: not taken twice, so that
    // giving this one back leaves that one's run its book.
    if (!row.boolean(0, 0) || heldBooks().contains(row.integer(0, 1))) {
        if (holder != nullptr) {
            *holder = holderOf(db, row.integer(0, 1), company, book, row.text(0, 3),
                               QDateTime::fromSecsSinceEpoch(row.integer64(0, 4)));
        }
        return nullptr;
    }
    hold->id_ = row.integer(0, 1);
    hold->connection_ = connectionNumber();
    heldBooks().insert(hold->id_);
    if (!row.isNull(0, 2)) {
        hold->record_ = row.integer(0, 2);
    }
    if (!row.isNull(0, 5)) {
        hold->leftRun_ = LeftRun{row.text(0, 5), row.text(0, 6),
                                 QDateTime::fromSecsSinceEpoch(row.integer64(0, 7)),
                                 row.integer(0, 8), row.integer(0, 9)};
    }
    return hold;
}

BookHold::~BookHold() {
    release();
}

void BookHold::settleLeftRun(int lastGood) {
    if (!leftRun_) {
        return;
    }
    settings::PrintedRun run;
    run.company = company_;
    run.book = book_;
    run.when = leftRun_->since;
    run.first = leftRun_->first;
    run.last = leftRun_->last;
    run.ending = settings::RunEnding::Failed;
    run.failure = QString::fromUtf8(texts::kLeftRunFailure).arg(leftRun_->desk);
    run.recorded = lastGood;
    run.confirmed = true;
    run.desk = leftRun_->desk;
    run.reservation = leftRun_->reservation;
    record_ = shared() ? registerRun(connection(), run, false)
                       : settings::deskRegister().recordRun(run, true, false);
    leftRun_.reset();
}

void BookHold::leftRunRecorded(std::optional<int> record) {
    leftRun_.reset();
    if (record && (!record_ || *record > *record_)) {
        record_ = record;
    }
}

void BookHold::reserve(settings::PrintedRun& planned) {
    planned.reservation = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!shared()) {
        // A store another program holds is not waited for: the run prints as
        // before, its record waiting for the store.
        try {
            deskReservation_ = std::make_unique<settings::ReservationHold>(
                settings::Reservation{planned.reservation, planned.company, planned.book,
                                      planned.when, planned.first, planned.last});
        } catch (const settings::ERegistryException&) {
            planned.reservation.clear();
        }
        return;
    }
    planned.desk = deskName();
    if (lost()) {
        throw EOffice(QString::fromUtf8(texts::kHoldLost).arg(book_, company_));
    }
    const Result reserved =
        connection().exec("SELECT * FROM ortavel.reservar($1, $2, $3, $4, $5)",
                          {id_, planned.reservation, planned.desk, planned.first, planned.last});
    if (reserved.rows() != 1) {
        throw EOffice(QString::fromUtf8(texts::kHoldLost).arg(book_, company_));
    }
}

bool BookHold::lost() const {
    if (!shared()) {
        return false;
    }
    return connectionNumber() != connection_ || connectionLost() || !heldBooks().contains(id_);
}

void BookHold::release() noexcept {
    deskReservation_.reset();
    if (!shared() || connectionNumber() != connection_ || !heldBooks().contains(id_)) {
        return;
    }
    heldBooks().remove(id_);
    if (connectionLost()) {
        return;  // the server gave it up with the connection
    }
    try {
        connection().exec("SELECT ortavel.devolver($1)", {id_});
    } catch (const std::exception&) {
        // The server gives it up with the connection.
    }
}

}  // namespace office
