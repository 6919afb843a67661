#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "settings/Signatories.h"

// Who signs a company's minutes, as the desks of an office share it (read
// and saved through office::theRegister()).
namespace office {

class Connection;

// For "Copiar para o escritório", inside its transaction, after the desk's
// companies, books and minutes are copied: the desk's members and minutes'
// signatories brought under the office's company that the desk's matches
// (as the copy matches it; none of a company it refuses). A company the
// office lists no members for takes the desk's; one it does takes those of
// the desk's it lacks (the same name and role), after its own. A minute
// takes the desk's meeting and signatories when the office keeps none for
// it; the office's stay as they are otherwise.
void copySignatoriesToOffice(Connection& db);

// Inside the caller's transaction: replaces the office's rows of the
// minute's meeting and signatories (the minute on the book's sheet first)
// and notes them in the log.
void writeSignatures(Connection& db, const QString& company, const QString& book, int bookNumber,
                     int first, const settings::MinuteSignatures& signatures);

}  // namespace office
