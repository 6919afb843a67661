#include "terms/TermKind.h"

#include "settings/SavedSettings.h"

namespace terms {

// The texts are written without accents, as the books have always had them.
// The runs of blanks in the closing term leave room for the number of sheets
// and the rubric, written in by hand.

const TermKind& termoAbertura() {
    static const TermKind kind{
        "Termo de Abertura",
        "Texto para o Termo de Abertura",
        settings::kTermoAberturaKey,
        {
            "TERMO DE ABERTURA",
            "Ha-de servir este livro denominado",
            "DIARIO - RAZAO - BALANCETE",
            "para a escrita da firma",
            "",
            "e leva no fim o termo de encerramento.",
            "",
            "Localidade e Data",
            "Conserv.Reg.Comercial de",
            "",
            "O Ajudante",
            "",
        },
        11,
    };
    return kind;
}

const TermKind& termoEncerramento() {
    static const TermKind kind{
        "Termo de Encerramento",
        "Texto para o Termo de Encerramento",
        settings::kTermoEncerramentoKey,
        {
            "TERMO DE ENCERRAMENTO",
            "Contem este livro     folhas devidamente",
            "numeradas  que  vao  por  mim rubricadas",
            "com  a  rubrica                que  uso.",
            "",
            "Serve para os fins indicados no",
            "TERMO DE ABERTURA.",
            "",
            "Localidade e Data",
            "Conserv.Reg.Comercial de",
            "",
            "O Ajudante",
            "",
        },
        12,
    };
    return kind;
}

}  // namespace terms
