#include "settings/Companies.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "settings/CompanySpellings.h"
#include "settings/HistoryChain.h"
#include "settings/IndexedEntries.h"
#include "settings/Nipc.h"
#include "settings/RegisterRules.h"
#include "settings/Registry.h"
#include "settings/RegistryException.h"
#include "settings/Reservations.h"
#include "settings/SettingsTexts.h"
#include "settings/StoreBackup.h"
#include "settings/Windows1252.h"

namespace settings {
namespace {

// This stem serves all three keys. Among the companies it must equal
// valueName(CompanyField::Empresa): writeCompany stores the name under that, while findCompany
// looks it up under this, and a mismatch would make each save of a known company add another
// entry.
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

// Writes empty texts too, so that nothing of the entry that held this index before shows through.
// The count is left to the caller.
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

// The names of the saved entries, in stored order; count is the stored one.
QStringList readNames(Registry& registry, int count) {
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        names << registry.ReadString(indexed(kCompanyName, i));
    }
    return names;
}

// The index of the entry of that name, or -1.
int findCompany(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i) {
        if (sameCompanyName(names[i], name)) {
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

// The entries' indices in name order, kept beside them so that the list is
// shown without sorting it: a fingerprint of the names it was made from (8
// bytes), then each index (4 bytes), little-endian. A list changed without
// it (by an older program) no longer matches its fingerprint, and is then
// sorted as it is read.
constexpr char kOrderName[] = "Ordem";

// How names are compared for their order: in Portuguese, case aside.
QCollator nameCollator() {
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Portugal));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
constexpr qsizetype kFingerprintSize = 8;
constexpr qsizetype kIndexSize = 4;

// A text's bytes as the store keeps them and reads them back: up to the
// first zero byte.
QByteArray storedBytes(const QString& text) {
    QByteArray bytes = windows1252::encode(text);
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0) {
        bytes.truncate(end);
    }
    return bytes;
}

// A name as stored, with its index, as the fingerprint of the names takes
// it: the fingerprint is the sum of its entries', whatever order they come
// in. Eight bytes at a time, each step mixed as splitmix64 mixes.
std::uint64_t mixed(std::uint64_t h) {
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
}

std::uint64_t fingerprintOf(int index, QByteArrayView stored) {
    std::uint64_t h = mixed(static_cast<std::uint64_t>(index) + 0x9E3779B97F4A7C15ULL);
    qsizetype at = 0;
    for (; at + 8 <= stored.size(); at += 8) {
        h = mixed(h ^ qFromLittleEndian<quint64>(stored.data() + at));
    }
    std::uint64_t last = static_cast<std::uint64_t>(stored.size()) << 56;
    for (int shift = 0; at < stored.size(); ++at, shift += 8) {
        last |= static_cast<std::uint64_t>(static_cast<unsigned char>(stored[at])) << shift;
    }
    return mixed(h ^ last);
}

class NamesFingerprint {
  public:
    void add(int index, QByteArrayView stored) { sum_ += fingerprintOf(index, stored); }
    void add(std::uint64_t entry) { sum_ += entry; }
    std::uint64_t value() const { return sum_; }

