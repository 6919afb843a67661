/*
 * Turns a style name into Portuguese by reducing it to a bare key, taking a slant off its end and
 * looking up what remains as a weight. Both parts together must account for the whole key,
 * otherwise the name comes back untouched. Results fed in again come back the same, which ends the
 * chain when FontDialog's handler sets the style box and so triggers itself.
 */
#include "widgets/FontStyleNames.h"

#include <QStringList>

#include <cstring>

namespace widgets {

namespace {

struct StyleWord {
    const char* key;  // lower case, without blanks or hyphens
    const char* text;
};

// Weights, with the names font files use for each.
constexpr StyleWord kWeights[] = {
    {"", ""},
    {"regular", "Normal"},
    {"normal", "Normal"},
    {"book", "Normal"},
    {"roman", "Normal"},
    {"thin", "Fino"},
    {"hairline", "Fino"},
    {"extralight", "Extra leve"},
    {"ultralight", "Extra leve"},
    {"light", "Leve"},
    {"medium", "Médio"},
    {"semibold", "Seminegrito"},
    {"demibold", "Seminegrito"},
    {"demi", "Seminegrito"},
    {"bold", "Negrito"},
    {"extrabold", "Extra negrito"},
    {"ultrabold", "Extra negrito"},
    {"black", "Negro"},
    {"heavy", "Negro"},
};

constexpr StyleWord kSlants[] = {
    {"italic", "Itálico"},
    {"oblique", "Oblíquo"},
};

QString keyOf(const QString& style) {
    QString key = style.toLower();
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('-'));
    return key;
}

// The whole key must match. The empty entry stands for a slant without a weight, so nullptr means
// an unknown word, not a missing one.
const char* weightText(const QString& key) {
    for (const StyleWord& word : kWeights) {
        if (key == QLatin1String(word.key)) {
            return word.text;
        }
    }
    return nullptr;
}

}  // namespace

QString portugueseStyleName(const QString& style) {
    QString key = keyOf(style);
    const char* slant = nullptr;
    // "Light Oblique" arrives as "lightoblique": the slant becomes "Oblíquo" and "light" is left
    // for the weight lookup.
    for (const StyleWord& word : kSlants) {
        if (key.endsWith(QLatin1String(word.key))) {
            slant = word.text;
            key.chop(static_cast<int>(std::strlen(word.key)));
        }
    }
    const char* weight = weightText(key);
    // An empty weight needs a slant beside it; without one the name held nothing but blanks and
    // hyphens.
    if (weight == nullptr || (slant == nullptr && *weight == '\0')) {
        return style;
    }
    QStringList words;
    // An upright weight that is the ordinary one is named only when alone.
    if (*weight != '\0' &&
        !(slant != nullptr && QLatin1String(weight) == QLatin1String("Normal"))) {
        words << QString::fromUtf8(weight);
    }
    if (slant != nullptr) {
        words << QString::fromUtf8(slant);
    }
    return words.join(QLatin1Char(' '));
}

}  // namespace widgets
