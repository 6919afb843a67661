/*
 * Builds the texts of a numbered save and recognises them again after reading. Recognition takes
 * the writer and number from the first text, builds that save anew and compares the whole, so a
 * mixture of two saves matches neither.
 */
#include "settings/tests/SaveSeries.h"

namespace settings::test {
namespace {

// Between 3 and 29 lines, so that a save is often shorter than the one
// before it and leaves older entries behind.
int lineCountOf(int k) {
    // Save 3 has 3 + 21 = 24 lines and save 4 has 3 + 28 % 27 = 4.
    return 3 + (k * 7) % 27;
}

QString stamp(const Save& save) {
    return QStringLiteral("%1 %2").arg(save.writer).arg(save.k);
}

// Only the first two words are read, so a writer's name must not contain a space. The result is a
// guess until the caller has compared the full text.
std::optional<Save> saveNamedBy(const QString& line) {
    const QStringList words = line.split(QLatin1Char(' '));
    bool ok = false;
    const int k = words.size() >= 2 ? words[1].toInt(&ok) : 0;
    if (!ok) {
        return std::nullopt;
    }
    return Save{words[0], k};
}

}  // namespace

QStringList termText(const Save& save) {
    QStringList lines;
    for (int i = 0; i < lineCountOf(save.k); ++i) {
        lines << QStringLiteral("%1 linha %2 de um termo").arg(stamp(save)).arg(i);
    }
    return lines;
}

settings::CompanyTexts companyTexts(const Save& save) {
    settings::CompanyTexts texts;
    for (settings::CompanyField field : settings::kCompanyFields) {
        // The value name in the text exposes fields that were swapped.
        texts[static_cast<std::size_t>(field)] =
            QStringLiteral("%1 %2").arg(stamp(save), settings::valueName(field));
    }
    return texts;
}

std::optional<Save> termSaveOf(const QStringList& lines) {
    const auto save = lines.isEmpty() ? std::nullopt : saveNamedBy(lines[0]);
    if (save && termText(*save) == lines) {
        return save;
    }
    return std::nullopt;
}

std::optional<Save> companySaveOf(const settings::CompanyTexts& texts) {
    const auto save = saveNamedBy(texts[0]);
    if (save && companyTexts(*save) == texts) {
        return save;
    }
    return std::nullopt;
}

// An unknown name gives a null string, which callers must check for.
QString termKeyNamed(const QString& name) {
    if (name == QLatin1String("abertura")) {
        return QString::fromLatin1(settings::kTermoAberturaKey);
    }
    if (name == QLatin1String("encerramento")) {
        return QString::fromLatin1(settings::kTermoEncerramentoKey);
    }
    return {};
}

}  // namespace settings::test
