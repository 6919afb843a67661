#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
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
// ("Empresa0", "Sede0", "Cont0", "Matr0", "Empresa1", ...), and "Ordem"
// (binary), the entries' indices in name order, written with every change of
// the list. The names of the values never hold a company's text, so any name,
// backslashes included, is kept as typed.
inline constexpr char kEmpresasKey[] = "\\Software\\KELMARO Lda\\ORV\\Empresas";
// The last page number printed, per company and book: "Numero" (the count M)
// and, for j = 0 ... M - 1, "Empresa<j>" (company name), "Livro<j>" (book
// name) and "Folha<j>" (32-bit integer).
inline constexpr char kNumeracaoKey[] = "\\Software\\KELMARO Lda\\ORV\\Numeracao";
// The log of numbered runs and corrections of the record, oldest first:
// "Numero" (the count L) and, for l = 0 ... L - 1, "Empresa<l>", "Livro<l>",
// "Data<l>" (ISO date and time), "Primeira<l>" and "Ultima<l>" (the run's
// first and last page), "Enviadas<l>" (sheets the print system took),
// "Fim<l>" (how it ended, a RunEnding), "Falha<l>" (the failure told),
// "Registada<l>" (the last page recorded after it) and "Confirmada<l>" (1
// when the user said so); the chain (settings/HistoryChain.h): "Quem<l>" and
// "Quando<l>" (who appended it and when), "Anterior<l>" and "Hash<l>" (the
// SHA-256 of the entry before it and its own), and "Encadeado" (1) once the
// log's entries are chained.
inline constexpr char kImpressoesKey[] = "\\Software\\KELMARO Lda\\ORV\\Impressoes";
// The log's other entries, in the same chain as the runs (their kinds and
// fields as eventFields in settings/HistoryChain.h hashes them), oldest
// first: "Numero" (the count E) and, for e = 0 ... E - 1, "Tipo<e>",
// "Empresa<e>", "Livro<e>", "Posicao<e>" (how many runs the log held when it
// was appended: it follows the last of them), "Campos<e>" (the count F of its
// fields) and "Campo<e>_<f>" for f = 0 ... F - 1, "Quem<e>", "Quando<e>",
// "Anterior<e>" and "Hash<e>".
inline constexpr char kAnotacoesKey[] = "\\Software\\KELMARO Lda\\ORV\\Anotacoes";
// The kind of the log's entry that notes a company saved under a corrected
// spelling (its fields: the name it had, the name it has): the log's runs
// keep the name they were logged with, as their chain holds it.
inline constexpr char kCompanyRenamedEvent[] = "empresa renomeada";
// The values of each entry of the log ("Retidas<l>", the sheets a stopped
// printer held, included).
inline constexpr int kLogEntryValues = 11;
inline constexpr char kEntryCountName[] = "Numero";

// Whether two company names name the same company: blanks around them and
// the case of letters do not count.
bool sameCompanyName(const QString& a, const QString& b);
// Whether two book names name the same book, by the same rule.
bool sameBookName(const QString& a, const QString& b);

// Hands each saved company to add as soon as it is read, in stored order.
// Does nothing when none was ever saved.
void readCompanies(const std::function<void(const CompanyTexts&)>& add);

// A saved company as the companies window lists it: its name and taxpayer
// number, and where the store keeps its other fields (an entry's index on a
// desk, a row's id in an office).
struct ListedCompany {
    QString name;
    QString cont;
    qint64 place = 0;
    bool operator==(const ListedCompany&) const = default;
};

// The saved companies as a list shows them, and whether they came in name
// order (as nameOrder puts them) or in stored order.
struct CompanyListing {
    QList<ListedCompany> companies;
    bool inNameOrder = false;
};

// Reads the name and taxpayer number of each saved company into listing, in
// name order when the store keeps that order for the names it holds now,
// else in stored order; entries with neither are left out. As readCompanies
// does, a value that is not text fails once the companies before it are in
// listing.
void readCompanyListing(CompanyListing& listing);

// The four fields of the listed company, read from its place; none when the
// place no longer holds a company of that name (another program changed the
// list since it was read).
std::optional<CompanyTexts> readListedCompany(const ListedCompany& listed);

// The order in which names are listed: Portuguese, case aside, equal names
// in their given order. Returns the positions of names in that order.
QList<qsizetype> nameOrder(const QStringList& names);

// Saves the company in place of the saved one it is known as
// (companyToSaveOver), or as a new one; all or nothing. A company whose
// name changed takes what the store keeps under its old name along
// (carryCompanyOver). A stored list that cannot be read is left as it is.
void saveCompany(const CompanyTexts& company);