  private:
    std::uint64_t sum_ = 0;
};

// The indices the stored order holds, when it was made from the names the
// fingerprint was taken of and holds each of the count entries once.
std::optional<std::vector<int>> storedOrder(QByteArrayView value, int count,
                                            std::uint64_t fingerprint) {
    if (value.size() != kFingerprintSize + kIndexSize * count ||
        qFromLittleEndian<quint64>(value.data()) != fingerprint) {
        return std::nullopt;
    }
    std::vector<int> order(static_cast<std::size_t>(count));
    std::vector<bool> seen(static_cast<std::size_t>(count));
    const char* next = value.data() + kFingerprintSize;
    for (int& index : order) {
        const quint32 stored = qFromLittleEndian<quint32>(next);
        next += kIndexSize;
        if (stored >= static_cast<quint32>(count) || seen[stored]) {
            return std::nullopt;
        }
        seen[stored] = true;
        index = static_cast<int>(stored);
    }
    return order;
}

// The order kept beside the entries, when it was made from names (as the
// store holds them now), and their fingerprint.
struct KeptOrder {
    std::vector<int> order;
    std::uint64_t fingerprint = 0;
};

std::uint64_t fingerprintOf(const QStringList& names) {
    NamesFingerprint fingerprint;
    for (int i = 0; i < names.size(); ++i) {
        fingerprint.add(i, storedBytes(names[i]));
    }
    return fingerprint.value();
}

// Within an update, the key's values read whole. A value of another type
// is no order.
std::optional<KeptOrder> keptOrder(Registry& registry, const QStringList& names) {
    QByteArray value;
    try {
        value = registry.ReadBinaryData(QLatin1String(kOrderName));
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
    const std::uint64_t fingerprint = fingerprintOf(names);
    std::optional<std::vector<int>> order =
        storedOrder(value, static_cast<int>(names.size()), fingerprint);
    if (!order) {
        return std::nullopt;
    }
    return KeptOrder{std::move(*order), fingerprint};
}

void writeOrder(Registry& registry, std::uint64_t fingerprint, const std::vector<int>& order) {
    QByteArray value(kFingerprintSize + kIndexSize * qsizetype(order.size()), Qt::Uninitialized);
    qToLittleEndian<quint64>(fingerprint, value.data());
    char* next = value.data() + kFingerprintSize;
    for (const int index : order) {
        qToLittleEndian<quint32>(static_cast<quint32>(index), next);
        next += kIndexSize;
    }
    registry.WriteBinaryData(QLatin1String(kOrderName), value);
}

// Within an update, the key open to write: the order of names, the entries'
// names as they will be stored, sorted whole.
void writeNameOrder(Registry& registry, const QStringList& names) {
    QStringList asRead;
    asRead.reserve(names.size());
    for (const QString& name : names) {
        asRead << windows1252::decode(storedBytes(name));
    }
    const QList<qsizetype> sorted = nameOrder(asRead);
    writeOrder(registry, fingerprintOf(names), std::vector<int>(sorted.begin(), sorted.end()));
}

// The same when only the entries at changed differ from before, whose order
// was kept: those are taken out of it and each put back in its place, as
// nameOrder places it (an entry past the end of names is gone). Without a
// kept order the names are sorted whole.
void writeNameOrder(Registry& registry, const QStringList& names, std::optional<KeptOrder> kept,
                    const QStringList& before, const std::vector<int>& changed) {
    if (!kept) {
        writeNameOrder(registry, names);
        return;
    }
    const auto size = static_cast<int>(names.size());
    std::uint64_t fingerprint = kept->fingerprint;
    for (int i = size; i < before.size(); ++i) {
        fingerprint -= fingerprintOf(i, storedBytes(before[i]));
    }
    QStringList asRead = names;
    for (const int i : changed) {
        if (i < before.size()) {
            fingerprint -= fingerprintOf(i, storedBytes(before[i]));
        }
        const QByteArray bytes = storedBytes(names[i]);
        fingerprint += fingerprintOf(i, bytes);
        asRead[i] = windows1252::decode(bytes);
    }
    std::vector<int>& order = kept->order;
    std::erase_if(order, [&](int i) {
        return i >= size || std::find(changed.begin(), changed.end(), i) != changed.end();
    });
    QCollator collator = nameCollator();
    const auto listedBefore = [&](int a, int b) {
        const int c = collator.compare(asRead[a], asRead[b]);
        return c < 0 || (c == 0 && a < b);
    };
    for (const int i : changed) {
        order.insert(std::upper_bound(order.begin(), order.end(), i, listedBefore), i);
    }
    writeOrder(registry, fingerprint, order);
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

QString accentFoldedName(const QString& name) {
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!c.isMark()) {
            out += c;
        }
    }
    return out.toCaseFolded();
}

QString companyIdentity(const CompanyTexts& company) {
    const QString& number = company[static_cast<std::size_t>(CompanyField::Cont)];
    if (checkNipc(number) == NipcCheck::Valid) {
        return QStringLiteral("nipc:") + nipcDigits(number);
    }
    return companyNameKey(nameOf(company));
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
            QString::fromUtf8(texts::kInvalidDataType)
                .arg(indexed(valueName(kCompanyFields[failed->second]), failed->first)));
    }
}

