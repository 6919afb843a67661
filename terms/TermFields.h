#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "settings/SavedSettings.h"

// The fields a term text may hold, written between guillemets («EMPRESA»),
// and the values that fill them in.
namespace terms {

// Every field name, as written between the guillemets.
const QStringList& fieldNames();

// Field name -> value.
using FieldValues = QHash<QString, QString>;

// Whether the text holds a field to fill in: one of fieldNames() between
// guillemets.
bool holdsFields(const QString& text);

// What "Preencher campos" tells of a text that holds none (%1: the fields,
// each between its guillemets).
inline constexpr char kNothingToFill[] =
    "O texto não tem campos por preencher. Um campo escreve-se entre « e », com o seu nome em "
    "maiúsculas: %1.";
// The fields as that message lists them, each between its guillemets.
QString fieldList();

// The text with each field that has a value replaced by it, in one pass, so
// a value is never read again for fields. A field without a value, or with
// an empty one, stays written as it was: the window then shows what is
// still to fill in, and it prints so rather than as a gap. Text that only
// looks like a field («OUTRO», a lone «) is left alone.
QString fillFields(const QString& text, const FieldValues& values);

// Numbers and dates written out in European Portuguese, by ICU's spell-out
// rules and date formats for pt_PT.
QString spellOutSheets(int count);     // feminine, as "folhas": "duas", "cento e uma"
QString spellOutCardinal(int number);  // masculine: "dois", "vinte e um"
QString spellOutYear(int year);        // "dois mil e vinte e seis"
// "14/12/2026": the medium date of pt_PT, day and month of two digits and
// the whole year.
QString numericDate(const QDate& date);
// "catorze de dezembro de dois mil e vinte e seis".
QString spelledOutDate(const QDate& date);

// The values of every field for a company, a book, its number of sheets and
// a date.
FieldValues fieldValues(const settings::CompanyTexts& company, const QString& book, int sheets,
                        const QDate& date);

}  // namespace terms
