/*
 * Keeps the office's list of companies, each an array of texts indexed by CompanyField. Saving and
 * importing follow one path: lock the list, read it whole, let the settings rules match companies
 * by their place in it, write by row id, then call fundir_empresa with the old and new keys, all
 * before a single commit. The place in the list read and the row id must stay in step throughout,
 * as the rules know only places and the updates only ids.
 */
#include <QSet>

#include <algorithm>
#include <utility>

#include "office/Connection.h"
#include "office/OfficeRegister.h"
#include "office/Session.h"
#include "settings/RegisterRules.h"

namespace office {

using settings::CompanyField;
using settings::CompanyTexts;

namespace {

// The reference points into company and must not outlive it.
const QString& field(const CompanyTexts& company, CompanyField which) {
    return company[static_cast<std::size_t>(which)];
}

// A field's enum value is also its offset from column, so a select read here must name its texts
// in the order of CompanyField. With column 0, the field of value 2 comes from the third column.
CompanyTexts companyAt(const Result& rows, int row, int column = 0) {
    CompanyTexts company;
    for (CompanyField which : settings::kCompanyFields) {
        company[static_cast<std::size_t>(which)] = rows.text(row, column + static_cast<int>(which));
    }
    return company;
}

// The id follows the four texts, at index 4, where saveCompany and importCompanies read it.
constexpr char kSelectCompanies[] =
    "SELECT empresa, sede, cont, matr, id FROM ortavel.empresas ORDER BY id";

constexpr char kUpsertCompany[] = "SELECT ortavel.guardar_empresa($1, $2, $3, $4, $5)";

// Takes the same five values as kUpsertCompany and then the row's id, so a company keeps its row
// even when its name and key change.
constexpr char kUpdateCompany[] = "SELECT ortavel.mudar_empresa($1, $2, $3, $4, $5, $6)";

void upsert(Connection& db, const CompanyTexts& company) {
    const QString& name = field(company, CompanyField::Empresa);
    db.exec(kUpsertCompany,
            {field(company, CompanyField::Empresa), field(company, CompanyField::Sede),
             field(company, CompanyField::Cont), field(company, CompanyField::Matr), keyOf(name)});
}

}  // namespace

void OfficeRegister::readCompanies(const std::function<void(const CompanyTexts&)>& add) {
    const Result rows = connection().exec(kSelectCompanies);
    for (int row = 0; row < rows.rows(); ++row) {
        add(companyAt(rows, row));
    }
}

// What the companies window lists, each company's other fields read when
// it is chosen.
void OfficeRegister::readCompanyListing(settings::CompanyListing& listing) {
    // Emptying the listing first also resets whatever is not filled below, so a listing used
    // before keeps nothing of its old contents.
    listing = {};
    const Result rows =
        connection().exec("SELECT empresa, cont, id FROM ortavel.empresas ORDER BY id");
    listing.companies.reserve(rows.rows());
    for (int row = 0; row < rows.rows(); ++row) {
        listing.companies << settings::ListedCompany{rows.text(row, 0), rows.text(row, 1),
                                                     rows.integer64(row, 2)};
    }
}

std::optional<CompanyTexts> OfficeRegister::readListedCompany(
    const settings::ListedCompany& listed) {
    const Result rows = connection().exec(
        "SELECT empresa, sede, cont, matr FROM ortavel.empresas WHERE id = $1", {listed.place});
    // The id alone is not enough: the row may have been deleted or renamed since it was listed.
    // Either case gives no value, so the fields of one name are not shown under another.
    if (rows.rows() == 0 || rows.text(0, 0) != listed.name) {
        return std::nullopt;
    }
    return companyAt(rows, 0);
}

// In one transaction, the list locked against another desk's save or
// import: a company saved under a corrected name takes its rows along
// (ortavel.fundir_empresa).
void OfficeRegister::saveCompany(const CompanyTexts& company) {
    Connection& db = connection();
    Transaction save(db);
    db.exec("SELECT ortavel.bloquear_empresas()");
    const Result rows = db.exec(kSelectCompanies);
    QList<CompanyTexts> listed;
    for (int row = 0; row < rows.rows(); ++row) {
        listed << companyAt(rows, row);
    }
    // listed is filled in the order of rows, so found serves both: listed[found] has the old name
    // and rows the id at the same place. A negative value means there is no company to save over,
    // and a new one is stored.
    const int found = settings::companyToSaveOver(listed, company);
    if (found < 0) {
        upsert(db, company);
        save.commit();
        return;
    }
    const QString& name = field(company, CompanyField::Empresa);
    db.exec(kUpdateCompany,
            {name, field(company, CompanyField::Sede), field(company, CompanyField::Cont),
             field(company, CompanyField::Matr), keyOf(name), rows.integer64(found, 4)});
    // The old key comes from listed, which was read before the update; the row itself already has
    // the new name. The call is also made when the name is unchanged, and the two keys are then
    // equal.
    db.exec("SELECT ortavel.fundir_empresa($1, $2, $3)",
            {keyOf(field(listed[found], CompanyField::Empresa)), keyOf(name), name});
    save.commit();
}

QList<settings::MergedSpellings> OfficeRegister::takeMergedSpellings() {
    Connection& db = connection();
    Transaction take(db);
    const Result rows = db.exec("SELECT id, mantida, fundida FROM ortavel.avisar_fusoes()");
    // The select states no order, so the rows are sorted here by id, each with its row number to
    // reach its texts afterwards.
    QList<std::pair<qint64, int>> order;
    for (int row = 0; row < rows.rows(); ++row) {
        order << std::pair{rows.integer64(row, 0), row};
    }
    std::sort(order.begin(), order.end());
    QList<settings::MergedSpellings> merges;
    // Rows with the same kept spelling become one entry, in order of first appearance: A from B, C
    // from D and A from E give A with B and E, then C with D.
    for (const auto& [id, row] : order) {
        const QString kept = rows.text(row, 1);
        auto same =
            std::find_if(merges.begin(), merges.end(),
                         [&](const settings::MergedSpellings& m) { return m.kept == kept; });
        if (same == merges.end()) {
            merges << settings::MergedSpellings{kept, {}};
            // Appending can move the list's storage and leave the iterator from the search
            // invalid, so it is taken anew.
            same = merges.end() - 1;
        }
        same->merged << rows.text(row, 2);
    }
    take.commit();
    return merges;
}

// The list is read and written in one transaction, the table locked
// against another desk's import meanwhile; a company is matched as the
// desk's own import matches it.
int OfficeRegister::importCompanies(const QList<CompanyTexts>& companies) {
    Connection& db = connection();
    Transaction import(db);
    db.exec("SELECT ortavel.bloquear_empresas()");
    const Result rows = db.exec(kSelectCompanies);
    QList<CompanyTexts> listed;
    QList<qint64> ids;
    for (int row = 0; row < rows.rows(); ++row) {
        listed << companyAt(rows, row);
        ids << rows.integer64(row, 4);
    }
    // importPlaces changes listed itself, and the old names are needed further down to tell which
    // companies were renamed.
    const QList<CompanyTexts> before = listed;
    const QList<int> changed = settings::importPlaces(listed, companies);
    for (int index : changed) {
        const CompanyTexts& company = listed[index];
        const QString key = keyOf(field(company, CompanyField::Empresa));
        // A place beyond ids is a company the import appended. Its new id is added at once, so a
        // second mention of the place updates that row instead of inserting another: with 3
        // companies listed, the first 3 inserts and the next 3 updates. This needs new places to
        // appear first in ascending order.
        if (index >= ids.size()) {
            const Result made = db.exec(
                "SELECT ortavel.nova_empresa($1, $2, $3, $4, $5)",
                {field(company, CompanyField::Empresa), field(company, CompanyField::Sede),
                 field(company, CompanyField::Cont), field(company, CompanyField::Matr), key});
            ids << made.integer64(0, 0);
            continue;
        }
        db.exec(kUpdateCompany,
                {field(company, CompanyField::Empresa), field(company, CompanyField::Sede),
                 field(company, CompanyField::Cont), field(company, CompanyField::Matr), key,
                 ids[index]});
    }
    // Runs after the rows are written, once for each pair of old and new name.
    for (const auto& [was, is] : settings::renamedByImport(before, listed)) {
        db.exec("SELECT ortavel.fundir_empresa($1, $2, $3)", {keyOf(was), keyOf(is), is});
    }
    import.commit();
    // A company changed twice stands twice in changed but counts once: places 2, 5 and 2 give 2.
    return static_cast<int>(QSet<int>(changed.begin(), changed.end()).size());
}

// The company is found by key, so another spelling with the same key deletes it too. A single
// statement is atomic without a transaction of its own.
void OfficeRegister::deleteCompany(const QString& name) {
    connection().exec("SELECT ortavel.apagar_empresa($1)", {keyOf(name)});
}

}  // namespace office
