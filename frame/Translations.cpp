/*
 * Makes Qt's own texts Portuguese with two translators that are asked in turn. Qt asks the one
 * installed last first, so the table here is searched before Qt's catalogue and wins where both
 * know a text. A text the table lacks comes back as a null string, which sends Qt on to the
 * catalogue and, failing that, to the English source text. Both translators belong to the
 * application object and live as long as it does.
 */
#include "frame/Translations.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace frame {
namespace {

// A base name without the .qm ending, which the load adds. When this name is not found, the load
// also tries shorter ones cut at the underscores, such as qt_pt, so a successful load does not
// prove that this exact catalogue was the one found.
constexpr char kQtCatalogue[] = "qt_pt_PT";

// One row of the table, pointing at string literals that last for the whole run, so nothing here
// is owned or freed. Context and source together are the key: "Open" has one row under
// QPlatformTheme and another under QFileDialog.
struct Translation {
    // The name Qt asks under, usually the class that shows the text.
    const char* context;
    // The English text exactly as Qt passes it, with its ampersand, line breaks and %1 marks. A
    // row that differs by one character is never found, and the text then falls through to the
    // catalogue.
    const char* source;
    // The Portuguese text in UTF-8. It has to keep each %1 of the source, since Qt puts the file
    // name or other value there after the lookup.
    const char* text;
};

// Texts our windows show that Qt's European Portuguese catalogue leaves out:
// the standard buttons, the text box's context menu, the writing systems of
// the font dialog, and the save dialog with its file list.
constexpr Translation kMissing[] = {
    {"QPlatformTheme", "Cancel", "Cancelar"},
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Open", "Abrir"},
    {"QPlatformTheme", "Save", "Guardar"},
    {"QPlatformTheme", "&Yes", "&Sim"},
    {"QPlatformTheme", "&No", "&Não"},
    {"QWidgetTextControl", "&Undo", "&Desfazer"},
    {"QWidgetTextControl", "&Redo", "&Refazer"},
    {"QWidgetTextControl", "Cu&t", "Cor&tar"},
    {"QWidgetTextControl", "&Copy", "&Copiar"},
    {"QWidgetTextControl", "&Paste", "Co&lar"},
    {"QWidgetTextControl", "Delete", "Apagar"},
    {"QWidgetTextControl", "Select All", "Selecionar Tudo"},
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
    {"QFileDialog", "Look in:", "Procurar em:"},
    {"QFileDialog", "Back", "Recuar"},
    {"QFileDialog", "Forward", "Avançar"},
    {"QFileDialog", "Parent Directory", "Pasta acima"},
    {"QFileDialog", "Create New Folder", "Criar pasta nova"},
    {"QFileDialog", "List View", "Vista em lista"},
    {"QFileDialog", "Detail View", "Vista em pormenor"},
    {"QFileDialog", "File &name:", "&Nome do ficheiro:"},
    {"QFileDialog", "Files of type:", "Ficheiros do tipo:"},
    {"QFileDialog", "&Save", "&Guardar"},
    {"QFileDialog", "&Open", "&Abrir"},
    {"QFileDialog", "&Choose", "&Escolher"},
    {"QFileDialog", "Save As", "Guardar como"},
    {"QFileDialog", "Open", "Abrir"},
    {"QFileDialog", "All Files (*)", "Todos os ficheiros (*)"},
    {"QFileDialog", "Go back", "Recuar"},
    {"QFileDialog", "Go forward", "Avançar"},
    {"QFileDialog", "Go to the parent directory", "Ir para a pasta acima"},
    {"QFileDialog", "Create a New Folder", "Criar uma pasta nova"},
    {"QFileDialog", "Change to list view mode", "Mostrar em lista"},
    {"QFileDialog", "Change to detail view mode", "Mostrar em pormenor"},
    {"QFileDialog", "Sidebar", "Barra lateral"},
    {"QFileDialog", "List of places and bookmarks", "Lista de locais e marcadores"},
    {"QFileDialog", "Files", "Ficheiros"},
    {"QFileDialog", "&Delete", "&Apagar"},
    {"QFileDialog", "&Rename", "&Mudar o nome"},
    {"QFileDialog", "Show &hidden files", "Mostrar ficheiros &ocultos"},
    {"QFileDialog", "Show ", "Mostrar "},  // before a column's name
    {"QFileDialog", "&New Folder", "&Nova pasta"},
    {"QFileDialog", "New Folder", "Nova pasta"},
    {"QFileDialog", "Recent Places", "Locais recentes"},
    {"QFileDialog", "My Computer", "O meu computador"},
    {"QFileDialog", "Directory:", "Pasta:"},
    {"QFileDialog", "Directories", "Pastas"},
    {"QFileDialog", "Find Directory", "Procurar pasta"},
    {"QFileDialog", "Unknown", "Desconhecido"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?",
     "«%1» já existe.\nQuer substituí-lo?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nO ficheiro não foi encontrado.\nVerifique se escreveu o nome certo."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nA pasta não foi encontrada.\nVerifique se escreveu o nome certo."},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Quer mesmo apagar «%1»?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "«%1» está protegido contra a escrita.\nQuer apagá-lo mesmo assim?"},
    {"QFileDialog", "Could not delete directory.", "Não foi possível apagar a pasta."},
    {"QFileSystemModel", "Name", "Nome"},
    {"QFileSystemModel", "Size", "Tamanho"},
    {"QFileSystemModel", "Type", "Tipo"},
    {"QFileSystemModel", "Kind", "Tipo"},
    {"QFileSystemModel", "Date Modified", "Modificado em"},
    {"QFileSystemModel", "Computer", "Computador"},
    {"QFileSystemModel", "My Computer", "O meu computador"},
    {"QFileSystemModel", "Invalid filename", "Nome de ficheiro inválido"},
    {"QFileSystemModel",
     "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters "
     "or no punctuation marks.",
     "<b>O nome «%1» não pode ser usado.</b><p>Experimente outro nome, mais curto ou sem sinais "
     "de pontuação."},
    {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QAbstractFileIconProvider", "File", "Ficheiro"},
    {"QAbstractFileIconProvider", "File Folder", "Pasta"},
    {"QAbstractFileIconProvider", "%1 File", "Ficheiro %1"},
};

// Answers from the table alone and loads no file, which is why both functions below are
// overridden.
class MissingTranslations : public QTranslator {
  public:
    using QTranslator::QTranslator;

    // Compares context and source byte for byte. QFileDialog with "&Save" gives "&Guardar", but
    // QFileDialog with "Save" matches no row, although QPlatformTheme has one. The disambiguation
    // and the count are ignored, so a row can hold neither plural forms nor two meanings of one
    // source within the same context.
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        // Comparing a null pointer with strcmp is undefined, so such a request counts as not
        // found.
        if (context == nullptr || source == nullptr) {
            return {};
        }
        // The first matching row wins; a second row with the same context and source would never
        // be reached.
        for (const Translation& t : kMissing) {
            if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0) {
                return QString::fromUtf8(t.text);
            }
        }
        // The string has to be null, not merely empty: Qt takes any non-null result as the
        // translation and would show a blank text instead of asking the next translator.
        return {};
    }

    // The base class reports itself empty while no catalogue is loaded into it, as is the case
    // here. Qt would then count the installation as failed and not tell existing windows that the
    // language changed.
    bool isEmpty() const override { return false; }
};

}  // namespace

bool installPortugueseTranslations(QCoreApplication& application) {
    // Reaches only QLocale objects made by default from now on, so it belongs before any window is
    // built. It holds whether or not the catalogue loads.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    // Installing a translator does not hand over its ownership, so the application is made its
    // parent. If the load fails, the object stays uninstalled until the application goes.
    auto* qt = new QTranslator(&application);
    const bool loaded = qt->load(QString::fromLatin1(kQtCatalogue),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded) {
        QCoreApplication::installTranslator(qt);
    }
    // Installed after the catalogue so that it is asked first, and installed even when the
    // catalogue failed to load: the texts in the table are Portuguese even when this function
    // returns false.
    QCoreApplication::installTranslator(new MissingTranslations(&application));
    return loaded;
}

}  // namespace frame
