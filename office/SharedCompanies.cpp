#include <QSet>

#include "office/Connection.h"
#include "office/Session.h"
#include "office/SharedData.h"

namespace office {

using settings::CompanyField;
using settings::CompanyTexts;

namespace {

const QString& field(const CompanyTexts& company, CompanyField which) {
    return company[static_cast<std::size_t>(which)];
}

CompanyTexts companyAt(const Result& rows, int row, int column = 0) {
    CompanyTexts company;
    for (CompanyField which : settings::kCompanyFields) {
        company[static_cast<std::size_t>(which)] = rows.text(row, column + static_cast<int>(which));
    }
    return company;
}

constexpr char kSelectCompanies[] =
    "SELECT empresa, sede, cont, matr, id FROM ortavel.empresas ORDER BY id";

constexpr char kUpsertCompany[] =
    "INSERT INTO ortavel.empresas (empresa, sede, cont, matr, chave) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (chave) DO UPDATE SET empresa = $1, sede = $2, cont = $3, matr = $4";

constexpr char kUpdateCompany[] =
    "UPDATE ortavel.empresas SET empresa = $1, sede = $2, cont = $3, matr = $4, chave = $5 "
    "WHERE id = $6";

void upsert(Connection& db, const CompanyTexts& company) {
    const QString& name = field(company, CompanyField::Empresa);
    db.exec(kUpsertCompany,
            {field(company, CompanyField::Empresa), field(company, CompanyField::Sede),
             field(company, CompanyField::Cont), field(company, CompanyField::Matr), keyOf(name)});
}

}  // namespace

void readCompanies(const std::function<void(const CompanyTexts&)>& add) {
    if (!enabled()) {
        settings::readCompanies(add);
        return;
    }
    const Result rows = connection().exec(kSelectCompanies);
    for (int row = 0; row < rows.rows(); ++row) {
        add(companyAt(rows, row));
    }
}

// What the companies window lists, each company's other fields read when
// it is chosen.
void readCompanyListing(settings::CompanyListing& listing) {
    if (!enabled()) {
        settings::readCompanyListing(listing);
        return;
    }
    listing = {};
    const Result rows =
        connection().exec("SELECT empresa, cont, id FROM ortavel.empresas ORDER BY id");
    listing.companies.reserve(rows.rows());
    for (int row = 0; row < rows.rows(); ++row) {
        listing.companies << settings::ListedCompany{rows.text(row, 0), rows.text(row, 1),
                                                     rows.integer64(row, 2)};
    }
}

std::optional<CompanyTexts> readListedCompany(const settings::ListedCompany& listed) {
    if (!enabled()) {
        return settings::readListedCompany(listed);
    }
    const Result rows = connection().exec(
        "SELECT empresa, sede, cont, matr FROM ortavel.empresas WHERE id = $1", {listed.place});
    if (rows.rows() == 0 || rows.text(0, 0) != listed.name) {
        return std::nullopt;
    }
    return companyAt(rows, 0);
}

void saveCompany(const CompanyTexts& company) {
    if (!enabled()) {
        settings::saveCompany(company);
        return;
    }
    upsert(connection(), company);
}

// The list is read and written in one transaction, the table locked
// against another desk's import meanwhile; a company is matched as the
// desk's own import matches it.
int importCompanies(const QList<CompanyTexts>& companies) {
    if (!enabled()) {
        return settings::importCompanies(companies);
    }
    Connection& db = connection();
    Transaction import(db);
    db.exec("LOCK TABLE ortavel.empresas IN SHARE ROW EXCLUSIVE MODE");
    const Result rows = db.exec(kSelectCompanies);
    QList<CompanyTexts> listed;
    QList<qint64> ids;
    for (int row = 0; row < rows.rows(); ++row) {
        listed << companyAt(rows, row);
        ids << rows.integer64(row, 4);
    }
    QSet<int> changed;
    settings::CompanyMatcher matcher(listed);
    for (const CompanyTexts& company : companies) {
        const int index = matcher.find(company);
        if (index >= 0 && listed[index] == company) {
            continue;
        }
        const QString key = keyOf(field(company, CompanyField::Empresa));
        if (index < 0) {
            const Result made = db.exec(
                "INSERT INTO ortavel.empresas (empresa, sede, cont, matr, chave) "
                "VALUES ($1, $2, $3, $4, $5) RETURNING id",
                {field(company, CompanyField::Empresa), field(company, CompanyField::Sede),
                 field(company, CompanyField::Cont), field(company, CompanyField::Matr), key});
            matcher.set(static_cast<int>(listed.size()), company);
            listed << company;
            ids << made.integer64(0, 0);
            changed.insert(static_cast<int>(listed.size()) - 1);
            continue;
        }
        db.exec(kUpdateCompany,
                {field(company, CompanyField::Empresa), field(company, CompanyField::Sede),
                 field(company, CompanyField::Cont), field(company, CompanyField::Matr), key,
                 ids[index]});
        listed[index] = company;
        matcher.set(index, company);
        changed.insert(index);
    }
    import.commit();
    return static_cast<int>(changed.size());
}

void deleteCompany(const QString& name) {
    if (!enabled()) {
        settings::deleteCompany(name);
        return;
    }
    connection().exec("DELETE FROM ortavel.empresas WHERE chave = $1", {keyOf(name)});
}

}  // namespace office
