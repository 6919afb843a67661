#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "settings/Books.h"
#include "settings/Signatories.h"

// The log's entries other than runs, as both stores note them in the log's
// chain (settings/HistoryChain.h): their kind, the company and book they
// are of, and their fields, in the one order the chain hashes them.
namespace settings {

class Registry;

struct LoggedEvent {
    const char* kind;
    QString company;
    QString book;
    QStringList fields;
};

LoggedEvent bookOpened(const Book& opened);
// Named as the closing asked for it (company, name).
LoggedEvent bookClosed(const QString& company, const QString& name, const Book& book,
                       const QDate& date, const QString& bookSha256);
LoggedEvent minutePlaced(const PlacedMinute& minute);
LoggedEvent sheetSpoiled(const Book& book, const SpoiledSheet& spoiled);
LoggedEvent signaturesSaved(const QString& company, const QString& book, int bookNumber, int first,
                            const MinuteSignatures& signatures);

// Within an update of registry, the entry noted in the desk's chain.
void noteEvent(Registry& registry, const LoggedEvent& event);

}  // namespace settings
