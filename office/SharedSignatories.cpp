/*
 * Keeps a company's members and its minutes' meetings and signatories in the office's tables, read
 * with plain SELECTs and written through the ortavel functions. A save deletes what the company or
 * the minute held and inserts the new rows in one transaction. The copy from a desk first pairs
 * the desk's companies with the office's, then adds members and, book by book, signatures under
 * the office's key. Rows are found by keyOf() of the names, so reader and writer must build their
 * keys alike.
 */
#include "office/SharedSignatories.h"
#include "settings/LoggedEvents.h"

#include <QHash>

#include <algorithm>

#include "office/Connection.h"
#include "office/OfficeRegister.h"
#include "office/Session.h"
#include "office/SharedNumbering.h"
#include "settings/Companies.h"
#include "settings/Register.h"
#include "settings/RegisterRules.h"

namespace office {

using settings::Member;
using settings::MinuteSignatures;
using settings::Signatory;

namespace {

// Numbers the members upwards from order, in the list's order, which is what readMembers() sorts
// by: with order 2, two members take 2 and 3. It opens no transaction, so the caller must hold one
// for the rows to stand or fall together.
void insertMembers(Connection& db, const QString& companyKey, int order,
                   const QList<Member>& members) {
    for (const Member& member : members) {
        db.exec("SELECT ortavel.juntar_membro($1, $2, $3, $4)",
                {companyKey, order++, member.name, static_cast<int>(member.role)});
    }
}

// The key of the office's company that the desk's matches, as the copy
// matches companies; "" for one the office lacks or the copy refuses.
QString officeKeyOf(const QList<settings::CompanyTexts>& listed,
                    const settings::CompanyTexts& company) {
    // A negative index means no match, and must be tested before listed[index] is read.
    const int index = settings::companyToMerge(listed, company);
    if (index < 0 || settings::otherTaxpayers(listed[index], company)) {
        return QString();
    }
    // The key comes from the office's spelling of the name, not the desk's, since the office's
    // rows are kept under it.
    return keyOf(listed[index][static_cast<std::size_t>(settings::CompanyField::Empresa)]);
}

// Reads what the office holds, gathers the desk's members missing from it, and appends them,
// leaving the office's rows and their order untouched.
void copyMembers(Connection& db, const QString& companyKey, const QList<Member>& desk) {
    const Result rows = db.exec(
        "SELECT nome, cargo, ordem FROM ortavel.membros WHERE chave_empresa = $1 ORDER BY ordem",
        {companyKey});
    QList<Member> there;
    int next = 0;
    for (int row = 0; row < rows.rows(); ++row) {
        there << Member{rows.text(row, 0), settings::memberRoleOf(rows.integer(row, 1))};
        // One past the highest order, not the number of rows: orders 0 and 4 give 5, where a count
        // would give 2 and put a new member between the two.
        next = std::max(next, rows.integer(row, 2) + 1);
    }
    QList<Member> lacking;
    for (const Member& member : desk) {
        // The second test drops a member the desk lists twice, which the first cannot see as
        // neither is in the office yet.
        if (!there.contains(member) && !lacking.contains(member)) {
            lacking << member;
        }
    }
    insertMembers(db, companyKey, next, lacking);
}

// The minute's meeting (when it has a kind) and its signatories, in order.
void insertSignatures(Connection& db, const QString& companyKey, const QString& bookKey,
                      int bookNumber, int first, const MinuteSignatures& signatures) {
    // A minute without a kind gets no meeting row, so one with no signatories either leaves no
    // row, and readSignatures() has no entry for it.
    if (signatures.kind != settings::MeetingKind::None) {
        db.exec("SELECT ortavel.juntar_reuniao($1, $2, $3, $4, $5)",
                {companyKey, bookKey, bookNumber, first, static_cast<int>(signatures.kind)});
    }
    for (int order = 0; order < signatures.signatories.size(); ++order) {
        const Signatory& signatory = signatures.signatories[order];
        // The order starts at 0 for each minute. An unsigned signatory goes in with an empty date,
        // which readSignatures() turns back into an invalid QDate.
        db.exec("SELECT ortavel.juntar_signatario($1, $2, $3, $4, $5, $6, $7, $8)",
                {companyKey, bookKey, bookNumber, first, order, signatory.name,
                 static_cast<int>(signatory.role),
                 signatory.hasSigned() ? signatory.signedOn.toString(Qt::ISODate) : QString()});
    }
}

// One row in either table is enough to leave the minute alone: the two lists are not merged, so a
// signatory the office lacks is not added to a minute it already knows.
void copyMinuteSignatures(Connection& db, const QString& companyKey, const QString& book,
                          int bookNumber, int first, const MinuteSignatures& signatures) {
    const Result there = db.exec(
        "SELECT 1 FROM ortavel.reunioes WHERE chave_empresa = $1 AND chave_livro = $2 AND "
        "numero_livro = $3 AND primeira = $4 UNION ALL "
        "SELECT 1 FROM ortavel.signatarios WHERE chave_empresa = $1 AND chave_livro = $2 AND "
        "numero_livro = $3 AND primeira = $4",
        {companyKey, keyOf(book), bookNumber, first});
    if (there.rows() > 0) {
        return;
    }
    insertSignatures(db, companyKey, keyOf(book), bookNumber, first, signatures);
}

}  // namespace

QList<Member> OfficeRegister::readMembers(const QString& company) {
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
void OfficeRegister::saveMembers(const QString& company, const QList<Member>& members) {
    Connection& db = connection();
    Transaction save(db);
    db.exec("SELECT ortavel.apagar_membros($1)", {keyOf(company)});
    QList<Member> named;
    for (const Member& member : members) {
        // Blank names are dropped before the numbering, so the orders run on from 0 without a gap.
        if (!member.name.trimmed().isEmpty()) {
            named << Member{member.name.trimmed(), member.role};
        }
    }
    insertMembers(db, keyOf(company), 0, named);
    save.commit();
}

// Joins two queries by the minute's first sheet. The map makes an entry on first use, so a minute
// with signatories but no meeting row appears too, with its kind at the default.
QMap<int, MinuteSignatures> OfficeRegister::readSignatures(const QString& company,
                                                           const QString& book, int bookNumber) {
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

// Opens no transaction, so that a caller can join it to other writes; saveSignatures() wraps it in
// one of its own. The delete must come first, or the old rows would stay beside the new.
void writeSignatures(Connection& db, const QString& company, const QString& book, int bookNumber,
                     int first, const MinuteSignatures& signatures) {
    const QString companyKey = keyOf(company);
    const QString bookKey = keyOf(book);
    db.exec("SELECT ortavel.apagar_assinaturas($1, $2, $3, $4)",
            {companyKey, bookKey, bookNumber, first});
    insertSignatures(db, companyKey, bookKey, bookNumber, first, signatures);
    noteEvent(db, settings::signaturesSaved(company, book, bookNumber, first, signatures));
}

// The minute's rows replaced in one transaction.
void OfficeRegister::saveSignatures(const QString& company, const QString& book, int bookNumber,
                                    int first, const MinuteSignatures& signatures) {
    Connection& db = connection();
    Transaction save(db);
    writeSignatures(db, company, book, bookNumber, first, signatures);
    save.commit();
}

void copySignatoriesToOffice(Connection& db) {
    const Result rows =
        db.exec("SELECT empresa, sede, cont, matr FROM ortavel.empresas ORDER BY id");
    QList<settings::CompanyTexts> listed;
    for (int row = 0; row < rows.rows(); ++row) {
        settings::CompanyTexts company;
        // The field's value is both the index in company and the column read, so the SELECT must
        // list its columns in the order of CompanyField.
        for (settings::CompanyField which : settings::kCompanyFields) {
            company[static_cast<std::size_t>(which)] = rows.text(row, static_cast<int>(which));
        }
        listed << company;
    }
    QHash<QString, QString> officeKeys;  // by the key of the desk's name
    settings::Register& desk = settings::deskRegister();
    desk.readCompanies([&](const settings::CompanyTexts& company) {
        const QString& name = company[static_cast<std::size_t>(settings::CompanyField::Empresa)];
        const QString key = officeKeyOf(listed, company);
        if (key.isEmpty()) {
            return;
        }
        // Noted even when the desk lists no members for the company, since the books below still
        // need the key for their signatures.
        officeKeys.insert(keyOf(name), key);
        const QList<Member> members = desk.readMembers(name);
        if (!members.isEmpty()) {
            copyMembers(db, key, members);
        }
    });
    for (const settings::NamedBook& named : desk.readNamedBooks()) {
        const QString key = officeKeys.value(keyOf(named.company));
        // value() gives an empty key for a company the first pass left unmatched, so its books are
        // passed over, as are entries numbered 0.
        if (named.number == 0 || key.isEmpty()) {
            continue;
        }
        const QMap<int, MinuteSignatures> found =
            desk.readSignatures(named.company, named.book, named.number);
        for (auto it = found.begin(); it != found.end(); ++it) {
            copyMinuteSignatures(db, key, named.book, named.number, it.key(), it.value());
        }
    }
}

}  // namespace office
