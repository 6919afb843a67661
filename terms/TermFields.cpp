/*
 * Turns the facts of a term into a table of field values, puts those values into a text, and tells
 * which fields are still written in it. fieldValues builds the table, with ICU spelling out
 * numbers and dates; fillFields then replaces fields from it and unfilledFields scans what is
 * left. An empty value counts as no value throughout, so a failed date or a missing fact leaves
 * its field standing. The ICU objects and lists kept between calls are built on first use and not
 * changed afterwards.
 */
#include "terms/TermFields.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <memory>

#include "settings/Windows1252.h"
#include "terms/TermsTexts.h"

namespace terms {
namespace {

constexpr QChar kOpen(0x00AB);   // «
constexpr QChar kClose(0x00BB);  // »

const icu::Locale& portuguese() {
    static const icu::Locale locale("pt", "PT");
    return locale;
}

// Both sides hold UTF-16, so the buffer is read as it is and copied into the QString. The length
// is passed because ICU does not promise a terminating null.
QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// One formatter for the program's life; none when ICU has no rules for the
// language, and the number is then written in digits.
const icu::RuleBasedNumberFormat* spellOutFormat() {
    static const std::unique_ptr<icu::RuleBasedNumberFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made =
            std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, portuguese(), status);
        // A failure is kept as well: the static is set once, so a null here means digits for the
        // rest of the run, with no second try.
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    return format.get();
}

// Digits are the answer both when there is no formatter and when ICU refuses the rule set, so a
// misspelt rule set name shows up as "12" instead of "doze", not as an error.
QString spellOut(int number, const char16_t* ruleSet) {
    const icu::RuleBasedNumberFormat* format = spellOutFormat();
    icu::UnicodeString out;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    if (format != nullptr) {
        format->format(static_cast<int32_t>(number), icu::UnicodeString(ruleSet), out, position,
                       status);
    }
    return format == nullptr || U_FAILURE(status) ? QString::number(number) : fromIcu(out);
}

// The date at noon UTC, formatted in UTC: the day is the date's whatever the
// machine's time zone.
QString formatDate(const QDate& date, const icu::UnicodeString& pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(pattern, portuguese(), status);
    if (U_FAILURE(status)) {
        return {};
    }
    // The format takes ownership of the zone, so it must not be deleted here.
    format.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
    const QDateTime noon(date, QTime(12, 0), QTimeZone::utc());
    icu::UnicodeString out;
    format.format(static_cast<UDate>(noon.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

icu::UnicodeString mediumDatePattern() {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, portuguese()));
    // Stays as the answer when ICU gives no format or one that has no pattern to read; otherwise
    // toPattern overwrites it.
    icu::UnicodeString pattern(u"dd/MM/y");
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
        simple->toPattern(pattern);
    }
    return pattern;
}

}  // namespace

const QStringList& fieldNames() {
    // The spelling must match the keys fieldValues inserts: a name found only here could never be
    // filled, and one found only there would be filled but not reported by unfilledFields. The
    // order is the one fieldList shows.
    static const QStringList names = {
        QStringLiteral("EMPRESA"),        QStringLiteral("SEDE"),
        QStringLiteral("NIPC"),           QStringLiteral("MATRICULA"),
        QStringLiteral("IDENTIFICACAO"),  QStringLiteral("LIVRO"),
        QStringLiteral("ORGAO"),          QStringLiteral("FOLHAS"),
        QStringLiteral("FOLHAS_EXTENSO"), QStringLiteral("TOTAL_FOLHAS"),
        QStringLiteral("RUBRICA"),        QStringLiteral("ASSINATURA"),
        QStringLiteral("LOCAL"),          QStringLiteral("DATA"),
        QStringLiteral("DATA_EXTENSO")};
    return names;
}

QString fieldAsWritten(const QString& name) {
    return kOpen + name + kClose;
}

bool holdsFields(const QString& text) {
    return std::any_of(fieldNames().begin(), fieldNames().end(),
                       [&](const QString& name) { return text.contains(fieldAsWritten(name)); });
}

QString fieldList() {
    QStringList fields;
    for (const QString& name : fieldNames()) {
        fields << fieldAsWritten(name);
    }
    return fields.join(QStringLiteral(", "));
}

QString fillFields(const QString& text, const FieldValues& values) {
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(kOpen, from);
        if (open < 0) {
            break;
        }
        const qsizetype close = text.indexOf(kClose, open + 1);
        if (close < 0) {
            break;
        }
        const QString name = text.mid(open + 1, close - open - 1);
        const QString value = values.value(name);
        // A « inside the name means an earlier one was never closed. In "« «LIVRO»" the first try
        // reads " «LIVRO"; only the first « is copied, and the next turn starts at the space and
        // finds LIVRO.
        if (value.isEmpty() || name.contains(kOpen)) {
            // Not a field with a value: keep the «, and look again after it.
            out += text.mid(from, open + 1 - from);
            from = open + 1;
            continue;
        }
        out += text.mid(from, open - from);
        out += value;
        from = close + 1;
    }
    // Whatever follows the last replaced field, including a « that is never closed, is copied
    // unchanged.
    out += text.mid(from);
    return out;
}

