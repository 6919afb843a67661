#include "settings/Companies.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "settings/HistoryChain.h"
#include "settings/IndexedEntries.h"
#include "settings/Messages.h"
#include "settings/Nipc.h"
#include "settings/RegisterRules.h"
#include "settings/Registry.h"
#include "settings/RegistryException.h"
#include "settings/Reservations.h"
#include "settings/StoreBackup.h"
#include "settings/Windows1252.h"

namespace settings {
namespace {

constexpr char kCompanyName[] = "Empresa";
constexpr char kBookName[] = "Livro";
constexpr char kPageName[] = "Folha";

CompanyTexts readCompany(Registry& registry, int index) {
    CompanyTexts company;
    for (CompanyField field : kCompanyFields) {
        company[static_cast<std::size_t>(field)] =
            registry.ReadString(indexed(valueName(field), index));
    }
    return company;
}

void writeCompany(Registry& registry, int index, const CompanyTexts& company) {
    for (CompanyField field : kCompanyFields) {
        registry.WriteString(indexed(valueName(field), index),
                             company[static_cast<std::size_t>(field)]);
    }
}

const QString& nameOf(const CompanyTexts& company) {
    return company[static_cast<std::size_t>(CompanyField::Empresa)];
}

// An entry whose four values are all missing or empty is no company: a count
// larger than the stored entries leaves such gaps.
bool isBlank(const CompanyTexts& company) {
    return std::all_of(company.begin(), company.end(),
                       [](const QString& s) { return s.isEmpty(); });
}

// The index of the saved company of that name, or -1; count is the stored one.
int findCompany(Registry& registry, int count, const QString& name) {
    for (int i = 0; i < count; ++i) {
        if (sameCompanyName(registry.ReadString(indexed(kCompanyName, i)), name)) {
            return i;
        }
    }
    return -1;
}

// The index that digits name, as indexed writes it, when it is below count.
std::optional<int> entryIndexOf(QByteArrayView digits, int count) {
    if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) {
        return std::nullopt;
    }
    int index = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        index = index * 10 + (c - '0');
    }
    return index < count ? std::optional<int>(index) : std::nullopt;
}

}  // namespace

// Each code point folded by itself, as a case-insensitive compare of
// QString folds them.
QString companyNameKey(const QString& name) {
    const QString trimmed = name.trimmed();
    QString key;
    key.reserve(trimmed.size());
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        char32_t c = trimmed[i].unicode();
        if (trimmed[i].isHighSurrogate() && i + 1 < trimmed.size() &&
            trimmed[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(trimmed[i], trimmed[i + 1]);
            ++i;
        }
        const char32_t folded = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(folded)) {
            key += QChar(QChar::highSurrogate(folded));
            key += QChar(QChar::lowSurrogate(folded));
        } else {
            key += QChar(static_cast<char16_t>(folded));
        }
    }
    return key;
}

bool sameCompanyName(const QString& a, const QString& b) {
    return companyNameKey(a) == companyNameKey(b);
}

bool sameBookName(const QString& a, const QString& b) {
    return sameCompanyName(a, b);
}

