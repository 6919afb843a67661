#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "settings/SavedSettings.h"
#include "terms/Entities.h"

// The fields a term text may hold, written between guillemets («EMPRESA»),
// and the values that fill them in.
namespace terms {

// Every field name, as written between the guillemets.
const QStringList& fieldNames();
// The field as a text writes it: «LOCAL».
QString fieldAsWritten(const QString& name);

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

// The fields still written in the text, each once, in the order they first
// appear: what has no value yet. Text that only looks like a field is not
// one of them.
QStringList unfilledFields(const QString& text);

// Numbers and dates written out in European Portuguese, by ICU's spell-out
// rules and date formats for pt_PT.
QString spellOutSheets(int count);     // feminine, as "folhas": "duas", "cento e uma"
QString spellOutCardinal(int number);  // masculine: "dois", "vinte e um"
QString spellOutYear(int year);        // "dois mil e vinte e seis"
// A count of sheets in figures and in words, and the word "folha" agreeing
// with it: "1 (uma) folha", "120 (cento e vinte) folhas".
QString sheetsInWords(int count);
// "14/12/2026": the medium date of pt_PT, day and month of two digits and
// the whole year.
QString numericDate(const QDate& date);
// "catorze de dezembro de dois mil e vinte e seis".
QString spelledOutDate(const QDate& date);

// The town a seat's address ends with, as written before a term's date:
// "Faro" of "Rua do Sol, 12, 8000-123 Faro"; empty when the address ends
// with a number.
QString townOfSeat(const QString& seat);

// What a term is filled from: the company, the book, its number of sheets,
// the date and the place it is signed in, and what the model is chosen for:
// the kind of entity, the body whose minutes the book holds and who signs.
// A model's part not chosen leaves its fields to fill in.
struct TermFacts {
    settings::CompanyTexts company;
    QString book;
    int sheets = 1;
    QDate date;
    QString place;
    const Entity* entity = nullptr;
    const Body* body = nullptr;
    const Signer* signer = nullptr;
};

// The values of every field for those facts.
FieldValues fieldValues(const TermFacts& facts);

}  // namespace terms
