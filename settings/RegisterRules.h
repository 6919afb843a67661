#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

#include "settings/Books.h"
#include "settings/Companies.h"

// The rules of the register and its numbering that both of its stores follow
// (settings/Register.h): the desk's store calls them as it writes, and the
// office's calls them, or, where the rule has to hold atomically among the
// desks, has its server function keep it (ortavel.registar keeps
// recordAfterRun). With them: what makes two names one company or one book
// (sameCompanyName, companyNameKey, otherTaxpayers in settings/Companies.h)
// and what a new book is checked against (checkNewBookAgainst in
// settings/Books.h).
namespace settings {

// A record only rises: the book's record after the run, raised to the run's
// recorded sheet when the run recorded one of its own sheets past it.
std::optional<int> recordAfterRun(std::optional<int> record, const PrintedRun& run);
// Whether setting the record to page raises it (or makes the first one).
bool raisesRecord(std::optional<int> record, int page);

// A book only after a closed one of its name, and from its own first
// sheet: the record that opening book among entries (the company's, the
// new one checked against them) sets for it, when the record stands
// elsewhere and the last book of its name was closed. A record no entry
// names is the new book's own and stays.
std::optional<int> recordOnOpening(const QList<Book>& entries, const Book& book,
                                   std::optional<int> record);

// A correction of the record, as the log keeps it: from before to page, by
// who (the desk, where the log keeps desks), why being the correction
// itself.
PrintedRun correctionOf(const QString& company, const QString& book, std::optional<int> before,
                        int page, const QString& who);

// An import's matching: each company in turn put in place of the listed
// one it matches (matchingCompany), or added at the list's end, entries
// updated to the list as it will stand. Returns the indices written, in
// order; a company the same as the one it matches is not written.
QList<int> importPlaces(QList<CompanyTexts>& entries, const QList<CompanyTexts>& companies);

// A copy's matching: the listed company that the company brought in is to
// be merged with (matchingCompany, or else the one of the same name, as a
// list keeps one company of a name); -1 for none.
int companyToMerge(const QList<CompanyTexts>& listed, const CompanyTexts& company);

// The companies an import gave another name (importPlaces, by their
// taxpayer numbers), as (the name before, the name after), in list order:
// before is the list before the import, after as it stands. Their records,
// books and log go with them, as with a save under a corrected name, save
// where another entry has the new name too.
QList<std::pair<QString, QString>> renamedByImport(const QList<CompanyTexts>& before,
                                                   const QList<CompanyTexts>& after);

// A save's matching: the listed company that the company saved takes the
// place of: the one it is known as (companyIdentity), else the one of its
// name; -1 for a new one. A company whose name changes this way takes its
// records, books and log along; one whose new name another listed company
// has is refused (ECompanyRefused), as a list keeps one company of a name.
int companyToSaveOver(const QList<CompanyTexts>& listed, const CompanyTexts& company);

// The listed companies that are one company spelt in more than one way:
// each group of two or more entries of one valid taxpayer number, in list
// order, the groups in the order of their first entries.
QList<QList<int>> spellingsOfOneTaxpayer(const QList<CompanyTexts>& listed);

// Of the spellings of one company merged into one, the one whose name is
// kept: the one of the highest record of any of its books, the first on a
// tie or when none has a record. highest holds each spelling's.
int spellingToKeep(const QList<std::optional<int>>& highest);

// Of two records of one book merged into one, the one kept: the higher.
std::optional<int> mergedRecord(std::optional<int> a, std::optional<int> b);

}  // namespace settings
