#pragma once

#include <QList>
#include <QStringList>

// The kinds of entity whose minutes books the term models are for, the
// bodies whose minutes a book holds, and who may initial its sheets and
// sign its terms: the management, the body itself, the company secretary
// or the chair of the general meeting (Código Comercial, art. 31.º).
namespace terms {

// Who initials the sheets and signs both terms; always one person or one
// body, so the verbs after it stay singular.
struct Signer {
    const char* name;       // as "Preencher campos" offers it: "Gerência"
    const char* by;         // after "rubricadas": "pela gerência"
    const char* signature;  // the line signed under the term: "A Gerência"
};

// A body whose minutes a book holds.
struct Body {
    const char* name;      // as offered: "Assembleia geral"
    const char* ofBody;    // after "atas": "da assembleia geral"
    const Signer* itself;  // the body initialling its own book; none for a meeting
};

struct Entity {
    const char* name;            // as offered: "Sociedade por quotas"
    const char* identification;  // its numbers, as fields: "pessoa coletiva n.º «NIPC», ..."
    const Signer* management;
    bool hasSecretary;     // a company may have one
    bool hasMeetingChair;  // a standing chair of the general meeting
    QList<const Body*> bodies;
    QStringList nameWords;  // words of a name that tell the kind, in small letters: "lda"
};

// In the order "Preencher campos" offers them.
const QList<Entity>& entities();

// Who may initial the sheets of the body's book, the usual one first.
QList<const Signer*> signersOf(const Entity& entity, const Body& body);

// The kind of entity a name tells by its words ("Sol, Lda", "Condomínio do
// Prédio 7"), accents and case aside; the first kind when it tells none.
int entityOfName(const QString& name);

}  // namespace terms
