/*
 * Makes the program speak European Portuguese by setting the default locale and installing two
 * translators. One loads Qt's own catalogue; the other answers from a fixed table for texts that
 * catalogue lacks. Qt asks the translator installed last first, so the table is consulted before
 * the catalogue, and a null answer from it passes the search on.
 */
#include "Translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace ui {
namespace {

constexpr char kQtCatalogue[] = "qt_pt_PT";

// One table row; context and source together form the key, and text is the UTF-8 result.
struct Translation {
    const char* context;
    const char* source;
    const char* text;
};

// Texts our windows show that Qt's European Portuguese catalogue leaves out:
// the standard buttons, the text box's context menu, and the writing systems
// of the font dialog.
constexpr Translation kMissing[] = {
    {"QPlatformTheme", "Cancel", "Cancelar"},
    {"QWidgetTextControl", "&Undo", "&Desfazer"},
    {"QWidgetTextControl", "&Redo", "&Refazer"},
    {"QWidgetTextControl", "Cu&t", "Cor&tar"},
    {"QWidgetTextControl", "&Copy", "&Copiar"},
    {"QWidgetTextControl", "&Paste", "Co&lar"},
    {"QWidgetTextControl", "Delete", "Apagar"},
    {"QWidgetTextControl", "Select All", "Seleccionar Tudo"},
    {"QFontDatabase", "Any", "Qualquer"},
    {"QFontDatabase", "Latin", "Latino"},
    {"QFontDatabase", "Greek", "Grego"},
    {"QFontDatabase", "Cyrillic", "Cirílico"},
    {"QFontDatabase", "Armenian", "Arménio"},
    {"QFontDatabase", "Hebrew", "Hebraico"},
    {"QFontDatabase", "Arabic", "Árabe"},
    {"QFontDatabase", "Syriac", "Siríaco"},
    {"QFontDatabase", "Thaana", "Thaana"},
    {"QFontDatabase", "Devanagari", "Devanágari"},
    {"QFontDatabase", "Bengali", "Bengali"},
    {"QFontDatabase", "Gurmukhi", "Gurmukhi"},
    {"QFontDatabase", "Gujarati", "Guzerate"},
    {"QFontDatabase", "Oriya", "Oriá"},
    {"QFontDatabase", "Tamil", "Tâmil"},
    {"QFontDatabase", "Telugu", "Telugu"},
    {"QFontDatabase", "Kannada", "Canarês"},
    {"QFontDatabase", "Malayalam", "Malaiala"},
    {"QFontDatabase", "Sinhala", "Cingalês"},
    {"QFontDatabase", "Thai", "Tailandês"},
    {"QFontDatabase", "Lao", "Laosiano"},
    {"QFontDatabase", "Tibetan", "Tibetano"},
    {"QFontDatabase", "Myanmar", "Birmanês"},
    {"QFontDatabase", "Georgian", "Georgiano"},
    {"QFontDatabase", "Khmer", "Khmer"},
    {"QFontDatabase", "Simplified Chinese", "Chinês Simplificado"},
    {"QFontDatabase", "Traditional Chinese", "Chinês Tradicional"},
    {"QFontDatabase", "Japanese", "Japonês"},
    {"QFontDatabase", "Korean", "Coreano"},
    {"QFontDatabase", "Vietnamese", "Vietnamita"},
    {"QFontDatabase", "Symbol", "Símbolos"},
    {"QFontDatabase", "Ogham", "Ogâmico"},
    {"QFontDatabase", "Runic", "Rúnico"},
    {"QFontDatabase", "N'Ko", "N'Ko"},
};

class MissingTranslations : public QTranslator {
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        // strcmp must not be given a null pointer; the null string returned here means "not found"
        // to Qt.
        if (context == nullptr || source == nullptr) {
            return {};
        }
        for (const Translation& t : kMissing) {
            // Both parts must match exactly, mnemonic included: "&Copy" in QWidgetTextControl
            // gives "&Copiar", but "Copy" there finds nothing.
            if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0) {
                return QString::fromUtf8(t.text);
            }
        }
        return {};
    }

    // With no catalogue loaded the base class would report itself empty, and installTranslator
    // would then return false without sending the LanguageChange event.
    bool isEmpty() const override { return false; }
};

}  // namespace

// Returns whether Qt's catalogue was loaded; on false the locale and the table are still in force.
// The application owns both translators, so they live as long as it does.
bool installPortugueseTranslations(QCoreApplication& application) {
    // Affects QLocale objects default-constructed from here on, so it comes before the rest of the
    // setup.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    auto* qt = new QTranslator(&application);
    const bool loaded = qt->load(QString::fromLatin1(kQtCatalogue),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded) {
        QCoreApplication::installTranslator(qt);
    }
    // Installed after the catalogue, which gives its entries precedence when both know a text.
    QCoreApplication::installTranslator(new MissingTranslations(&application));
    return loaded;
}

}  // namespace ui