// One pass over the key, as readCompanies makes, reading the names and
// numbers alone.
void readCompanyListing(CompanyListing& listing) {
    listing = {};
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kEmpresasKey), false)) {
        return;
    }
    // The count is bounded as entryCount bounds it, by the values the pass
    // goes through: what is read is kept until the count is known.
    const int stored = registry.ReadInteger(QLatin1String(kEntryCountName));
    struct Read {
        int index;
        CompanyField field;
        QString text;
        std::uint64_t fingerprint;
    };
    std::vector<Read> read;
    const std::array<CompanyField, 2> shown = {CompanyField::Empresa, CompanyField::Cont};
    std::array<QByteArray, shown.size()> prefixes;
    for (std::size_t f = 0; f < shown.size(); ++f) {
        prefixes[f] = valueName(shown[f]).toCaseFolded().toUtf8();
    }
    const QByteArray orderName = QString::fromLatin1(kOrderName).toCaseFolded().toUtf8();
    QByteArray order;
    int values = 0;
    std::optional<std::pair<int, CompanyField>> failed;  // by company, then field
    registry.ReadEachValue([&](QByteArrayView name, std::uint32_t type, QByteArrayView data) {
        ++values;
        if (name == orderName) {
            order = data.toByteArray();
            return;
        }
        for (std::size_t f = 0; f < prefixes.size(); ++f) {
            if (!name.startsWith(prefixes[f])) {
                continue;
            }
            const std::optional<int> index = entryIndexOf(name.sliced(prefixes[f].size()), stored);
            if (!index) {
                return;
            }
            if (!data.isEmpty() && type != static_cast<std::uint32_t>(ValueType::String) &&
                type != static_cast<std::uint32_t>(ValueType::ExpandString)) {
                failed = std::min(failed.value_or(std::pair(*index, shown[f])),
                                  std::pair(*index, shown[f]));
                return;
            }
            const qsizetype end = data.indexOf('\0');
            const QByteArrayView bytes = end < 0 ? data : data.first(end);
            read.push_back(
                {*index, shown[f],
                 windows1252::decode(QByteArray::fromRawData(bytes.data(), bytes.size())),
                 shown[f] == CompanyField::Empresa ? fingerprintOf(*index, bytes) : 0});
            return;
        }
    });
    registry.CloseKey();
    const int count = entryCount(stored, values, static_cast<int>(kCompanyFields.size()));
    if (failed && failed->first >= count) {
        failed.reset();
    }
    std::vector<ListedCompany> entries(static_cast<std::size_t>(count));
    NamesFingerprint fingerprint;
    for (Read& value : read) {
        if (value.index >= count) {
            continue;
        }
        ListedCompany& entry = entries[static_cast<std::size_t>(value.index)];
        if (value.field == CompanyField::Empresa) {
            entry.name = std::move(value.text);
            fingerprint.add(value.fingerprint);
        } else {
            entry.cont = std::move(value.text);
        }
    }
    read = {};
    const std::optional<std::vector<int>> sorted =
        failed ? std::nullopt : storedOrder(order, count, fingerprint.value());
    listing.companies.reserve(count);
    const auto list = [&](int index) {
        ListedCompany& entry = entries[static_cast<std::size_t>(index)];
        if (!entry.name.isEmpty() || !entry.cont.isEmpty()) {
            entry.place = index;
            listing.companies << std::move(entry);
        }
    };
    if (sorted) {
        std::for_each(sorted->begin(), sorted->end(), list);
        listing.inNameOrder = true;
    } else {
        for (int i = 0; i < (failed ? failed->first : count); ++i) {
            list(i);
        }
    }
    if (failed) {
        throw ERegistryException(QString::fromUtf8(texts::kInvalidDataType)
                                     .arg(indexed(valueName(failed->second), failed->first)));
    }
}

