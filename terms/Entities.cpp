/*
 * Keeps the fixed Portuguese wordings for kinds of entity, their bodies and their signers, and
 * answers from them which kind a name tells and who may sign. The constants point at one another:
 * an entity at its management and bodies, a body at the signer it is itself. signersOf follows
 * those pointers and compares signers by address, not by text. entityOfName returns a position in
 * entities(), so the order of that list carries meaning.
 */
#include "terms/Entities.h"

#include <QRegularExpression>

namespace terms {
namespace {

const Signer kGerencia{"Gerência", "pela gerência", "A Gerência"};
const Signer kConselhoAdministracao{"Conselho de administração", "pelo conselho de administração",
                                    "O Conselho de Administração"};
const Signer kDirecao{"Direção", "pela direção", "A Direção"};
const Signer kAdministrador{"Administrador", "pelo administrador", "O Administrador"};
const Signer kConselhoFiscal{"Conselho fiscal", "pelo conselho fiscal", "O Conselho Fiscal"};
const Signer kSecretario{"Secretário da sociedade", "pelo secretário da sociedade",
                         "O Secretário da Sociedade"};
const Signer kPresidenteMesa{"Presidente da mesa da assembleia geral",
                             "pelo presidente da mesa da assembleia geral",
                             "O Presidente da Mesa da Assembleia Geral"};

// With no signer of its own, a meeting's list from signersOf starts with the entity's management.
const Body kAssembleiaGeral{"Assembleia geral", "da assembleia geral", nullptr};
const Body kGerenciaBody{"Gerência", "da gerência", &kGerencia};
const Body kConselhoAdministracaoBody{"Conselho de administração", "do conselho de administração",
                                      &kConselhoAdministracao};
const Body kConselhoFiscalBody{"Conselho fiscal", "do conselho fiscal", &kConselhoFiscal};
const Body kAssembleiaCondominos{"Assembleia de condóminos", "da assembleia de condóminos",
                                 nullptr};

// fieldValues fills these marks from the values it has already gathered, so the names between «
// and » must match its keys exactly.
constexpr char kCompanyNumbers[] = "pessoa coletiva n.º «NIPC», matrícula n.º «MATRICULA»";

}  // namespace

// The later kinds are the more telling when a name holds the words of two
// ("Sol, Unipessoal Lda"). Names are written with and without their
// accents; the accent tells "Sá" from "SA".
const QList<Entity>& entities() {
    // The first entry is also the answer of entityOfName when no word matches. The words must be
    // in the form that function searches: case folded, with marks turned into blanks, hence "s a"
    // for "S.A.".
    static const QList<Entity> list = {
        {"Sociedade por quotas",
         kCompanyNumbers,
         &kGerencia,
         true,
         true,
         {&kAssembleiaGeral, &kGerenciaBody, &kConselhoFiscalBody},
         {"lda", "limitada"}},
        {"Sociedade anónima",
         kCompanyNumbers,
         &kConselhoAdministracao,
         true,
         true,
         {&kAssembleiaGeral, &kConselhoAdministracaoBody, &kConselhoFiscalBody},
         {"sa", "s a", "anónima", "anonima"}},
        {"Sociedade unipessoal",
         kCompanyNumbers,
         &kGerencia,
         true,
         false,
         {&kAssembleiaGeral, &kGerenciaBody},
         {"unipessoal"}},
        {"Associação",
         "pessoa coletiva n.º «NIPC»",
         &kDirecao,
         false,
         true,
         {&kAssembleiaGeral, &kConselhoFiscalBody},
         {"associação", "associacao"}},
        {"Condomínio",
         "contribuinte n.º «NIPC»",
         &kAdministrador,
         false,
         false,
         {&kAssembleiaCondominos},
         {"condomínio", "condominio"}},
    };
    return list;
}

QList<const Signer*> signersOf(const Entity& entity, const Body& body) {
    QList<const Signer*> signers;
    if (body.itself != nullptr) {
        signers << body.itself;
    }
    // The body may be the management itself, and is then listed once: a Gerência book of a
    // "Sociedade por quotas" offers Gerência, the chair and the secretary, while its Conselho
    // fiscal book offers Conselho fiscal, then Gerência and those two.
    if (!signers.contains(entity.management)) {
        signers << entity.management;
    }
    if (entity.hasMeetingChair) {
        signers << &kPresidenteMesa;
    }
    if (entity.hasSecretary) {
        signers << &kSecretario;
    }
    return signers;
}

int entityOfName(const QString& name) {
    // The name's words, dots and other marks between them taken as blanks:
    // "S.A." reads "s a".
    static const QRegularExpression notLetters(QStringLiteral("[^\\p{L}\\p{N}]+"));
    // The blanks at both ends let the first and last words match whole: "lda" is found in "Sol,
    // Lda" but not inside "Zelda".
    const QString words = QLatin1Char(' ') +
                          name.toCaseFolded().replace(notLetters, QStringLiteral(" ")).trimmed() +
                          QLatin1Char(' ');
    // Going backwards, "Sol, Unipessoal Lda" meets "unipessoal" at 2 and returns before "lda" at 0
    // is tried.
    for (qsizetype i = entities().size() - 1; i >= 0; --i) {
        for (const QString& word : entities()[i].nameWords) {
            if (words.contains(QLatin1Char(' ') + word + QLatin1Char(' '))) {
                return static_cast<int>(i);
            }
        }
    }
    return 0;
}

}  // namespace terms
