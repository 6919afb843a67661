#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

#include "settings/Companies.h"

// The numbering log as a chain: each entry carries the SHA-256 of the entry
// before it ("anterior", empty for the first) and its own, worked out from
// that and the entry's fields in the one form below, which the office's
// server computes the same way (ortavel.hash_historico) for its log. An
// entry changed, removed, moved or put in afterwards breaks the chain from
// there on.
namespace settings {

// The form hashed: the previous entry's SHA-256 (hex) and then each field,
// each written as its length in UTF-8 bytes, a colon and its UTF-8 bytes.
QByteArray historyForm(const QString& previous, const QStringList& fields);

// SHA-256 of historyForm, as 64 lower-case hex digits.
QString historyHash(const QString& previous, const QStringList& fields);

// The fields of the log's entry number (1 the first) hashed, in this order:
// the number, the run's company, book, date (ISO), first and last page,
// sheets sent, ending, failure, page recorded, confirmed (1 or 0), sheets
// held, desk and reservation ('' on a desk's own store), then who appended it
// (the database role; the user on a desk) and when (UTC, ISO with
// microseconds, "2027-01-03T15:04:05.123456Z"; '' for entries logged before
// the chain).
QStringList historyFields(qint64 number, const PrintedRun& run, const QString& who,
                          const QString& at);

// The fields of the log's other entries hashed (a book opened or closed, a
// minute placed, a sheet spoiled, a minute's signatures saved, a signature
// recorded), in this order: the entry's number in the whole log (1 the
// first, runs and these counted together), its kind ("livro aberto", ...),
// company and book ('' when it has none), the fields the kind notes, then who
// appended it and when, as for a run.
QStringList eventFields(qint64 number, const QString& kind, const QString& company,
                        const QString& book, const QStringList& fields, const QString& who,
                        const QString& at);

// The time of an append as historyFields writes it.
QString historyTime(const QDateTime& at);

// One entry of the log as the chain keeps it: its number (1 the first), its
// date, its fields as hashed, and the two hashes it carries.
struct ChainEntry {
    qint64 number = 0;
    QDateTime when;
    QStringList fields;
    QString previous;
    QString hash;
};

// How the chain breaks at an entry: its fields are not those it was hashed
// with, or it does not follow the entry before it (one removed, moved or
// put in between).
enum class ChainFault { Changed = 1, NotFollowing = 2 };

struct ChainBreak {
    qint64 number = 0;
    QDateTime when;
    ChainFault fault = ChainFault::Changed;
};

// The first entry of log (oldest first) at which the chain breaks; none
// when whole.
std::optional<ChainBreak> firstBreak(const QList<ChainEntry>& log);

// The desk's own log checked, its runs and other entries in the one order
// they were appended in: where its chain breaks first, the entry named by its
// number in that order.
std::optional<ChainBreak> checkHistory();

}  // namespace settings
