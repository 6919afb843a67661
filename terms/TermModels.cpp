#include "terms/TermModels.h"

namespace terms {

// "gerência (administração)": the management of a private limited company
// is its gerência; that of a public company, a condominium or an
// association, its administração (or direcção), and the user keeps the
// word that fits. The closing term is dated after the last minute and
// states the book's sheets in figures and in words.

const QStringList& currentModel(const TermKind& kind) {
    static const QStringList opening = {
        QString::fromUtf8("TERMO DE ABERTURA"),
        QString(),
        QString::fromUtf8("Há-de servir este livro de folhas soltas,"),
        QString::fromUtf8("denominado «LIVRO»,"),
        QString::fromUtf8("para nele serem lavradas as actas de"),
        QString::fromUtf8("«EMPRESA»,"),
        QString::fromUtf8("com sede em «SEDE»,"),
        QString::fromUtf8("pessoa colectiva n.º «NIPC», matrícula n.º «MATRICULA»."),
        QString::fromUtf8("As suas folhas vão numeradas e rubricadas"),
        QString::fromUtf8("pela gerência (administração), que assina este termo,"),
        QString::fromUtf8("e leva no fim o termo de encerramento."),
        QString(),
        QString::fromUtf8("«DATA_EXTENSO»"),
        QString(),
        QString::fromUtf8("A Gerência (Administração)"),
        QString(),
    };
    static const QStringList closing = {
        QString::fromUtf8("TERMO DE ENCERRAMENTO"),
        QString(),
        QString::fromUtf8("Contém este livro de folhas soltas,"),
        QString::fromUtf8("denominado «LIVRO»,"),
        QString::fromUtf8("de «EMPRESA»,"),
        QString::fromUtf8("pessoa colectiva n.º «NIPC»,"),
        QString::fromUtf8("«TOTAL_FOLHAS»,"),
        QString::fromUtf8("numeradas e rubricadas pela gerência (administração),"),
        QString::fromUtf8("e serve para os fins indicados no termo de abertura."),
        QString(),
        QString::fromUtf8("«DATA_EXTENSO»"),
        QString(),
        QString::fromUtf8("A Gerência (Administração)"),
        QString(),
    };
    return &kind == &termoEncerramento() ? closing : opening;
}

}  // namespace terms
