#include <QSet>

#include "office/Connection.h"
#include "office/OfficeRegister.h"
#include "office/Session.h"
#include "settings/RegisterRules.h"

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

constexpr char kUpsertCompany[] = "SELECT ortavel.guardar_empresa($1, $2, $3, $4, $5)";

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

void OfficeRegister::saveCompany(const CompanyTexts& company) {
    upsert(connection(), company);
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
    const QList<int> changed = settings::importPlaces(listed, companies);
    for (int index : changed) {
        const CompanyTexts& company = listed[index];
        const QString key = keyOf(field(company, CompanyField::Empresa));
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
    import.commit();
    return static_cast<int>(QSet<int>(changed.begin(), changed.end()).size());
}

void OfficeRegister::deleteCompany(const QString& name) {
    connection().exec("SELECT ortavel.apagar_empresa($1)", {keyOf(name)});
}

}  // namespace office
