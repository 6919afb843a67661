#include "office/SharedSignatories.h"

#include "office/Connection.h"
#include "office/Session.h"

namespace office {

using settings::Member;
using settings::MinuteSignatures;
using settings::Signatory;

QList<Member> readMembers(const QString& company) {
    if (!enabled()) {
        return settings::readMembers(company);
    }
    const Result rows = connection().exec(
        "SELECT nome, cargo FROM ortavel.membros WHERE chave_empresa = $1 ORDER BY ordem",
        {keyOf(company)});
    QList<Member> members;
    for (int row = 0; row < rows.rows(); ++row) {
        members << Member{rows.text(row, 0), settings::memberRoleOf(rows.integer(row, 1))};
    }
    return members;
}

// The company's rows replaced in one transaction.
void saveMembers(const QString& company, const QList<Member>& members) {
    if (!enabled()) {
        settings::saveMembers(company, members);
        return;
    }
    Connection& db = connection();
    Transaction save(db);
    db.exec("DELETE FROM ortavel.membros WHERE chave_empresa = $1", {keyOf(company)});
    int order = 0;
    for (const Member& member : members) {
        if (member.name.trimmed().isEmpty()) {
            continue;
        }
        db.exec(
            "INSERT INTO ortavel.membros (chave_empresa, ordem, nome, cargo) "
            "VALUES ($1, $2, $3, $4)",
            {keyOf(company), order++, member.name.trimmed(), static_cast<int>(member.role)});
    }
    save.commit();
}

QMap<int, MinuteSignatures> readSignatures(const QString& company, const QString& book,
                                           int bookNumber) {
    if (!enabled()) {
        return settings::readSignatures(company, book, bookNumber);
    }
    Connection& db = connection();
    QMap<int, MinuteSignatures> found;
    const Result meetings = db.exec(
        "SELECT primeira, tipo FROM ortavel.reunioes WHERE chave_empresa = $1 AND "
        "chave_livro = $2 AND numero_livro = $3 ORDER BY primeira",
        {keyOf(company), keyOf(book), bookNumber});
    for (int row = 0; row < meetings.rows(); ++row) {
        found[meetings.integer(row, 0)].kind = settings::meetingKindOf(meetings.integer(row, 1));
    }
    const Result signatories = db.exec(
        "SELECT primeira, nome, cargo, assinada FROM ortavel.signatarios WHERE "
        "chave_empresa = $1 AND chave_livro = $2 AND numero_livro = $3 ORDER BY primeira, ordem",
        {keyOf(company), keyOf(book), bookNumber});
    for (int row = 0; row < signatories.rows(); ++row) {
        found[signatories.integer(row, 0)].signatories << Signatory{
            signatories.text(row, 1), settings::memberRoleOf(signatories.integer(row, 2)),
            QDate::fromString(signatories.text(row, 3), Qt::ISODate)};
    }
    return found;
}

// The minute's rows replaced in one transaction.
void saveSignatures(const QString& company, const QString& book, int bookNumber, int first,
                    const MinuteSignatures& signatures) {
    if (!enabled()) {
        settings::saveSignatures(company, book, bookNumber, first, signatures);
        return;
    }
    Connection& db = connection();
    Transaction save(db);
    const QString companyKey = keyOf(company);
    const QString bookKey = keyOf(book);
    db.exec(
        "DELETE FROM ortavel.reunioes WHERE chave_empresa = $1 AND chave_livro = $2 AND "
        "numero_livro = $3 AND primeira = $4",
        {companyKey, bookKey, bookNumber, first});
    db.exec(
        "DELETE FROM ortavel.signatarios WHERE chave_empresa = $1 AND chave_livro = $2 AND "
        "numero_livro = $3 AND primeira = $4",
        {companyKey, bookKey, bookNumber, first});
    if (signatures.kind != settings::MeetingKind::None) {
        db.exec(
            "INSERT INTO ortavel.reunioes (chave_empresa, chave_livro, numero_livro, primeira, "
            "tipo) VALUES ($1, $2, $3, $4, $5)",
            {companyKey, bookKey, bookNumber, first, static_cast<int>(signatures.kind)});
    }
    for (int order = 0; order < signatures.signatories.size(); ++order) {
        const Signatory& signatory = signatures.signatories[order];
        db.exec(
            "INSERT INTO ortavel.signatarios (chave_empresa, chave_livro, numero_livro, "
            "primeira, ordem, nome, cargo, assinada) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
            {companyKey, bookKey, bookNumber, first, order, signatory.name,
             static_cast<int>(signatory.role),
             signatory.hasSigned() ? signatory.signedOn.toString(Qt::ISODate) : QString()});
    }
    save.commit();
}

}  // namespace office