// The key's values are read in one pass, each put at its company's place,
// as readCompany would find them by name: a name is the field's name in any
// case and the index as the program writes it ("Empresa12", not
// "Empresa012"); a text ends at its first zero byte; an empty value of any
// type reads as empty, any other that is not text fails, and the companies
// before the first that fails are handed over first.
void readCompanies(const std::function<void(const CompanyTexts&)>& add) {
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kEmpresasKey), false)) {
        return;
    }
    const int count = entryCount(registry, static_cast<int>(kCompanyFields.size()));
    std::vector<CompanyTexts> companies(static_cast<std::size_t>(count));
    std::array<QByteArray, kCompanyFields.size()> prefixes;
    for (std::size_t f = 0; f < kCompanyFields.size(); ++f) {
        prefixes[f] = valueName(kCompanyFields[f]).toCaseFolded().toUtf8();
    }
    // The first value that fails, by company and then field.
    std::optional<std::pair<int, std::size_t>> failed;
    registry.ReadEachValue([&](QByteArrayView name, std::uint32_t type, QByteArrayView data) {
        for (std::size_t f = 0; f < prefixes.size(); ++f) {
            if (!name.startsWith(prefixes[f])) {
                continue;
            }
            const QByteArrayView digits = name.sliced(prefixes[f].size());
            const std::optional<int> index = entryIndexOf(digits, count);
            if (!index || data.isEmpty()) {
                return;
            }
            if (type != static_cast<std::uint32_t>(ValueType::String) &&
                type != static_cast<std::uint32_t>(ValueType::ExpandString)) {
                failed = std::min(failed.value_or(std::pair(*index, f)), std::pair(*index, f));
                return;
            }
            const qsizetype end = data.indexOf('\0');
            companies[static_cast<std::size_t>(*index)][f] = windows1252::decode(
                QByteArray::fromRawData(data.data(), end < 0 ? data.size() : end));
            return;
        }
    });
    registry.CloseKey();
    const int readable = failed ? failed->first : count;
    for (int i = 0; i < readable; ++i) {
        if (!isBlank(companies[static_cast<std::size_t>(i)])) {
            add(companies[static_cast<std::size_t>(i)]);
        }
    }
    if (failed) {
        throw ERegistryException(
            QString::fromUtf8(messages::kInvalidDataType)
                .arg(indexed(valueName(kCompanyFields[failed->second]), failed->first)));
    }
}

// The list is read inside the update, so a save by another instance since
// the window read it is kept, and a list that cannot be read fails the save
// before anything is written.
void saveCompany(const CompanyTexts& company) {
    Registry registry;
    registry.BeginUpdate();
    const bool existed = registry.OpenKey(QLatin1String(kEmpresasKey), false);
    registry.OpenKey(QLatin1String(kEmpresasKey), true);
    registry.ReadWholeKey();
    const int count = existed ? entryCount(registry, static_cast<int>(kCompanyFields.size())) : 0;
    const int found = findCompany(registry, count, nameOf(company));
    if (found < 0) {
        registry.WriteInteger(QLatin1String(kEntryCountName), count + 1);
    }
    writeCompany(registry, found < 0 ? count : found, company);
    registry.CommitUpdate();
    registry.CloseKey();
}

namespace {

QString numberKeyOf(const CompanyTexts& company) {
    return nipcDigits(company[static_cast<std::size_t>(CompanyField::Cont)]);
}

// A company without a name or number is found by neither.
QString nameKeyOf(const CompanyTexts& company) {
    return companyNameKey(nameOf(company));
}

}  // namespace

bool otherTaxpayers(const CompanyTexts& a, const CompanyTexts& b) {
    const QString ours = numberKeyOf(a);
    const QString theirs = numberKeyOf(b);
    return !ours.isEmpty() && !theirs.isEmpty() && ours != theirs;
}

int matchingCompany(const QList<CompanyTexts>& listed, const CompanyTexts& company) {
    return CompanyMatcher(listed).find(company);
}

CompanyMatcher::CompanyMatcher(const QList<CompanyTexts>& listed) {
    byNumber_.reserve(listed.size());
    byName_.reserve(listed.size());
    numberKeys_.reserve(listed.size());
    nameKeys_.reserve(listed.size());
    for (int i = 0; i < listed.size(); ++i) {
        set(i, listed[i]);
    }
}

int CompanyMatcher::find(const CompanyTexts& company) const {
    for (const auto& [places, key] :
         {std::pair{&byNumber_, numberKeyOf(company)}, std::pair{&byName_, nameKeyOf(company)}}) {
        if (key.isEmpty()) {
            continue;
        }
        const auto found = places->constFind(key);
        if (found != places->constEnd() && !found->isEmpty()) {
            return found->constFirst();
        }
    }
    return -1;
}

void CompanyMatcher::set(int index, const CompanyTexts& company) {
    if (index == numberKeys_.size()) {
        numberKeys_ << QString();
        nameKeys_ << QString();
    }
    unplace(byNumber_, numberKeys_[index], index);
    unplace(byName_, nameKeys_[index], index);
    numberKeys_[index] = numberKeyOf(company);
    nameKeys_[index] = nameKeyOf(company);
    place(byNumber_, numberKeys_[index], index);
    place(byName_, nameKeys_[index], index);
}

