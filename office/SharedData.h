#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "settings/Books.h"
#include "settings/Companies.h"

// What the desks of an office share: the companies, the numbering of their
// books and its log, the register of books and the minutes placed. Each
// function does what the settings function of the same name does, in the
// desk's own store when no office database is set, and otherwise in the
// office database (raising EOffice when it cannot be reached). What each
// user keeps for themselves (term texts, the header's fields) stays in the
// desk's store alone.
namespace office {

void readCompanies(const std::function<void(const settings::CompanyTexts&)>& add);
// In the office, in the order the companies were added (listing.inNameOrder
// unset), a company's place its row's id.
void readCompanyListing(settings::CompanyListing& listing);
std::optional<settings::CompanyTexts> readListedCompany(const settings::ListedCompany& listed);
void saveCompany(const settings::CompanyTexts& company);
int importCompanies(const QList<settings::CompanyTexts>& companies);
void deleteCompany(const QString& name);

std::optional<int> readLastPage(const QString& company, const QString& book);
void readLastPages(const std::function<void(const settings::LastPage&)>& add);
// In the office, a book another desk is printing is refused.
void correctLastPage(const QString& company, const QString& book, int page);
// In the office, the run's reservation is cleared with it, and, with
// giveBack, the book given back when this desk holds it.
std::optional<int> recordRun(const settings::PrintedRun& run, bool waitIfBusy = true,
                             bool giveBack = true);
QList<settings::PrintedRun> readRuns(const QString& company, const QString& book);

QList<settings::Book> readBooks(const QString& company);
std::optional<settings::Book> readOpenBook(const QString& company, const QString& name);
int nextBookNumber(const QString& company, const QString& name);
void checkNewBook(const settings::Book& book);
// In the office, in one statement: the register's entries alone say whether
// the book takes sheets.
void checkTakesSheets(const QString& company, const QString& name);
void openBook(const settings::Book& book);
void checkClosing(const QString& company, const QString& name, const QDate& date);
void closeBook(const QString& company, const QString& name, const QDate& date,
               const QString& bookSha256 = {});
void recordMinute(const settings::PlacedMinute& minute);
QList<settings::PlacedMinute> readMinutes(const QString& company, const QString& book,
                                          int bookNumber, bool withDocuments = false);
// In the office, checked against the book as the office holds it, kept
// from the other desks while it is checked and written.
void recordSpoiledSheet(const settings::SpoiledSheet& spoiled);
QList<settings::SpoiledSheet> readSpoiledSheets(const QString& company, const QString& book,
                                                int bookNumber);

}  // namespace office
