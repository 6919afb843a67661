#pragma once

#include <QStringList>

#include <QDateTime>
#include <QString>

#include <optional>

#include "settings/Companies.h"
#include "settings/LoggedEvents.h"

// The numbering records in the office database, within a statement or a
// transaction of the caller's.
namespace office {

class Connection;

// The row of the company's book in the numbering table, made when missing.
int bookRow(Connection& db, const QString& company, const QString& book);
// Inside a transaction: the book kept from other desks until it ends; raises
// EOffice when another desk is printing it.
void lockBookForUpdate(Connection& db, const QString& company, const QString& book);
// What a desk is told while another one holds the book.
QString busyMessage(const QString& company, const QString& book, const QString& desk,
                    const QDateTime& since);

std::optional<int> recordOf(Connection& db, const QString& company, const QString& book);
// The record set to page, lower or higher, the correction logged.
void setRecord(Connection& db, const QString& company, const QString& book, int page);
// Appends to the log's chain, after the runs and the other entries before
// it (ortavel.anotar_evento), an entry of another kind than a run: a book
// opened or closed, a minute placed, a sheet spoiled, a minute's signatures
// saved, with its fields; within the caller's transaction, so that the
// entry goes with what it notes.
void noteEvent(Connection& db, const char* kind, const QString& company, const QString& book,
               const QStringList& fields);
void noteEvent(Connection& db, const settings::LoggedEvent& event);

void appendRun(Connection& db, const settings::PrintedRun& run);
// The run recorded as the office records every run: logged, the record
// raised to its last good sheet (never lowered), its reservation cleared,
// and, with giveBack, the book given back when this connection holds it.
// Returns the record as it stands.
std::optional<int> registerRun(Connection& db, const settings::PrintedRun& run, bool giveBack);

}  // namespace office