void CompanyMatcher::place(Places& places, const QString& key, int index) {
    if (key.isEmpty()) {
        return;
    }
    QList<int>& indices = places[key];
    indices.insert(std::lower_bound(indices.begin(), indices.end(), index), index);
}

void CompanyMatcher::unplace(Places& places, const QString& key, int index) {
    if (key.isEmpty()) {
        return;
    }
    const auto found = places.find(key);
    if (found == places.end()) {
        return;
    }
    found->removeOne(index);
    if (found->isEmpty()) {
        places.erase(found);
    }
}

namespace {

// The entries of the list as stored, blank ones included, so that an entry's
// place in the list is its index in the store.
QList<CompanyTexts> storedEntries(Registry& registry, bool existed) {
    QList<CompanyTexts> entries;
    if (!existed) {
        return entries;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, static_cast<int>(kCompanyFields.size()));
    for (int i = 0; i < count; ++i) {
        entries << readCompany(registry, i);
    }
    return entries;
}

}  // namespace

// The list is read inside the update: a company another instance saved
// meanwhile is matched too.
int importCompanies(const QList<CompanyTexts>& companies) {
    Registry registry;
    registry.BeginUpdate();
    const bool existed = registry.OpenKey(QLatin1String(kEmpresasKey), false);
    QList<CompanyTexts> entries = storedEntries(registry, existed);
    const int countBefore = static_cast<int>(entries.size());
    const QList<int> changed = importPlaces(entries, companies);
    if (changed.isEmpty()) {
        return 0;
    }
    takeSafetyCopy();
    registry.OpenKey(QLatin1String(kEmpresasKey), true);
    for (int index : changed) {
        writeCompany(registry, index, entries[index]);
    }
    if (entries.size() != countBefore) {
        registry.WriteInteger(QLatin1String(kEntryCountName), static_cast<int>(entries.size()));
    }
    registry.CommitUpdate();
    registry.CloseKey();
    return static_cast<int>(QSet<int>(changed.begin(), changed.end()).size());
}

void deleteCompany(const QString& name) {
    Registry registry;
    registry.BeginUpdate();
    if (!registry.OpenKey(QLatin1String(kEmpresasKey), false)) {
        return;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, static_cast<int>(kCompanyFields.size()));
    const int found = findCompany(registry, count, name);
    if (found < 0) {
        return;
    }
    const int last = count - 1;
    registry.OpenKey(QLatin1String(kEmpresasKey), true);
    if (found != last) {
        writeCompany(registry, found, readCompany(registry, last));
    }
    // The removed company's texts do not stay behind in the store.
    writeCompany(registry, last, CompanyTexts{});
    registry.WriteInteger(QLatin1String(kEntryCountName), last);
    registry.CommitUpdate();
    registry.CloseKey();
}

void readLastPages(const std::function<void(const LastPage&)>& add) {
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kNumeracaoKey), false)) {
        return;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, 3);
    for (int j = 0; j < count; ++j) {
        LastPage entry;
        entry.company = registry.ReadString(indexed(kCompanyName, j));
        entry.book = registry.ReadString(indexed(kBookName, j));
        entry.page = registry.ReadInteger(indexed(kPageName, j));
        add(entry);
    }
    registry.CloseKey();
}

std::optional<int> readLastPage(const QString& company, const QString& book) {
    std::optional<int> page;
    readLastPages([&](const LastPage& entry) {
        if (!page && sameCompanyName(entry.company, company) && sameBookName(entry.book, book)) {
            page = entry.page;
        }
    });
    return page;
}