QStringList unfilledFields(const QString& text) {
    QStringList found;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(kOpen, from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(kClose, open + 1);
        if (close < 0) {
            return found;
        }
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.contains(kOpen) && fieldNames().contains(name) && !found.contains(name)) {
            found << name;
        }
        // Moves past the « alone, not past the », so that a field opened inside an unclosed « is
        // still found.
        from = open + 1;
    }
}

QString spellOutSheets(int count) {
    return spellOut(count, u"%spellout-cardinal-feminine");
}

QString spellOutCardinal(int number) {
    return spellOut(number, u"%spellout-cardinal-masculine");
}

QString spellOutYear(int year) {
    return spellOut(year, u"%spellout-numbering-year");
}

QString sheetsInWords(int count) {
    return settings::agreeing(count, texts::kSheetsInWords,
                              {QString::number(count), spellOutSheets(count)});
}

QString numericDate(const QDate& date) {
    // An empty text makes fillFields leave the date's field as written.
    if (!date.isValid()) {
        return {};
    }
    return formatDate(date, mediumDatePattern());
}

// The month's name as pt_PT writes it (lower case), between the day and the
// year written out.
QString spelledOutDate(const QDate& date) {
    if (!date.isValid()) {
        return {};
    }
    // The day is a cardinal, so the first of a month reads "um de".
    return spellOutCardinal(date.day()) + QStringLiteral(" de ") +
           formatDate(date, icu::UnicodeString(u"MMMM")) + QStringLiteral(" de ") +
           spellOutYear(date.year());
}

QString townOfSeat(const QString& seat) {
    // The last part after a comma; in it, what follows the last word that
    // holds a digit (a door's number, a postal code), dashes before it left
    // out.
    static const QRegularExpression digit(QStringLiteral("\\d"));
    // An address without a comma is taken whole.
    const QString last = seat.section(QLatin1Char(','), -1).trimmed();
    const QStringList words = last.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype from = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words[i].contains(digit)) {
            // The last word with a digit wins. "Rua do Sol 12 - Faro" splits into six words, "12"
            // is the fourth, so from is 4 and "- Faro" is left for the marks to be stripped. With
            // no digit at all, from stays 0 and the whole part is returned.
            from = i + 1;
        }
    }
    // Matches up to the first letter of any alphabet, so the accented start of "Évora" is kept.
    static const QRegularExpression leadingMarks(QStringLiteral("^[^\\p{L}]+"));
    return words.mid(from).join(QLatin1Char(' ')).remove(leadingMarks);
}

FieldValues fieldValues(const TermFacts& facts) {
    using settings::CompanyField;
    const auto field = [&](CompanyField f) { return facts.company[static_cast<std::size_t>(f)]; };
    FieldValues values = {
        {QStringLiteral("EMPRESA"), field(CompanyField::Empresa)},
        {QStringLiteral("SEDE"), field(CompanyField::Sede)},
        {QStringLiteral("NIPC"), field(CompanyField::Cont)},
        {QStringLiteral("MATRICULA"), field(CompanyField::Matr)},
        {QStringLiteral("LIVRO"), facts.book},
        {QStringLiteral("FOLHAS"), QString::number(facts.sheets)},
        {QStringLiteral("FOLHAS_EXTENSO"), spellOutSheets(facts.sheets)},
        {QStringLiteral("TOTAL_FOLHAS"), sheetsInWords(facts.sheets)},
        {QStringLiteral("LOCAL"), facts.place.trimmed()},
        {QStringLiteral("DATA"), numericDate(facts.date)},
        {QStringLiteral("DATA_EXTENSO"), spelledOutDate(facts.date)},
    };
    // The entity's numbers are its own fields filled in: a number it lacks
    // stays written as its field.
    if (facts.entity != nullptr) {
        // Must come after the company's numbers are in the table, since they are looked up there.
        // With a NIPC of 500 and no MATRICULA, the text gets 500 and keeps «MATRICULA», which
        // unfilledFields then finds in the filled term.
        values.insert(QStringLiteral("IDENTIFICACAO"),
                      fillFields(QString::fromUtf8(facts.entity->identification), values));
    }
    // Without a body no key is inserted, and the lookup in fillFields gives an empty text for it.
    if (facts.body != nullptr) {
        values.insert(QStringLiteral("ORGAO"), QString::fromUtf8(facts.body->ofBody));
    }
    if (facts.signer != nullptr) {
        values.insert(QStringLiteral("RUBRICA"), QString::fromUtf8(facts.signer->by));
        values.insert(QStringLiteral("ASSINATURA"), QString::fromUtf8(facts.signer->signature));
    }
    // What fills a term is stored and printed as Windows-1252, like typing.
    FieldValues fitted;
    // Done last, so that the composed identification and the spelled-out words are fitted along
    // with the company's own texts.
    for (auto it = values.begin(); it != values.end(); ++it) {
        fitted.insert(it.key(), settings::windows1252::fit(it.value()));
    }
    return fitted;
}

}  // namespace terms
