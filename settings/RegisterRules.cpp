/*
 * Works out how the record of a book moves and which listed company a given one stands for. The
 * functions work on the lists and values handed to them and return the outcome as a number, an
 * index or a list; the one argument changed in place is the list given to importPlaces. Indices
 * are positions in the list that was passed, so they hold only while that list keeps its order.
 */
#include "settings/RegisterRules.h"

#include <QHash>
#include <algorithm>

#include "settings/Nipc.h"
#include "settings/RegistryException.h"
#include "settings/SettingsTexts.h"

namespace settings {

std::optional<int> recordAfterRun(std::optional<int> record, const PrintedRun& run) {
    // A recorded sheet below the run's first is not one of its own. With the record at 12 and a
    // run from 13, a recorded 15 gives 15, while a recorded 12 leaves the record as it was.
    if (run.recorded >= run.first && raisesRecord(record, run.recorded)) {
        return run.recorded;
    }
    return record;
}

bool raisesRecord(std::optional<int> record, int page) {
    return !record || page > *record;
}

// Returns nothing when there is nothing to set, which includes a book that has no record yet.
// Unlike recordAfterRun, this can lower the record.
std::optional<int> recordOnOpening(const QList<Book>& entries, const Book& book,
                                   std::optional<int> record) {
    const bool followsAClosedBook =
        std::any_of(entries.begin(), entries.end(), [&](const Book& entry) {
            return sameCompanyName(entry.company, book.company) &&
                   sameBookName(entry.name, book.name);
        });
    // The record is the last sheet used, so it must stand one before the first sheet: for a book
    // from 101, a record of 80 becomes 100, and one already at 100 is left alone.
    if (followsAClosedBook && record && *record != book.firstSheet - 1) {
        return book.firstSheet - 1;
    }
    return std::nullopt;
}

PrintedRun correctionOf(const QString& company, const QString& book, std::optional<int> before,
                        int page, const QString& who) {
    PrintedRun correction;
    correction.company = company;
    correction.book = book;
    correction.when = QDateTime::currentDateTime();
    // A missing record is logged as 0.
    correction.first = before.value_or(0);
    correction.last = page;
    correction.ending = RunEnding::Corrected;
    correction.recorded = page;
    correction.confirmed = true;
    correction.desk = who;
    return correction;
}

QList<int> importPlaces(QList<CompanyTexts>& entries, const QList<CompanyTexts>& companies) {
    QList<int> changed;
    CompanyMatcher matcher(entries);
    for (const CompanyTexts& company : companies) {
        int index = matcher.find(company);
        if (index >= 0 && entries[index] == company) {
            continue;
        }
        if (index < 0) {
            index = static_cast<int>(entries.size());
            entries << company;
        }
        entries[index] = company;
        // Keeps the matcher in step with the list, so that a company later in the same import can
        // find one added or replaced here. Two differing companies that match one entry both write
        // it, and its index then appears twice in the result.
        matcher.set(index, company);
        changed << index;
    }
    return changed;
}

int companyToMerge(const QList<CompanyTexts>& listed, const CompanyTexts& company) {
    const int matched = matchingCompany(listed, company);
    if (matched >= 0) {
        return matched;
    }
    // The name is tried only after the whole list has given no match, so a match further down wins
    // over an equal name nearer the top.
    const QString& name = company[static_cast<std::size_t>(CompanyField::Empresa)];
    for (int i = 0; i < listed.size(); ++i) {
        if (sameCompanyName(listed[i][static_cast<std::size_t>(CompanyField::Empresa)], name)) {
            return i;
        }
    }
    return -1;
}

namespace {

const QString& nameOf(const CompanyTexts& company) {
    return company[static_cast<std::size_t>(CompanyField::Empresa)];
}

}  // namespace

QList<std::pair<QString, QString>> renamedByImport(const QList<CompanyTexts>& before,
                                                   const QList<CompanyTexts>& after) {
    QHash<QString, int> named;
    for (const CompanyTexts& company : after) {
        // Counts how many entries hold each name after the import, under the key that makes two
        // spellings one name.
        ++named[companyNameKey(nameOf(company))];
    }
    QList<std::pair<QString, QString>> renamed;
    // An import replaces in place or adds at the end, so the same index is the same company in
    // both lists; entries past the end of before are new and have no old name.
    for (int i = 0; i < before.size() && i < after.size(); ++i) {
        const QString& was = nameOf(before[i]);
        const QString& is = nameOf(after[i]);
        // The count must be exactly 1: if entry 2 goes from Alfa to Beta while entry 5 is also
        // Beta, the count is 2 and the pair is left out, as the records of two companies would
        // otherwise mix.
        if (!was.trimmed().isEmpty() && !sameCompanyName(was, is) &&
            named.value(companyNameKey(is)) == 1) {
            renamed << std::pair{was, is};
        }
    }
    return renamed;
}

int companyToSaveOver(const QList<CompanyTexts>& listed, const CompanyTexts& company) {
    const QString identity = companyIdentity(company);
    int known = -1;
    int named = -1;
    for (int i = 0; i < listed.size(); ++i) {
        // An empty identity matches nothing; otherwise all companies without one would count as
        // the same. The first match is kept for both identity and name.
        if (known < 0 && !identity.isEmpty() && companyIdentity(listed[i]) == identity) {
            known = i;
        }
        if (named < 0 && sameCompanyName(nameOf(listed[i]), nameOf(company))) {
            named = i;
        }
    }
    if (known < 0) {
        return named;
    }
    // Known at 1 and named at 4 is refused, since saving over 1 would leave two entries of one
    // name. Named at 1 too, or nowhere, passes and gives 1.
    if (named >= 0 && named != known) {
        throw ECompanyRefused(
            QString::fromUtf8(texts::kCompanyNameTaken)
                .arg(company[static_cast<std::size_t>(CompanyField::Cont)].trimmed(),
                     nameOf(listed[known]).trimmed(), nameOf(listed[named]).trimmed()));
    }
    return known;
}

QList<QList<int>> spellingsOfOneTaxpayer(const QList<CompanyTexts>& listed) {
    QList<QList<int>> groups;
    // Maps a number's digits to the position of its group in groups.
    QHash<QString, qsizetype> groupOf;
    for (int i = 0; i < listed.size(); ++i) {
        const QString& number = listed[i][static_cast<std::size_t>(CompanyField::Cont)];
        if (checkNipc(number) != NipcCheck::Valid) {
            continue;
        }
        const QString digits = nipcDigits(number);
        const auto found = groupOf.constFind(digits);
        if (found == groupOf.constEnd()) {
            groupOf.insert(digits, groups.size());
            groups << QList<int>{i};
        } else {
            groups[*found] << i;
        }
    }
    // Single entries go only now, since removing them earlier would shift the positions held in
    // groupOf.
    groups.removeIf([](const QList<int>& group) { return group.size() < 2; });
    return groups;
}

int spellingToKeep(const QList<std::optional<int>>& highest) {
    int kept = 0;
    for (int i = 1; i < highest.size(); ++i) {
        // The strict comparison keeps the first on a tie: none, 12, 12 gives index 1. An empty
        // list gives 0, so the caller has to have at least one spelling.
        if (highest[i] && (!highest[kept] || *highest[i] > *highest[kept])) {
            kept = i;
        }
    }
    return kept;
}

std::optional<int> mergedRecord(std::optional<int> a, std::optional<int> b) {
    if (!a || !b) {
        // With one record missing the other is kept; with both missing the result is empty too.
        return a ? a : b;
    }
    return std::max(*a, *b);
}

}  // namespace settings