namespace {

// Inside an update: the index of the record of the company's book (its page
// put in `stored`), or -1; count is the stored count of records.
int findRecord(Registry& registry, const QString& company, const QString& book, int& count,
               std::optional<int>& stored) {
    count = 0;
    if (!registry.OpenKey(QLatin1String(kNumeracaoKey), false)) {
        return -1;
    }
    count = entryCount(registry, 3);
    for (int j = 0; j < count; ++j) {
        if (sameCompanyName(registry.ReadString(indexed(kCompanyName, j)), company) &&
            sameBookName(registry.ReadString(indexed(kBookName, j)), book)) {
            stored = registry.ReadInteger(indexed(kPageName, j));
            return j;
        }
    }
    return -1;
}

// Inside an update: the record of the company's book becomes page, made when
// missing. Returns what it was.
std::optional<int> setRecord(Registry& registry, const QString& company, const QString& book,
                             int page) {
    int count = 0;
    std::optional<int> stored;
    int found = findRecord(registry, company, book, count, stored);
    registry.OpenKey(QLatin1String(kNumeracaoKey), true);
    if (found < 0) {
        found = count;
        registry.WriteInteger(QLatin1String(kEntryCountName), count + 1);
        registry.WriteString(indexed(kCompanyName, found), company);
        registry.WriteString(indexed(kBookName, found), book);
    }
    registry.WriteInteger(indexed(kPageName, found), page);
    return stored;
}

constexpr char kDateName[] = "Data";
constexpr char kFirstName[] = "Primeira";
constexpr char kLastName[] = "Ultima";
constexpr char kSentName[] = "Enviadas";
constexpr char kEndingName[] = "Fim";
constexpr char kFailureName[] = "Falha";
constexpr char kRecordedName[] = "Registada";
constexpr char kConfirmedName[] = "Confirmada";
constexpr char kHeldName[] = "Retidas";  // missing in entries older than it: none held
// The chain (settings/HistoryChain.h): who appended the entry and when, the
// SHA-256 of the entry before it and its own; "Encadeado" (1) on the log's
// key once its entries are chained.
constexpr char kWhoName[] = "Quem";
constexpr char kAtName[] = "Quando";
constexpr char kPreviousName[] = "Anterior";
constexpr char kHashName[] = "Hash";
constexpr char kChainedName[] = "Encadeado";

// The log's entry l as logged, within an open log key.
PrintedRun runAt(Registry& registry, int l) {
    PrintedRun run;
    run.company = registry.ReadString(indexed(kCompanyName, l));
    run.book = registry.ReadString(indexed(kBookName, l));
    run.when = QDateTime::fromString(registry.ReadString(indexed(kDateName, l)), Qt::ISODate);
    run.first = registry.ReadInteger(indexed(kFirstName, l));
    run.last = registry.ReadInteger(indexed(kLastName, l));
    run.sent = registry.ReadInteger(indexed(kSentName, l));
    run.ending = static_cast<RunEnding>(registry.ReadInteger(indexed(kEndingName, l)));
    run.failure = registry.ReadString(indexed(kFailureName, l));
    run.recorded = registry.ReadInteger(indexed(kRecordedName, l));
    run.confirmed = registry.ReadInteger(indexed(kConfirmedName, l)) != 0;
    if (registry.ValueExists(indexed(kHeldName, l))) {
        run.held = registry.ReadInteger(indexed(kHeldName, l));
    }
    return run;
}

// The log's entry l as the chain hashes it, within an open log key.
ChainEntry chainEntryAt(Registry& registry, int l) {
    ChainEntry entry;
    const PrintedRun run = runAt(registry, l);
    entry.number = l + 1;
    entry.when = run.when;
    entry.fields = historyFields(entry.number, run, registry.ReadString(indexed(kWhoName, l)),
                                 registry.ReadString(indexed(kAtName, l)));
    entry.previous = registry.ReadString(indexed(kPreviousName, l));
    entry.hash = registry.ReadString(indexed(kHashName, l));
    return entry;
}

// The store's upgrade to the chain, within an update and the open log key:
// the count entries logged before it are chained from the first, as they
// stand, with no one and no time of their own.
void chainOlderEntries(Registry& registry, int count) {
    QString previous;
    for (int l = 0; l < count; ++l) {
        registry.WriteString(indexed(kPreviousName, l), previous);
        previous = historyHash(previous, chainEntryAt(registry, l).fields);
        registry.WriteString(indexed(kHashName, l), previous);
    }
    registry.WriteInteger(QLatin1String(kChainedName), 1);
}

void appendToLog(Registry& registry, const PrintedRun& run) {
    const bool existed = registry.OpenKey(QLatin1String(kImpressoesKey), false);
    registry.OpenKey(QLatin1String(kImpressoesKey), true);
    const int l = existed ? entryCount(registry, kLogEntryValues) : 0;
    if (!registry.ValueExists(QLatin1String(kChainedName))) {
        chainOlderEntries(registry, l);
    }
    const QString previous = l > 0 ? registry.ReadString(indexed(kHashName, l - 1)) : QString();
    const QString who = qEnvironmentVariable("USER");
    const QString at = historyTime(QDateTime::currentDateTimeUtc());
    registry.WriteInteger(QLatin1String(kEntryCountName), l + 1);
    registry.WriteString(indexed(kCompanyName, l), run.company);
    registry.WriteString(indexed(kBookName, l), run.book);
    registry.WriteString(indexed(kDateName, l), run.when.toString(Qt::ISODate));
    registry.WriteInteger(indexed(kFirstName, l), run.first);
    registry.WriteInteger(indexed(kLastName, l), run.last);
    registry.WriteInteger(indexed(kSentName, l), run.sent);
    registry.WriteInteger(indexed(kEndingName, l), static_cast<int>(run.ending));
    registry.WriteString(indexed(kFailureName, l), run.failure);
    registry.WriteInteger(indexed(kRecordedName, l), run.recorded);
    registry.WriteInteger(indexed(kConfirmedName, l), run.confirmed ? 1 : 0);
    registry.WriteInteger(indexed(kHeldName, l), run.held);
    registry.WriteString(indexed(kWhoName, l), who);
    registry.WriteString(indexed(kAtName, l), at);
    registry.WriteString(indexed(kPreviousName, l), previous);
    registry.WriteString(indexed(kHashName, l),
                         historyHash(previous, chainEntryAt(registry, l).fields));
}

}  // namespace

