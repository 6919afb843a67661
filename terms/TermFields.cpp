#include "terms/TermFields.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <memory>

#include "settings/Windows1252.h"

namespace terms {
namespace {

constexpr QChar kOpen(0x00AB);   // «
constexpr QChar kClose(0x00BB);  // »

const icu::Locale& portuguese() {
    static const icu::Locale locale("pt", "PT");
    return locale;
}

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
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    return format.get();
}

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
    format.adoptTimeZone(icu::TimeZone::createTimeZone(u"UTC"));
    const QDateTime noon(date, QTime(12, 0), QTimeZone::utc());
    icu::UnicodeString out;
    format.format(static_cast<UDate>(noon.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

icu::UnicodeString mediumDatePattern() {
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, portuguese()));
    icu::UnicodeString pattern(u"dd/MM/y");
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
        simple->toPattern(pattern);
    }
    return pattern;
}

}  // namespace

const QStringList& fieldNames() {
    static const QStringList names = {
        QStringLiteral("EMPRESA"),        QStringLiteral("SEDE"),  QStringLiteral("NIPC"),
        QStringLiteral("MATRICULA"),      QStringLiteral("LIVRO"), QStringLiteral("FOLHAS"),
        QStringLiteral("FOLHAS_EXTENSO"), QStringLiteral("DATA"),  QStringLiteral("DATA_EXTENSO")};
    return names;
}

bool holdsFields(const QString& text) {
    return std::any_of(fieldNames().begin(), fieldNames().end(),
                       [&](const QString& name) { return text.contains(kOpen + name + kClose); });
}

QString fieldList() {
    QStringList fields;
    for (const QString& name : fieldNames()) {
        fields << kOpen + name + kClose;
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
    out += text.mid(from);
    return out;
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

QString numericDate(const QDate& date) {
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
    return spellOutCardinal(date.day()) + QStringLiteral(" de ") +
           formatDate(date, icu::UnicodeString(u"MMMM")) + QStringLiteral(" de ") +
           spellOutYear(date.year());
}

FieldValues fieldValues(const settings::CompanyTexts& company, const QString& book, int sheets,
                        const QDate& date) {
    using settings::CompanyField;
    const auto field = [&](CompanyField f) { return company[static_cast<std::size_t>(f)]; };
    const FieldValues values = {
        {QStringLiteral("EMPRESA"), field(CompanyField::Empresa)},
        {QStringLiteral("SEDE"), field(CompanyField::Sede)},
        {QStringLiteral("NIPC"), field(CompanyField::Cont)},
        {QStringLiteral("MATRICULA"), field(CompanyField::Matr)},
        {QStringLiteral("LIVRO"), book},
        {QStringLiteral("FOLHAS"), QString::number(sheets)},
        {QStringLiteral("FOLHAS_EXTENSO"), spellOutSheets(sheets)},
        {QStringLiteral("DATA"), numericDate(date)},
        {QStringLiteral("DATA_EXTENSO"), spelledOutDate(date)},
    };
    // What fills a term is stored and printed as Windows-1252, like typing.
    FieldValues fitted;
    for (auto it = values.begin(); it != values.end(); ++it) {
        fitted.insert(it.key(), settings::windows1252::fit(it.value()));
    }
    return fitted;
}

}  // namespace terms
