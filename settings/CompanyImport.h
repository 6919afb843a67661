#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "settings/CompaniesCsv.h"
#include "settings/Nipc.h"
#include "settings/SavedSettings.h"

// What an import of companies will do, shown to the user before anything is
// stored.
namespace settings {

enum class ImportAction {
    Add,      // a company not saved yet
    Replace,  // in place of the saved one of the same taxpayer number, or name
    Same,     // the saved one already holds exactly this
};

struct PlannedRow {
    QString place;
    CompanyTexts company;
    ImportAction action = ImportAction::Add;
    CompanyTexts replaced;  // the saved company, for Replace and Same
    NipcCheck check = NipcCheck::Empty;
};

struct ImportPlan {
    QList<PlannedRow> rows;
    QList<BadRow> bad;
    QList<BadRow> notes;  // as the rows read gave them

    // The companies to store, in order: those added or replaced.
    QList<CompanyTexts> toStore() const;
};

// Each row against the companies listed (as readCompanies gives them): added,
// replacing one (matched by taxpayer number, then by name) or the same as
// one. A row that matches a company an earlier row already brings is a bad
// row.
ImportPlan planImport(const ImportedRows& imported, const QList<CompanyTexts>& listed);

// The same, telling going how many rows of all are planned, now and then
// (each kPlanStep rows and at the end); when going answers false the plan
// stops there and none is given.
inline constexpr int kPlanStep = 1000;
using PlanGoing = std::function<bool(int planned, int rows)>;
std::optional<ImportPlan> planImport(const ImportedRows& imported,
                                     const QList<CompanyTexts>& listed, const PlanGoing& going);

// The same against the saved companies.
ImportPlan planImport(const ImportedRows& imported);

// The Header of each SAF-T (PT) file, by the file's name; a file that gives
// no company is a bad row, and one read with something to look at a note.
ImportedRows readSaftFiles(const QStringList& paths);

}  // namespace settings
