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
// without its byte-order mark, or else Windows-1252, each line by itself (a
// line read as Windows-1252 is said so in its place); fields separated by ";"
// or ",", whichever the first line has more of outside quotes; a field in
// double quotes may hold either, "" for a quote, and one line break (it may
// go on to the next line, no further, and then its closing quote ends it);
// a quoted field that begins with an apostrophe before a sign that starts a
// formula is read without the apostrophe. A first row naming the columns
// places them (in any order; a column of another name is left out); without
// one they are taken in the order above. Blank rows are passed over; a row
// without a name, with more fields than there are columns or with a field
// longer than kCompanyFieldLimit is a bad row, and so is the first line of a
// row whose quote does not close where it may: the lines after it are read
// on their own.
ImportedRows readCompaniesCsv(const QByteArray& bytes);

// The companies as a CSV file that a spreadsheet opens as it is: UTF-8 with
// its byte-order mark, ";" between fields, a row naming the columns first,
// lines ended by CR LF, a field quoted when it holds ";", a quote or a line
// break. A field that begins with "=", "+", "-", "@", a tab or a carriage
// return, which a spreadsheet would take for a formula, is quoted behind an
// apostrophe, so that it opens as text.
QByteArray writeCompaniesCsv(const QList<CompanyTexts>& companies);

}  // namespace settings
