/*
 * Turns rows read from outside into a plan of what to add, replace or leave, without storing
 * anything itself. planImport goes over the rows once and keeps three things in step by index: the
 * working list, the matcher over it and the place of the row that brought each entry.
 * readSaftFiles makes rows of the same kind from SAF-T files, and toStore picks out of a plan what
 * has to be written.
 */
#include "settings/CompanyImport.h"

#include <QFileInfo>

#include "settings/Companies.h"
#include "settings/SaftHeader.h"
#include "settings/SettingsTexts.h"

namespace settings {

QList<CompanyTexts> ImportPlan::toStore() const {
    QList<CompanyTexts> companies;
    for (const PlannedRow& row : rows) {
        if (row.action != ImportAction::Same) {
            companies << row.company;
        }
    }
    return companies;
}

// The rows already planned stand in the list as they will be saved, so that
// a later row of the same company is caught.
namespace {

// A field the file leaves empty (a column it lacks, a SAF-T file without an
// address) keeps what the saved company holds: an import never blanks one.
CompanyTexts keepingSavedFields(CompanyTexts imported, const CompanyTexts& saved) {
    for (std::size_t field = 0; field < imported.size(); ++field) {
        // A field of nothing but spaces counts as empty too.
        if (imported[field].trimmed().isEmpty()) {
            imported[field] = saved[field];
        }
    }
    return imported;
}

}  // namespace

ImportPlan planImport(const ImportedRows& imported, const QList<CompanyTexts>& listed) {
    // This callback never answers false, the one thing that leaves the result without a plan, so
    // the dereference holds.
    return *planImport(imported, listed, [](int, int) { return true; });
}

std::optional<ImportPlan> planImport(const ImportedRows& imported,
                                     const QList<CompanyTexts>& listed, const PlanGoing& going) {
    const int rows = static_cast<int>(imported.rows.size());
    int plannedRows = 0;
    ImportPlan plan;
    plan.bad = imported.bad;
    plan.notes = imported.notes;
    QList<CompanyTexts> entries = listed;
    QList<QString> broughtBy(listed.size());  // the row that brings each entry
    CompanyMatcher matcher(entries);
    for (const ImportedRow& row : imported.rows) {
        // Asked before rows 0, 1000, 2000 and so on; the counter is already raised when going is
        // called, hence the minus one.
        if (plannedRows++ % kPlanStep == 0 && !going(plannedRows - 1, rows)) {
            return std::nullopt;
        }
        PlannedRow planned{row.place,
                           row.company,
                           ImportAction::Add,
                           {},
                           checkNipc(row.company[static_cast<std::size_t>(CompanyField::Cont)])};
        const int index = matcher.find(row.company);
        if (index >= 0 && !broughtBy[index].isEmpty()) {
            plan.bad << BadRow{row.place,
                               QString::fromUtf8(texts::kRowRepeats).arg(broughtBy[index])};
            continue;
        }
        if (index >= 0) {
            // The gaps are filled before the comparison, so a row that merely leaves fields blank
            // comes out as Same, not Replace.
            planned.company = keepingSavedFields(row.company, entries[index]);
            planned.replaced = entries[index];
            planned.action =
                entries[index] == planned.company ? ImportAction::Same : ImportAction::Replace;
            entries[index] = planned.company;
            matcher.set(index, planned.company);
            broughtBy[index] = row.place;
        } else {
            // The size before the append is the index the new entry is about to take, so this has
            // to come before the entry is added.
            matcher.set(static_cast<int>(entries.size()), row.company);
            entries << row.company;
            broughtBy << row.place;
        }
        plan.rows << planned;
    }
    // An empty import still gets this last call, and a false here discards the finished plan.
    if (!going(rows, rows)) {
        return std::nullopt;
    }
    return plan;
}

ImportPlan planImport(const ImportedRows& imported) {
    QList<CompanyTexts> listed;
    readCompanies([&](const CompanyTexts& company) { listed << company; });
    return planImport(imported, listed);
}

ImportedRows readSaftFiles(const QStringList& paths) {
    ImportedRows out;
    for (const QString& path : paths) {
        const QString place = QFileInfo(path).fileName();
        const SaftCompany read = readSaftFile(path);
        if (read.company) {
            out.rows << ImportedRow{place, *read.company};
            if (!read.note.isEmpty()) {
                out.notes << BadRow{place, read.note};
            }
        } else {
            out.bad << BadRow{place, read.failure};
        }
    }
    return out;
}

}  // namespace settings
