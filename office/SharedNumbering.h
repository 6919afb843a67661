#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "settings/Companies.h"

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
void appendRun(Connection& db, const settings::PrintedRun& run);
// The run recorded as the office records every run: logged, the record
// raised to its last good sheet (never lowered), its reservation cleared,
// and, with giveBack, the book given back when this connection holds it.
// Returns the record as it stands.
std::optional<int> registerRun(Connection& db, const settings::PrintedRun& run, bool giveBack);

}  // namespace office
