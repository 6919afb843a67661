#include "settings/CompanySpellings.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/IndexedEntries.h"
#include "settings/RegisterRules.h"
#include "settings/Registry.h"
#include "settings/Reservations.h"
#include "settings/Signatories.h"

namespace settings {
namespace {

constexpr char kCompanyName[] = "Empresa";
constexpr char kBookName[] = "Livro";
constexpr char kPageName[] = "Folha";

// The lists that name a company in each entry's "Empresa<i>", with the
// values of each entry. The log of runs is not among them: its entries keep
// the name they were logged with, as their chain holds it, and a rename is
// noted in the chain (kCompanyRenamedEvent), which readRuns follows.
constexpr std::pair<const char*, int> kListsByCompany[] = {
    {kLivrosKey, kBookEntryValues},           {kAtasKey, kMinuteEntryValues},
    {kInutilizadasKey, kSpoiledEntryValues},  {kReservasKey, kReservationEntryValues},
    {kMembrosKey, kMemberEntryValues},        {kReunioesKey, kMeetingEntryValues},
    {kSignatariosKey, kSignatoryEntryValues},
};

// Opens the key for writing when it is there.
bool openIfThere(Registry& registry, const char* key) {
    return registry.OpenKey(QLatin1String(key), false) &&
           registry.OpenKey(QLatin1String(key), true);
}

// Each entry of the list that names from names to instead, in its place.
void renameIn(Registry& registry, const char* key, int perEntry, const QString& from,
              const QString& to) {
    if (!openIfThere(registry, key)) {
        return;
    }
    const int count = entryCount(registry, perEntry);
    for (int i = 0; i < count; ++i) {
        if (sameCompanyName(registry.ReadString(indexed(kCompanyName, i)), from)) {
            registry.WriteString(indexed(kCompanyName, i), to);
        }
    }
}

struct Record {
    QString company;
    QString book;
    int page = 0;
    bool merged = false;  // into the record of the same book under the other name
};

// The records: from's become to's, and a book both have a record of keeps
// one, the higher, in the place of to's. The list is written again whole
// when one goes.
void mergeRecords(Registry& registry, const QString& from, const QString& to) {
    if (!openIfThere(registry, kNumeracaoKey)) {
        return;
    }
    const int count = entryCount(registry, 3);
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        records.push_back({registry.ReadString(indexed(kCompanyName, j)),
                           registry.ReadString(indexed(kBookName, j)),
                           registry.ReadInteger(indexed(kPageName, j))});
    }
    bool dropped = false;
    for (Record& record : records) {
        if (!sameCompanyName(record.company, from)) {
            continue;
        }
        const auto theirs = std::find_if(records.begin(), records.end(), [&](const Record& other) {
            return sameCompanyName(other.company, to) && sameBookName(other.book, record.book);
        });
        if (theirs != records.end()) {
            theirs->page = *mergedRecord(theirs->page, record.page);
            record.merged = true;
            dropped = true;
        }
        record.company = to;
    }
    std::erase_if(records, [](const Record& record) { return record.merged; });
    for (int j = 0; j < static_cast<int>(records.size()); ++j) {
        const Record& record = records[static_cast<std::size_t>(j)];
        registry.WriteString(indexed(kCompanyName, j), record.company);
        registry.WriteString(indexed(kBookName, j), record.book);
        registry.WriteInteger(indexed(kPageName, j), record.page);
    }
    if (dropped) {
        for (int j = static_cast<int>(records.size()); j < count; ++j) {
            for (const char* name : {kCompanyName, kBookName, kPageName}) {
                registry.DeleteValue(indexed(name, j));
            }
        }
        registry.WriteInteger(QLatin1String(kEntryCountName), static_cast<int>(records.size()));
    }
}

}  // namespace

void carryCompanyOver(Registry& registry, const QString& from, const QString& to) {
    if (sameCompanyName(from, to)) {
        return;
    }
    mergeRecords(registry, from, to);
    for (const auto& [key, perEntry] : kListsByCompany) {
        renameIn(registry, key, perEntry, from, to);
    }
    noteEvent(registry, kCompanyRenamedEvent, to, QString(), {from, to});
}

}  // namespace settings