std::optional<CompanyTexts> readListedCompany(const ListedCompany& listed) {
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kEmpresasKey), false)) {
        return std::nullopt;
    }
    const int count = entryCount(registry, static_cast<int>(kCompanyFields.size()));
    if (listed.place < 0 || listed.place >= count) {
        return std::nullopt;
    }
    const CompanyTexts company = readCompany(registry, static_cast<int>(listed.place));
    registry.CloseKey();
    if (nameOf(company) != listed.name) {
        return std::nullopt;
    }
    return company;
}

// Each name's collation key is made once.
QList<qsizetype> nameOrder(const QStringList& names) {
    const QCollator collator = nameCollator();
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(static_cast<std::size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        keys.emplace_back(collator.sortKey(names[i]), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<qsizetype> order;
    order.reserve(names.size());
    for (const auto& key : keys) {
        order << key.second;
    }
    return order;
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

// The list is read inside the update, so a save by another instance since
// the window read it is kept, and a list that cannot be read fails the save
// before anything is written.
void saveCompany(const CompanyTexts& company) {
    Registry registry;
    registry.BeginUpdate();
    const bool existed = registry.OpenKey(QLatin1String(kEmpresasKey), false);
    registry.OpenKey(QLatin1String(kEmpresasKey), true);
    const QList<CompanyTexts> entries = storedEntries(registry, existed);
    QStringList before;
    before.reserve(entries.size());
    for (const CompanyTexts& entry : entries) {
        before << nameOf(entry);
    }
    std::optional<KeptOrder> kept = keptOrder(registry, before);
    QStringList names = before;
    const int found = companyToSaveOver(entries, company);
    const int place = found < 0 ? static_cast<int>(entries.size()) : found;
    if (found < 0) {
        registry.WriteInteger(QLatin1String(kEntryCountName), place + 1);
        names << nameOf(company);
    } else {
        names[found] = nameOf(company);
    }
    writeCompany(registry, place, company);
    writeNameOrder(registry, names, std::move(kept), before, {place});
    if (found >= 0) {
        carryCompanyOver(registry, nameOf(entries[found]), nameOf(company));
    }
    registry.CommitUpdate();
    registry.CloseKey();
}

namespace {

// The highest record of each company name of the store, by its key.
QHash<QString, int> highestRecords(Registry& registry) {
    QHash<QString, int> highest;
    if (!registry.OpenKey(QLatin1String(kNumeracaoKey), false)) {
        return highest;
    }
    const int count = entryCount(registry, 3);
    for (int j = 0; j < count; ++j) {
        const QString key = companyNameKey(registry.ReadString(indexed(kCompanyName, j)));
        const int page = registry.ReadInteger(indexed(kPageName, j));
        highest[key] = highest.contains(key) ? std::max(highest[key], page) : page;
    }
    return highest;
}

// The list written again without the entries removed, in its order.
void writeListWithout(Registry& registry, const QList<CompanyTexts>& entries,
                      const QSet<int>& removed) {
    registry.OpenKey(QLatin1String(kEmpresasKey), true);
    int kept = 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (!removed.contains(i)) {
            writeCompany(registry, kept++, entries[i]);
        }
    }
    QStringList names;
    for (int i = 0; i < entries.size(); ++i) {
        if (!removed.contains(i)) {
            names << nameOf(entries[i]);
        }
    }
    for (int i = kept; i < entries.size(); ++i) {
        writeCompany(registry, i, CompanyTexts{});
    }
    registry.WriteInteger(QLatin1String(kEntryCountName), kept);
    writeNameOrder(registry, names);
}

}  // namespace

// Looked for first without an update, so that a store with none to merge
// (or none at all) is not written; then again inside it, where another
// instance cannot change the list.
QList<MergedSpellings> mergeSpellingsOfOneTaxpayer() {
    {
        Registry registry;
        const bool existed = registry.OpenKey(QLatin1String(kEmpresasKey), false);
        if (!existed || spellingsOfOneTaxpayer(storedEntries(registry, existed)).isEmpty()) {
            return {};
        }
    }
    Registry registry;
    registry.BeginUpdate();
    const bool existed = registry.OpenKey(QLatin1String(kEmpresasKey), false);
    QList<CompanyTexts> entries = storedEntries(registry, existed);
    const QList<QList<int>> groups = spellingsOfOneTaxpayer(entries);
    if (groups.isEmpty()) {
        return {};
    }
    takeSafetyCopy();
    const QHash<QString, int> highest = highestRecords(registry);
    QList<MergedSpellings> merges;
    QSet<int> removed;
    for (const QList<int>& group : groups) {
        QList<std::optional<int>> records;
        for (int i : group) {
            const auto found = highest.constFind(companyNameKey(nameOf(entries[i])));
            records << (found == highest.constEnd() ? std::nullopt : std::optional<int>(*found));
        }
        const int kept = group[spellingToKeep(records)];
        MergedSpellings merge{nameOf(entries[kept]).trimmed(), {}};
        for (int i : group) {
            if (i == kept) {
                continue;
            }
            for (CompanyField field : kCompanyFields) {
                QString& ours = entries[kept][static_cast<std::size_t>(field)];
                if (ours.trimmed().isEmpty()) {
                    ours = entries[i][static_cast<std::size_t>(field)];
                }
            }
            carryCompanyOver(registry, nameOf(entries[i]), nameOf(entries[kept]));
            merge.merged << nameOf(entries[i]).trimmed();
            removed.insert(i);
        }
        merges << merge;
    }
    writeListWithout(registry, entries, removed);
    registry.CommitUpdate();
    registry.CloseKey();
    return merges;
}

// The list is read inside the update: a company another instance saved
// meanwhile is matched too.
int importCompanies(const QList<CompanyTexts>& companies) {
    Registry registry;
    registry.BeginUpdate();
    const bool existed = registry.OpenKey(QLatin1String(kEmpresasKey), false);
    QList<CompanyTexts> entries = storedEntries(registry, existed);
    const QList<CompanyTexts> before = entries;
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
    QStringList names;
    names.reserve(entries.size());
    for (const CompanyTexts& entry : entries) {
        names << nameOf(entry);
    }
    writeNameOrder(registry, names);
    for (const auto& [was, is] : renamedByImport(before, entries)) {
        carryCompanyOver(registry, was, is);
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
    const QStringList before = readNames(registry, count);
    const int found = findCompany(before, name);
    if (found < 0) {
        return;
    }
    std::optional<KeptOrder> kept = keptOrder(registry, before);
    QStringList names = before;
    const int last = count - 1;
    registry.OpenKey(QLatin1String(kEmpresasKey), true);
    if (found != last) {
        writeCompany(registry, found, readCompany(registry, last));
    }
    // The removed company's texts do not stay behind in the store.
    writeCompany(registry, last, CompanyTexts{});
    registry.WriteInteger(QLatin1String(kEntryCountName), last);
    names[found] = names[last];
    names.removeLast();
    writeNameOrder(registry, names, std::move(kept), before,
                   found != last ? std::vector<int>{found} : std::vector<int>{});
    registry.CommitUpdate();
    registry.CloseKey();
}

void readLastPages(const std::function<void(const LastPage&)>& add) {
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kNumeracaoKey), false)) {
        return;
    }
    registry.ReadWholeKey();
    // A record takes 3 values: company, book and page.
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
        // The walk cannot be stopped from here, so !page keeps the first match and passes over
        // later ones. That is the record findRecord would pick as well.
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
    // Set before the key is opened, so that without a key setRecord gets 0 and makes record 0.
    count = 0;
    if (!registry.OpenKey(QLatin1String(kNumeracaoKey), false)) {
        return -1;
    }
    count = entryCount(registry, 3);
    for (int j = 0; j < count; ++j) {
        if (sameCompanyName(registry.ReadString(indexed(kCompanyName, j)), company) &&
            sameBookName(registry.ReadString(indexed(kBookName, j)), book)) {
            // Assigned only on a match, so the caller can tell a missing record from one that
            // stands at page 0.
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
    // A new record takes the old count as its index: 2 records give index 2 and a count of 3. The
    // names are written only here, so later changes of page keep the spelling first saved.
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

// Within an update: the runs' log, when there is one, with its entries
// chained; how many it holds.
int chainedRuns(Registry& registry) {
    if (!registry.OpenKey(QLatin1String(kImpressoesKey), false)) {
        return 0;
    }
    registry.OpenKey(QLatin1String(kImpressoesKey), true);
    const int l = entryCount(registry, kLogEntryValues);
    if (!registry.ValueExists(QLatin1String(kChainedName))) {
        chainOlderEntries(registry, l);
    }
    return l;
}

constexpr char kKindName[] = "Tipo";
constexpr char kPlaceName[] = "Posicao";
constexpr char kFieldCountName[] = "Campos";
constexpr int kEventEntryValues = 9;

QString eventFieldName(int e, int f) {
    return indexed(indexed("Campo", e) + QLatin1Char('_'), f);
}

// The log's other entry e as the chain hashes it, within the open key of
// those entries; numbered in the whole log, after the runs before it.
ChainEntry eventAt(Registry& registry, int e) {
    ChainEntry entry;
    entry.number = registry.ReadInteger(indexed(kPlaceName, e)) + e + 1;
    const QString at = registry.ReadString(indexed(kAtName, e));
    entry.when = QDateTime::fromString(at, Qt::ISODateWithMs);
    QStringList fields;
    const int count = std::max(registry.ReadInteger(indexed(kFieldCountName, e)), 0);
    for (int f = 0; f < count; ++f) {
        fields << registry.ReadString(eventFieldName(e, f));
    }
    entry.fields = eventFields(entry.number, registry.ReadString(indexed(kKindName, e)),
                               registry.ReadString(indexed(kCompanyName, e)),
                               registry.ReadString(indexed(kBookName, e)), fields,
                               registry.ReadString(indexed(kWhoName, e)), at);
    entry.previous = registry.ReadString(indexed(kPreviousName, e));
    entry.hash = registry.ReadString(indexed(kHashName, e));
    return entry;
}

// The hash of the whole log's last entry, run or other, '' while it has none;
// within an update, with runs the count of the (chained) runs' log.
QString lastHash(Registry& registry, int runs) {
    if (registry.OpenKey(QLatin1String(kAnotacoesKey), false)) {
        const int e = entryCount(registry, kEventEntryValues);
        if (e > 0 && registry.ReadInteger(indexed(kPlaceName, e - 1)) >= runs) {
            return registry.ReadString(indexed(kHashName, e - 1));
        }
    }
    if (runs == 0) {
        return QString();
    }
    registry.OpenKey(QLatin1String(kImpressoesKey), false);
    return registry.ReadString(indexed(kHashName, runs - 1));
}

void appendToLog(Registry& registry, const PrintedRun& run) {
    const int l = chainedRuns(registry);
    const QString previous = lastHash(registry, l);
    registry.OpenKey(QLatin1String(kImpressoesKey), true);
    registry.WriteInteger(QLatin1String(kChainedName), 1);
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

void noteEvent(Registry& registry, const char* kind, const QString& company, const QString& book,
               const QStringList& fields) {
    const int runs = chainedRuns(registry);
    const QString previous = lastHash(registry, runs);
    const bool existed = registry.OpenKey(QLatin1String(kAnotacoesKey), false);
    registry.OpenKey(QLatin1String(kAnotacoesKey), true);
    const int e = existed ? entryCount(registry, kEventEntryValues) : 0;
    registry.WriteInteger(QLatin1String(kEntryCountName), e + 1);
    registry.WriteString(indexed(kKindName, e), QString::fromUtf8(kind));
    registry.WriteString(indexed(kCompanyName, e), company);
    registry.WriteString(indexed(kBookName, e), book);
    registry.WriteInteger(indexed(kPlaceName, e), runs);
    registry.WriteInteger(indexed(kFieldCountName, e), static_cast<int>(fields.size()));
    for (int f = 0; f < fields.size(); ++f) {
        registry.WriteString(eventFieldName(e, f), fields[f]);
    }
    registry.WriteString(indexed(kWhoName, e), qEnvironmentVariable("USER"));
    registry.WriteString(indexed(kAtName, e), historyTime(QDateTime::currentDateTimeUtc()));
    registry.WriteString(indexed(kPreviousName, e), previous);
    registry.WriteString(indexed(kHashName, e), historyHash(previous, eventAt(registry, e).fields));
}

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

// Gives an empty result both when the key is missing and when the book has no record, and leaves
// closing the registry to the caller.
std::optional<int> readLastPage(Registry& registry, const QString& company, const QString& book) {
    int count = 0;
    std::optional<int> stored;
    findRecord(registry, company, book, count, stored);
    return stored;
}

namespace {

// A company saved under a corrected spelling: the name it had, the name it
// has, and how many runs the log held then (those it names by the old one).
struct Renamed {
    QString from;
    QString to;
    int runsBefore = 0;
};

QList<Renamed> renamesIn(Registry& registry) {
    QList<Renamed> renames;
    if (!registry.OpenKey(QLatin1String(kAnotacoesKey), false)) {
        return renames;
    }
    const int count = entryCount(registry, kEventEntryValues);
    for (int e = 0; e < count; ++e) {
        if (registry.ReadString(indexed(kKindName, e)) == QLatin1String(kCompanyRenamedEvent)) {
            renames << Renamed{registry.ReadString(eventFieldName(e, 0)),
                               registry.ReadString(eventFieldName(e, 1)),
                               registry.ReadInteger(indexed(kPlaceName, e))};
        }
    }
    registry.CloseKey();
    return renames;
}

// The company the run logged at place l under name belongs to now: the
// renames made after it was logged, in their order, carry it along.
QString companyNow(const QString& name, int l, const QList<Renamed>& renames) {
    QString company = name;
    for (const Renamed& renamed : renames) {
        if (l < renamed.runsBefore && sameCompanyName(company, renamed.from)) {
            company = renamed.to;
        }
    }
    return company;
}

}  // namespace

QList<PrintedRun> readRuns(const QString& company, const QString& book) {
    QList<PrintedRun> runs;
    Registry registry;
    const QList<Renamed> renames = renamesIn(registry);
    if (!registry.OpenKey(QLatin1String(kImpressoesKey), false)) {
        return runs;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, kLogEntryValues);
    for (int l = 0; l < count; ++l) {
        const QString logged = registry.ReadString(indexed(kCompanyName, l));
        if (!sameCompanyName(companyNow(logged, l, renames), company) ||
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
    QList<ChainEntry> runs;
    const bool logged = registry.OpenKey(QLatin1String(kImpressoesKey), false);
    if (logged) {
        registry.ReadWholeKey();
    }
    // A log not chained yet (kept before the chain) is chained as it is next
    // appended to.
    if (logged && registry.ValueExists(QLatin1String(kChainedName))) {
        const int count = entryCount(registry, kLogEntryValues);
        for (int l = 0; l < count; ++l) {
            runs << chainEntryAt(registry, l);
        }
    }
    QList<ChainEntry> events;
    QList<int> places;
    if (registry.OpenKey(QLatin1String(kAnotacoesKey), false)) {
        registry.ReadWholeKey();
        const int count = entryCount(registry, kEventEntryValues);
        for (int e = 0; e < count; ++e) {
            events << eventAt(registry, e);
            places << registry.ReadInteger(indexed(kPlaceName, e));
        }
    }
    registry.CloseKey();
    // One log in the order appended: each other entry after the runs logged
    // before it; each entry named by its place in it.
    QList<ChainEntry> log;
    int e = 0;
    for (int l = 0; l <= runs.size(); ++l) {
        while (e < events.size() && (l == runs.size() || places[e] <= l)) {
            log << events[e++];
        }
        if (l < runs.size()) {
            log << runs[l];
        }
    }
    for (int place = 0; place < log.size(); ++place) {
        log[place].number = place + 1;
    }
    return firstBreak(log);
}

}  // namespace settings
