#include "settings/Companies.h"

#include <algorithm>

#include "settings/Registry.h"

namespace settings {
namespace {

constexpr char kCompanyName[] = "Empresa";
constexpr char kBookName[] = "Livro";
constexpr char kPageName[] = "Folha";

QString indexed(const QString& name, int index) {
    return name + QString::number(index);
}

QString indexed(const char* name, int index) {
    return indexed(QLatin1String(name), index);
}

// The stored count of entries of perEntry values each. A count of 0 or less
// reads as none; a count past kMaxStoredLines reads as at most that many, or
// as many as the key holds entries when that is more, as a term's lines do.
int entryCount(Registry& registry, int perEntry) {
    int count = registry.ReadInteger(QLatin1String(kEntryCountName));
    if (count > kMaxStoredLines) {
        count = std::min(count, std::max(kMaxStoredLines, registry.ValueCount() / perEntry));
    }
    return std::max(count, 0);
}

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

bool sameBook(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool sameCompanyName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

void readCompanies(const std::function<void(const CompanyTexts&)>& add) {
    Registry registry;
    if (!registry.OpenKey(QLatin1String(kEmpresasKey), false)) {
        return;
    }
    registry.ReadWholeKey();
    const int count = entryCount(registry, static_cast<int>(kCompanyFields.size()));
    for (int i = 0; i < count; ++i) {
        const CompanyTexts company = readCompany(registry, i);
        if (!isBlank(company)) {
            add(company);
        }
    }
    registry.CloseKey();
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
        if (!page && sameCompanyName(entry.company, company) && sameBook(entry.book, book)) {
            page = entry.page;
        }
    });
    return page;
}

void writeLastPage(const QString& company, const QString& book, int page) {
    Registry registry;
    registry.BeginUpdate();
    const bool existed = registry.OpenKey(QLatin1String(kNumeracaoKey), false);
    registry.OpenKey(QLatin1String(kNumeracaoKey), true);
    const int count = existed ? entryCount(registry, 3) : 0;
    int found = -1;
    for (int j = 0; j < count && found < 0; ++j) {
        if (sameCompanyName(registry.ReadString(indexed(kCompanyName, j)), company) &&
            sameBook(registry.ReadString(indexed(kBookName, j)), book)) {
            found = j;
        }
    }
    if (found < 0) {
        found = count;
        registry.WriteInteger(QLatin1String(kEntryCountName), count + 1);
        registry.WriteString(indexed(kCompanyName, found), company);
        registry.WriteString(indexed(kBookName, found), book);
    }
    registry.WriteInteger(indexed(kPageName, found), page);
    registry.CommitUpdate();
    registry.CloseKey();
}

}  // namespace settings
