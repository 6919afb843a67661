#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "settings/SavedSettings.h"

// The companies list as a spreadsheet's CSV file: one company a row, its four
// fields in the columns "Empresa", "Sede", "Nº Cont." and "Matrícula".
namespace settings {

// A row brought in from outside, by the line it starts on (or, for a file of
// its own such as a SAF-T file, by its name).
struct ImportedRow {
    QString place;
    CompanyTexts company;
};
struct BadRow {
    QString place;
    QString reason;
};
struct ImportedRows {
    QList<ImportedRow> rows;
    QList<BadRow> bad;
    QList<BadRow> notes;  // about rows that are read, for the user to look at
};

// The rows of a CSV file as spreadsheets in Portugal write it: UTF-8 with or
// without its byte-order mark, or else Windows-1252; fields separated by ";"
// or ",", whichever the first line has more of outside quotes; a field in
// double quotes may hold either, a line break, and "" for a quote. A first
// row naming the columns places them (in any order; a column of another
// name is left out); without one they are taken in the order above. Blank
// rows are passed over; a row without a name, with more fields than there
// are columns or with a quote left open is a bad row.
ImportedRows readCompaniesCsv(const QByteArray& bytes);

// The companies as a CSV file that a spreadsheet opens as it is: UTF-8 with
// its byte-order mark, ";" between fields, a row naming the columns first,
// lines ended by CR LF, a field quoted when it holds ";", a quote or a line
// break.
QByteArray writeCompaniesCsv(const QList<CompanyTexts>& companies);

}  // namespace settings
