#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "settings/Signatories.h"

// Who signs a company's minutes, shared by the desks of an office: each
// function does what the settings function of the same name does, in the
// desk's own store when no office database is set, and otherwise in the
// office database (raising EOffice when it cannot be reached).
namespace office {

class Connection;

QList<settings::Member> readMembers(const QString& company);
void saveMembers(const QString& company, const QList<settings::Member>& members);
QMap<int, settings::MinuteSignatures> readSignatures(const QString& company, const QString& book,
                                                     int bookNumber);
void saveSignatures(const QString& company, const QString& book, int bookNumber, int first,
                    const settings::MinuteSignatures& signatures);

// For "Copiar para o escritório", inside its transaction, after the desk's
// companies, books and minutes are copied: the desk's members and minutes'
// signatories brought under the office's company that the desk's matches
// (as the copy matches it; none of a company it refuses). A company the
// office lists no members for takes the desk's; one it does takes those of
// the desk's it lacks (the same name and role), after its own. A minute
// takes the desk's meeting and signatories when the office keeps none for
// it; the office's stay as they are otherwise.
void copySignatoriesToOffice(Connection& db);

}  // namespace office
