/*
 * Moves term texts and the company's fields between the windows and their keys, with a fresh
 * Registry for each call. Readers hand over values one by one, so a failure midway keeps those
 * already delivered. Writers wrap all their writes in one update, which is dropped if an exception
 * comes before the commit.
 */
#include "settings/SavedSettings.h"

#include <algorithm>

#include "settings/Registry.h"

namespace settings {
namespace {

// Indexed by the enumerator's value, so the names must stay in the order of CompanyField.
constexpr std::array<const char*, kCompanyFields.size()> kCompanyValueNames = {"Empresa", "Sede",
                                                                               "Cont", "Matr"};

}  // namespace

QString lineName(int index) {
    return QLatin1String(kLineNamePrefix) + QString::number(index);
}

QString valueName(CompanyField field) {
    return QLatin1String(kCompanyValueNames[static_cast<std::size_t>(field)]);
}

void readTermText(const QString& key, const TermTextSink& sink) {
    Registry registry;
    if (!registry.OpenKey(key, false)) {
        return;
    }
    int count = registry.ReadInteger(QLatin1String(kLineCountName));
    if (count > kMaxStoredLines) {
        // A text of 70000 lines has 70001 values, counting the count itself, so its count stands.
        count = std::min(count, std::max(kMaxStoredLines, registry.ValueCount()));
    }
    sink.clear();
    for (int i = 0; i < count; ++i) {
        sink.add(registry.ReadString(lineName(i)));
    }
    registry.CloseKey();
}

void writeTermText(const QString& key, const QStringList& lines) {
    Registry registry;
    registry.BeginUpdate();
    // The result can go unchecked: if the key does not open, the first write throws.
    registry.OpenKey(key, true);
    const auto count = static_cast<int>(lines.size());
    // Saving three lines over five leaves Linha3 and Linha4 stored, but readers stop at the count.
    registry.WriteInteger(QLatin1String(kLineCountName), count);
    for (int i = 0; i < count; ++i) {
        registry.WriteString(lineName(i), lines[i]);
    }
    registry.CommitUpdate();
    registry.CloseKey();
}

void checkKeyOpens(const QString& key) {
    Registry registry;
    // A missing key is no failure here; only an exception from opening matters.
    if (registry.OpenKey(key, false)) {
        registry.CloseKey();
    }
}

void readCompanyFields(const std::function<void(CompanyField, const QString&)>& set) {
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kCabecalhoKey), false)) {
        return;
    }
    for (CompanyField field : kCompanyFields) {
        set(field, registry.ReadString(valueName(field)));
    }
    registry.CloseKey();
}

void writeCompanyFields(const CompanyTexts& texts) {
    Registry registry;
    registry.BeginUpdate();
    registry.OpenKey(QLatin1String(kCabecalhoKey), true);
    for (CompanyField field : kCompanyFields) {
        registry.WriteString(valueName(field), texts[static_cast<std::size_t>(field)]);
    }
    registry.CommitUpdate();
    registry.CloseKey();
}

}  // namespace settings
