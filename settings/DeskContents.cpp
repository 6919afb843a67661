#include "settings/DeskContents.h"

#include <QSet>
#include <QStringList>

#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/IndexedEntries.h"
#include "settings/Registry.h"

namespace settings {
namespace {

// Each company and book (and number, when numbered) that the entries of the
// list kept in key name, once, as sameCompanyName and sameBookName tell
// them apart. A list whose entries hold documents is read a value at a time.
QList<NamedBook> namesIn(const char* key, int perEntry, bool numbered) {
    QList<NamedBook> names;
    Registry registry;
    if (!registry.OpenKey(QLatin1String(key), false)) {
        return names;
    }
    if (!numbered) {
        registry.ReadWholeKey();
    }
    const int count = entryCount(registry, perEntry);
    QSet<QString> seen;
    for (int i = 0; i < count; ++i) {
        NamedBook named;
        named.company = registry.ReadString(indexed("Empresa", i));
        named.book = registry.ReadString(indexed("Livro", i));
        if (numbered) {
            named.number = registry.ReadInteger(indexed("NumeroLivro", i));
        }
        const QString identity =
            QStringList{companyNameKey(named.company), companyNameKey(named.book),
                        QString::number(named.number)}
                .join(QLatin1Char('\n'));
        if (!seen.contains(identity)) {
            seen.insert(identity);
            names << named;
        }
    }
    registry.CloseKey();
    return names;
}

}  // namespace

QList<NamedBook> booksInLog() {
    return namesIn(kImpressoesKey, kLogEntryValues, false);
}

QList<NamedBook> booksInRegister() {
    return namesIn(kLivrosKey, kBookEntryValues, false);
}

QList<NamedBook> booksWithMinutes() {
    return namesIn(kAtasKey, kMinuteEntryValues, true);
}

QList<NamedBook> booksWithSpoiledSheets() {
    return namesIn(kInutilizadasKey, kSpoiledEntryValues, true);
}

}  // namespace settings
