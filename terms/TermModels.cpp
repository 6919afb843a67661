/*
 * Holds today's wording of both terms and hands out the list that goes with the kind asked for.
 */
#include "terms/TermModels.h"

namespace terms {

// The closing term states the book's sheets in figures and in words, and
// speaks of each sheet, so that every word agrees with a count of one.
const QStringList& currentModel(const TermKind& kind) {
    // Both lists are built on the first call, whichever kind it asks for, and last as long as the
    // program, so the reference returned stays good. The words around a field count on its value
    // bringing its own preposition: "atas «ORGAO»" becomes "atas da assembleia geral".
    static const QStringList opening = {
        QString::fromUtf8("TERMO DE ABERTURA"),
        QString(),
        QString::fromUtf8("Há de servir este livro de folhas soltas,"),
        QString::fromUtf8("denominado «LIVRO»,"),
        QString::fromUtf8("para nele serem lavradas as atas «ORGAO»"),
        QString::fromUtf8("de «EMPRESA»,"),
        QString::fromUtf8("com sede em «SEDE»,"),
        QString::fromUtf8("«IDENTIFICACAO»."),
        QString::fromUtf8("As suas folhas vão numeradas sequencialmente"),
        QString::fromUtf8("e rubricadas «RUBRICA»,"),
        QString::fromUtf8("que assina este termo e o de encerramento,"),
        QString::fromUtf8("e serão encadernadas depois de utilizadas."),
        QString(),
        QString::fromUtf8("«LOCAL», «DATA_EXTENSO»"),
        QString(),
        QString::fromUtf8("«ASSINATURA»"),
        QString(),
    };
    static const QStringList closing = {
        QString::fromUtf8("TERMO DE ENCERRAMENTO"),
        QString(),
        QString::fromUtf8("Contém este livro de folhas soltas,"),
        QString::fromUtf8("denominado «LIVRO»,"),
        QString::fromUtf8("das atas «ORGAO»"),
        QString::fromUtf8("de «EMPRESA»,"),
        QString::fromUtf8("«IDENTIFICACAO»,"),
        QString::fromUtf8("«TOTAL_FOLHAS», cada uma numerada"),
        QString::fromUtf8("sequencialmente e rubricada «RUBRICA»,"),
        QString::fromUtf8("que assina este termo,"),
        QString::fromUtf8("e serve para os fins indicados no termo de abertura."),
        QString(),
        QString::fromUtf8("«LOCAL», «DATA_EXTENSO»"),
        QString(),
        QString::fromUtf8("«ASSINATURA»"),
        QString(),
    };
    // The kind is told by its address, not by its contents: a copy of the closing kind would get
    // the opening text. Pass what termoAbertura() or termoEncerramento() returns.
    return &kind == &termoEncerramento() ? closing : opening;
}

}  // namespace terms
