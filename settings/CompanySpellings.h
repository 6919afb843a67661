#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A company known by its taxpayer number (settings::companyIdentity) under
// more than one spelling of its name: what the desk's store keeps under a
// name carried over to another, and the store's spellings of one number
// merged into one company.
namespace settings {

class Registry;

// Spellings of one company merged: the name kept and the names merged
// into it, as the list had them.
struct MergedSpellings {
    QString kept;
    QStringList merged;
};

// Within an update of registry: what the store keeps under the company
// name from (the records, the log, the books, the minutes, the spoiled
// sheets, the reservations, the members, the meetings and the signatories)
// put under the name to. A book both names have a record of keeps the
// higher record (mergedRecord); both logs are kept, in their order.
void carryCompanyOver(Registry& registry, const QString& from, const QString& to);

// The store's companies that are one company spelt in more than one way
// (spellingsOfOneTaxpayer) merged, each into the spelling kept
// (spellingToKeep), in one update, after a safety copy of the store; a
// store without such is not written. The kept entry takes the fields it
// lacks from the others. Returns the merges, in list order.
QList<MergedSpellings> mergeSpellingsOfOneTaxpayer();

}  // namespace settings