// What two company names that name the same company have alike, as
// sameCompanyName compares them: the name without the blanks around it, each
// letter in one case.
QString companyNameKey(const QString& name);

// A name as the program compares names whatever their accents and case
// ("Joao" for "João", "condominio" for "Condomínio"): each letter without the
// accents it carries, in one case; its blanks as they are.
QString accentFoldedName(const QString& name);

// What a company is known by: its taxpayer number (NIPC) when it holds a
// valid one, else its name as companyNameKey has it (a condominium or an
// association without a number); empty for neither. Its books, records,
// log, minutes, spoiled sheets, reservations and members hang on it, so a
// corrected spelling of a numbered company's name keeps them.
QString companyIdentity(const CompanyTexts& company);

// Whether two companies are told apart by their taxpayer numbers: each has
// one and they differ. Two such are never one company, whatever their names.
bool otherTaxpayers(const CompanyTexts& a, const CompanyTexts& b);

// Where a company brought in from outside goes among those listed: in place
// of the one of the same taxpayer number, or else of the same name; -1 for
// a new one.
int matchingCompany(const QList<CompanyTexts>& listed, const CompanyTexts& company);

// matchingCompany for many companies against one list, each found by its
// taxpayer number and name at once rather than by going through the list.
// The list is told of each entry that changes or is added, so that the
// matches follow it.
class CompanyMatcher {
  public:
    explicit CompanyMatcher(const QList<CompanyTexts>& listed);

    // As matchingCompany(list as it stands, company).
    int find(const CompanyTexts& company) const;
    // The entry at index now holds company (index may be the list's size:
    // the company is added at its end).
    void set(int index, const CompanyTexts& company);

  private:
    using Places = QHash<QString, QList<int>>;  // each key's entries, in list order
    static void place(Places& places, const QString& key, int index);
    static void unplace(Places& places, const QString& key, int index);

    Places byNumber_;
    Places byName_;
    QList<QString> numberKeys_;  // each entry's keys as placed
    QList<QString> nameKeys_;
};

// Saves each company in place of the saved one it matches, or as a new one,
// all in one update: all or nothing. A company the same as the one it
// matches is not written. Before it changes anything it keeps a copy of the
// store (takeSafetyCopy). Returns how many saved companies it changed or
// added.
int importCompanies(const QList<CompanyTexts>& companies);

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

// How a numbered run ended, or a correction of the record, as the log keeps
// it.
enum class RunEnding { Whole = 0, Cancelled = 1, Failed = 2, Closed = 3, Corrected = 4 };

// One entry of the log: a numbered run of the company's book (pages first
// to last, sent of them taken by the print system) and the last page
// recorded after it; for a correction, first and last are the record before
// and after.
struct PrintedRun {
    QString company;
    QString book;
    QDateTime when;
    int first = 0;
    int last = 0;
    int sent = 0;
    RunEnding ending = RunEnding::Whole;
    QString failure;
    int recorded = 0;
    bool confirmed = false;
    // In an office database: the desk that printed it, and the reservation
    // of its sheets that recording it clears (on a desk's own store too, as
    // Reservations.h keeps it). The desk's own log keeps neither.
    QString desk = {};
    QString reservation = {};
    // Of the sent sheets, those a stopped printer still held in its queue
    // once the run was followed.
    int held = 0;
};

// Logs the run and raises the book's record to its recorded page, when that
// is past the record (a run never lowers it, and one that recorded none of
// its pages leaves it); all or nothing. Returns the record as it stands.
// With waitIfBusy unset, a store that another program holds is reported at
// once instead of waited for.
std::optional<int> recordRun(const PrintedRun& run, bool waitIfBusy = true);

// Sets the book's record to page, lower or higher, and logs the correction;
// all or nothing.
void correctLastPage(const QString& company, const QString& book, int page);

class Registry;
// Within an update of registry, so that they go with what else it writes:
// the record of the company's book, and a correction of it as
// correctLastPage makes.
std::optional<int> readLastPage(Registry& registry, const QString& company, const QString& book);
void correctLastPage(Registry& registry, const QString& company, const QString& book, int page);

// Within an update of registry, the entry of that kind noted in the log's
// chain after its last entry, run or other (settings/HistoryChain.h).
void noteEvent(Registry& registry, const char* kind, const QString& company, const QString& book,
               const QStringList& fields);

// The log of the company's book, oldest first.
QList<PrintedRun> readRuns(const QString& company, const QString& book);

}  // namespace settings
