#include "office/BookHold.h"

#include <QUuid>

#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/SharedNumbering.h"

namespace office {

std::unique_ptr<BookHold> BookHold::take(const QString& company, const QString& book,
                                         Holder* holder) {
    std::unique_ptr<BookHold> hold(new BookHold);
    hold->company_ = company;
    hold->book_ = book;
    if (!enabled()) {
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
            holder->desk = row.text(0, 3);
            holder->since = QDateTime::fromSecsSinceEpoch(row.integer64(0, 4));
            holder->message = busyMessage(company, book, holder->desk, holder->since);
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
    record_ = registerRun(connection(), run, false);
    leftRun_.reset();
}

void BookHold::leftRunRecorded(std::optional<int> record) {
    leftRun_.reset();
    if (record && (!record_ || *record > *record_)) {
        record_ = record;
    }
}

void BookHold::reserve(settings::PrintedRun& planned) {
    if (!shared()) {
        return;
    }
    planned.desk = deskName();
    planned.reservation = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (lost()) {
        throw EOffice(QString::fromUtf8(texts::kHoldLost).arg(book_, company_));
    }
    const Result reserved = connection().exec(
        "UPDATE ortavel.numeracao SET reserva = $2, reserva_posto = $3, reserva_desde = now(), "
        "reserva_primeira = $4, reserva_ultima = $5 WHERE id = $1 AND ortavel.detem($1) RETURNING "
        "id",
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
