#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "settings/SavedSettings.h"

// The companies an office keeps the books of, and where each company's books
// stand in their page numbering.
namespace settings {

// The saved companies: "Numero" (the count N) and, for i = 0 ... N - 1, the
// four company fields under the header window's value names followed by i
// ("Empresa0", "Sede0", "Cont0", "Matr0", "Empresa1", ...). The names of the
// values never hold a company's text, so any name, backslashes included, is
// kept as typed.
inline constexpr char kEmpresasKey[] = "\\Software\\KELMARO Lda\\ORV\\Empresas";
// The last page number printed, per company and book: "Numero" (the count M)
// and, for j = 0 ... M - 1, "Empresa<j>" (company name), "Livro<j>" (book
// name) and "Folha<j>" (32-bit integer).
inline constexpr char kNumeracaoKey[] = "\\Software\\KELMARO Lda\\ORV\\Numeracao";
inline constexpr char kEntryCountName[] = "Numero";

// Whether two company names name the same company: blanks around them and
// the case of letters do not count.
bool sameCompanyName(const QString& a, const QString& b);

// Hands each saved company to add as soon as it is read, in stored order.
// Does nothing when none was ever saved.
void readCompanies(const std::function<void(const CompanyTexts&)>& add);

// Saves the company in place of the saved one of the same name, or as a new
// one; all or nothing. A stored list that cannot be read is left as it is.
void saveCompany(const CompanyTexts& company);

// Removes the saved company of that name, if any; all or nothing. The last
// company takes its place in the stored order.
void deleteCompany(const QString& name);

// The last page number printed for the company's book, if any run of it was
// recorded.
std::optional<int> readLastPage(const QString& company, const QString& book);

// Every recorded book of every company, in stored order.
struct LastPage {
    QString company;
    QString book;
    int page = 0;
};
void readLastPages(const std::function<void(const LastPage&)>& add);

// Records page as the last one printed for the company's book, in place of
// what was recorded before; all or nothing.
void writeLastPage(const QString& company, const QString& book, int page);

}  // namespace settings