void writeLastPage(const QString& company, const QString& book, int page) {
    Registry registry;
    registry.BeginUpdate();
    setRecord(registry, company, book, page);
    registry.CommitUpdate();
    registry.CloseKey();
}

std::optional<int> recordRun(const PrintedRun& run, bool waitIfBusy) {
    Registry registry;
    if (!waitIfBusy) {
        registry.setBusyWait(0);
    }
    registry.BeginUpdate();
    int count = 0;
    std::optional<int> record;
    findRecord(registry, run.company, run.book, count, record);
    const std::optional<int> after = recordAfterRun(record, run);
    if (after != record) {
        setRecord(registry, run.company, run.book, *after);
        record = after;
    }
    appendToLog(registry, run);
    clearReservation(registry, run.reservation);
    registry.CommitUpdate();
    registry.CloseKey();
    return record;
}

void correctLastPage(Registry& registry, const QString& company, const QString& book, int page) {
    const std::optional<int> before = setRecord(registry, company, book, page);
    appendToLog(registry, correctionOf(company, book, before, page, QString()));
}

void correctLastPage(const QString& company, const QString& book, int page) {
    Registry registry;
    registry.BeginUpdate();
    correctLastPage(registry, company, book, page);
    registry.CommitUpdate();
    registry.CloseKey();
}

std::optional<int> readLastPage(Registry& registry, const QString& company, const QString& book) {
    int count = 0;
    std::optional<int> stored;
    findRecord(registry, company, book, count, stored);
    return stored;
}

QList<PrintedRun> readRuns(const QString& company, const QString& book) {
    QList<PrintedRun> runs;
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kImpressoesKey), false)) {
        return runs;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, kLogEntryValues);
    for (int l = 0; l < count; ++l) {
        if (!sameCompanyName(registry.ReadString(indexed(kCompanyName, l)), company) ||
            !sameBookName(registry.ReadString(indexed(kBookName, l)), book)) {
            continue;
        }
        runs << runAt(registry, l);
    }
    registry.CloseKey();
    return runs;
}

std::optional<ChainBreak> checkHistory() {
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kImpressoesKey), false)) {
        return std::nullopt;
    }
    registry.ReadWholeKey();
    QList<ChainEntry> log;
    // A log not chained yet (kept before the chain) is chained as it is next
    // appended to.
    if (registry.ValueExists(QLatin1String(kChainedName))) {
        const int count = entryCount(registry, kLogEntryValues);
        for (int l = 0; l < count; ++l) {
            log << chainEntryAt(registry, l);
        }
    }
    registry.CloseKey();
    return firstBreak(log);
}

}  // namespace settings
