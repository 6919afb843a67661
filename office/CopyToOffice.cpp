/*
 * Copies what a desk keeps in its own store into the office database, in one transaction:
 * companies, numbering records, printed runs, books, minutes and spoiled sheets, then signatories
 * and signature records. Companies go first, because that step settles which of the desk's
 * companies are refused and what name the office has for the others, and the later steps of the
 * merge look both up. Those steps walk the desk's rows, compare them with the office's and send
 * what is lacking, so that a row found there is not added twice. The counts gather in a report,
 * returned once the commit has gone through.
 */
#include "office/CopyToOffice.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "office/Connection.h"
#include "office/Session.h"
#include "office/SharedNumbering.h"
#include "office/SharedSignatories.h"
#include "office/SharedSignatureRecords.h"
#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/Nipc.h"
#include "settings/Register.h"
#include "settings/RegisterRules.h"

namespace office {

using settings::Book;
using settings::CompanyField;
using settings::CompanyTexts;
using settings::PlacedMinute;
using settings::PrintedRun;

namespace {

// The enum's numeric value is the position in CompanyTexts, and companies() also uses it as the
// column number of its SELECT, so the three orders must change together.
QString& field(CompanyTexts& company, CompanyField which) {
    return company[static_cast<std::size_t>(which)];
}

const QString& field(const CompanyTexts& company, CompanyField which) {
    return company[static_cast<std::size_t>(which)];
}

// Whether two filled-in values of a company's field say the same: a name as
// the desks compare names, a taxpayer number by its digits.
bool sameValue(CompanyField which, const QString& a, const QString& b) {
    if (which == CompanyField::Empresa) {
        return settings::sameCompanyName(a, b);
    }
    if (which == CompanyField::Cont) {
        const QString digits = settings::nipcDigits(a);
        // Two values without digits do not match on that ground: they fall through to the
        // comparison of their trimmed text.
        if (!digits.isEmpty() && digits == settings::nipcDigits(b)) {
            return true;
        }
    }
    return a.trimmed() == b.trimmed();
}

// Blanks alone count as nothing filled in, so a field holding only spaces can be completed from
// the desk and never counts as differing.
bool isEmpty(const QString& value) {
    return value.trimmed().isEmpty();
}

// One copy under way. companies() must run before the other steps: it fills refused_ and
// officeNames_, without which a refused company's rows would be copied and the others filed under
// the desk's name for them. It neither begins nor commits a transaction, and it keeps the
// connection and the desk's store by reference, so both must outlive it.
class Merge {
  public:
    // The named books are read once, here, so that the steps that walk them all see the same list.
    Merge(Connection& db, settings::Register& desk)
        : db_(db), desk_(desk), named_(desk.readNamedBooks()) {}

    void companies();
    void records();
    void runs();
    void books();
    void minutes();
    void spoiledSheets();

    const CopyReport& report() const { return report_; }

  private:
    // Whether the desk's company of that name was refused: nothing of it is
    // copied.
    bool refused(const QString& company) const { return refused_.contains(keyOf(company)); }

    // The name the office knows the desk's company by.
    QString inOffice(const QString& company) const {
        // A name absent from the map comes back unchanged: companies() enters only those whose key
        // differs in the office.
        return officeNames_.value(keyOf(company), company);
    }

    Connection& db_;
    settings::Register& desk_;
    const QList<settings::NamedBook> named_;  // of the desk's store
    CopyReport report_;
    QHash<QString, QString> officeNames_;  // by the key of the desk's name
    QSet<QString> refused_;                // keys of the desk's names
};

// Matches each desk company against the office's list, then refuses it, adds it, or fills in the
// fields the office has empty. Text the office already has is never replaced; a disagreement is
// only reported.
void Merge::companies() {
    db_.exec("SELECT ortavel.bloquear_empresas()");
    const Result rows =
        db_.exec("SELECT empresa, sede, cont, matr, id FROM ortavel.empresas ORDER BY id");
    // Parallel lists: ids[i] is the database id of listed[i]. Whatever is appended to one must be
    // appended to the other, or an update would reach the wrong company.
    QList<CompanyTexts> listed;
    QList<qint64> ids;
    for (int row = 0; row < rows.rows(); ++row) {
        CompanyTexts company;
        for (CompanyField which : settings::kCompanyFields) {
            field(company, which) = rows.text(row, static_cast<int>(which));
        }
        listed << company;
        ids << rows.integer64(row, 4);
    }
    const auto withKey = [&](const QString& name) {
        for (int i = 0; i < listed.size(); ++i) {
            if (keyOf(field(listed[i], CompanyField::Empresa)) == keyOf(name)) {
                return i;
            }
        }
        return -1;
    };

    QList<CompanyTexts> desk;
    desk_.readCompanies([&](const CompanyTexts& company) { desk << company; });
    for (const CompanyTexts& company : desk) {
        const QString& name = field(company, CompanyField::Empresa);
        // The office keeps one company of a name.
        int index = settings::companyToMerge(listed, company);
        // Same company by the match but another taxpayer: nothing is merged, and the key kept here
        // makes the later steps skip its records, runs, books, minutes and spoiled sheets.
        if (index >= 0 && settings::otherTaxpayers(listed[index], company)) {
            refused_.insert(keyOf(name));
            report_.refused << name.trimmed();
            continue;
        }
        if (index < 0) {
            if (isEmpty(name)) {
                continue;  // no name to know it by
            }
            const Result made = db_.exec(
                "SELECT ortavel.nova_empresa($1, $2, $3, $4, $5)",
                {name, field(company, CompanyField::Sede), field(company, CompanyField::Cont),
                 field(company, CompanyField::Matr), keyOf(name)});
            // The new company joins the list at once, so that a later one of the desk's that
            // matches it is merged into it instead of being added again.
            listed << company;
            ids << made.integer64(0, 0);
            ++report_.companiesAdded;
            continue;
        }
        // Works on a copy, so that listed changes only after the office has taken the update. A
        // company can be both completed and differing: with the office's Sede empty and its Matr
        // unlike the desk's, the Sede is filled in, the Matr stays, and both counts go up.
        CompanyTexts merged = listed[index];
        bool filled = false;
        bool differs = false;
        for (CompanyField which : settings::kCompanyFields) {
            const QString& ours = field(company, which);
            QString& theirs = field(merged, which);
            if (isEmpty(ours)) {
                continue;
            }
            // A name the office has no company by, lest two share one.
            const bool free = which != CompanyField::Empresa || withKey(ours) < 0;
            if (isEmpty(theirs) && free) {
                theirs = ours;
                filled = true;
            } else if (!isEmpty(theirs) && !sameValue(which, theirs, ours)) {
                differs = true;
            }
        }
        if (filled) {
            const QString& officeName = field(merged, CompanyField::Empresa);
            db_.exec(
                "SELECT ortavel.mudar_empresa($1, $2, $3, $4, $5, $6)",
                {officeName, field(merged, CompanyField::Sede), field(merged, CompanyField::Cont),
                 field(merged, CompanyField::Matr), keyOf(officeName), ids[index]});
            listed[index] = merged;
            ++report_.companiesCompleted;
        }
        if (differs) {
            ++report_.companiesDiffering;
            report_.differing << name.trimmed();
        }
        if (!filled && !differs) {
            ++report_.companiesSame;
        }
        const QString& officeName = field(merged, CompanyField::Empresa);
        // Later steps know the company only by the desk's name, so a differing office name is
        // noted for inOffice(). When the office's entry still has no name, nothing is noted and
        // the desk's name goes on being used.
        if (!isEmpty(officeName) && keyOf(officeName) != keyOf(name)) {
            officeNames_.insert(keyOf(name), officeName);
        }
    }
}

// Raises the office's numbering records to the desk's where the desk is ahead; a record is never
// lowered, and one that would not rise is counted as the same.
void Merge::records() {
    QList<settings::LastPage> desk;
    desk_.readLastPages([&](const settings::LastPage& record) { desk << record; });
    for (const settings::LastPage& record : desk) {
        if (refused(record.company)) {
            continue;
        }
        const QString company = inOffice(record.company);
        // This must come before the record is read: the choice to raise rests on that value, which
        // another desk could otherwise change in between.
        lockBookForUpdate(db_, company, record.book);
        const std::optional<int> held = recordOf(db_, company, record.book);
        if (!settings::raisesRecord(held, record.page)) {
            ++report_.recordsSame;
            continue;
        }
        db_.exec("SELECT ortavel.subir_registo($1, $2, $3)",
                 {keyOf(company), keyOf(record.book), record.page});
        ++report_.recordsRaised;
    }
}

// An entry of the log as the office's and the desk's are compared: its
// company and book (their keys), date, sheets, ending and record.
QString identityOf(const QString& company, const QString& book, const QString& when, int first,
                   int last, int ending, int recorded) {
    // The separator keeps neighbouring numbers apart: without it, sheets 1 to 12 and sheets 11 to
    // 2 would both read 112.
    return QStringList{keyOf(company),           keyOf(book),           when,
                       QString::number(first),   QString::number(last), QString::number(ending),
                       QString::number(recorded)}
        .join(QLatin1Char('\n'));
}

// Copies the log entries the office lacks, comparing by count and not by mere presence, since
// identical entries may be there more than once.
void Merge::runs() {
    // The office's entries of each book read once, each counted as many
    // times as the office has it; one of the desk's is matched by one of
    // them at most.
    QSet<QString> booksRead;
    QHash<QString, int> officeEntries;
    for (const settings::NamedBook& named : named_) {
        // The log is read by company and book name, without a book number, so only the entry
        // numbered 0 is followed; taking the numbered ones too would read the same runs again.
        if (named.number != 0 || refused(named.company)) {
            continue;
        }
        for (PrintedRun run : desk_.readRuns(named.company, named.book)) {
            run.company = inOffice(run.company);
            const QString book = keyOf(run.company) + QLatin1Char('\n') + keyOf(run.book);
            // Two of the desk's companies may lead to the same office company. Reading its entries
            // a second time would restore counts already used up and add the runs just appended.
            if (!booksRead.contains(book)) {
                booksRead.insert(book);
                const Result rows = db_.exec(
                    "SELECT data, primeira, ultima, fim, registada FROM ortavel.impressoes "
                    "WHERE chave_empresa = $1 AND chave_livro = $2",
                    {keyOf(run.company), keyOf(run.book)});
                for (int row = 0; row < rows.rows(); ++row) {
                    ++officeEntries[identityOf(run.company, run.book, rows.text(row, 0),
                                               rows.integer(row, 1), rows.integer(row, 2),
                                               rows.integer(row, 3), rows.integer(row, 4))];
                }
            }
            // The date is compared as text, so what the office returns for data must have the same
            // form as Qt::ISODate gives, or a run already there would be copied again.
            const QString identity =
                identityOf(run.company, run.book, run.when.toString(Qt::ISODate), run.first,
                           run.last, static_cast<int>(run.ending), run.recorded);
            // An identity not seen before starts at 0. With one such entry in the office and three
            // on the desk, the first uses up the count and the other two are appended, since
            // appending does not raise it.
            int& there = officeEntries[identity];
            if (there > 0) {
                --there;
                continue;
            }
            appendRun(db_, run);
            ++report_.runsCopied;
        }
    }
}

// Adds the registered books the office does not have, known by company, name and number. One
// already there is left as the office has it, without comparing the rest.
void Merge::books() {
    QSet<QString> companiesRead;
    for (const settings::NamedBook& named : named_) {
        // readBooks gives a company's books together, while named_ has an entry for each book, so
        // a company already read is passed over.
        if (companiesRead.contains(keyOf(named.company)) || refused(named.company)) {
            continue;
        }
        companiesRead.insert(keyOf(named.company));
        for (Book book : desk_.readBooks(named.company)) {
            if (!book.registered) {
                continue;
            }
            book.company = inOffice(book.company);
            lockBookForUpdate(db_, book.company, book.name);
            const Result there = db_.exec(
                "SELECT 1 FROM ortavel.livros WHERE chave_empresa = $1 AND chave_livro = $2 AND "
                "numero = $3",
                {keyOf(book.company), keyOf(book.name), book.number});
            if (there.rows() > 0) {
                continue;
            }
            if (book.isOpen()) {
                book.lastSheet = 0;  // an open book's is its numbering record
            }
            db_.exec(
                "SELECT ortavel.registar_livro($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, "
                "$12, $13, $14, $15)",
                {book.company, book.name, keyOf(book.company), keyOf(book.name), book.body,
                 book.number, static_cast<int>(book.state),
                 book.opened.isValid() ? book.opened.toString(Qt::ISODate) : QString(),
                 book.closed.isValid() ? book.closed.toString(Qt::ISODate) : QString(),
                 book.sheetsPlanned, book.firstSheet, book.lastSheet,
                 static_cast<int>(book.restLine), book.closingStatesBook, book.closingSha256});
            ++report_.booksAdded;
        }
    }
}

// Adds the minutes the office lacks. The file's hash and its first sheet identify them together,
// so the same document placed at sheets 10 and 20 counts as two.
void Merge::minutes() {
    for (const settings::NamedBook& named : named_) {
        if (named.number == 0 || refused(named.company)) {
            continue;
        }
        const QString company = inOffice(named.company);
        // Read without the documents first, so that a book whose minutes are all in the office
        // costs no reading of their contents.
        const QList<PlacedMinute> listed =
            desk_.readMinutes(named.company, named.book, named.number, false);
        QList<PlacedMinute> withDocuments;  // read once one is missing
        for (int m = 0; m < listed.size(); ++m) {
            const PlacedMinute& minute = listed[m];
            const Result there = db_.exec(
                "SELECT 1 FROM ortavel.atas WHERE chave_empresa = $1 AND chave_livro = $2 AND "
                "numero_livro = $3 AND sha256 = $4 AND primeira = $5",
                {keyOf(company), keyOf(minute.book), minute.bookNumber, minute.sha256,
                 minute.first});
            if (there.rows() > 0) {
                continue;
            }
            if (withDocuments.isEmpty()) {
                withDocuments = desk_.readMinutes(named.company, named.book, named.number, true);
            }
            // The two readings are paired by position, so readMinutes must give the same order
            // with and without documents.
            const QByteArray document =
                m < withDocuments.size() ? withDocuments[m].document : QByteArray();
            db_.exec(
                "SELECT ortavel.registar_ata($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, "
                "$13, $14)",
                {company, minute.book, keyOf(company), keyOf(minute.book), minute.bookNumber,
                 minute.placed.toString(Qt::ISODate), minute.fileName, minute.first, minute.last,
                 minute.sha256, Param::bytes(document), static_cast<int>(minute.restLine),
                 minute.meetingNumber, minute.meetingDate.toString(Qt::ISODate)});
            ++report_.minutesAdded;
        }
    }
}

// A spoiled sheet is added unless its book has that sheet spoiled already.
void Merge::spoiledSheets() {
    for (const settings::NamedBook& named : named_) {
        if (named.number == 0 || refused(named.company)) {
            continue;
        }
        const QString company = inOffice(named.company);
        for (const settings::SpoiledSheet& spoiled :
             desk_.readSpoiledSheets(named.company, named.book, named.number)) {
            const Result there = db_.exec(
                "SELECT 1 FROM ortavel.folhas_inutilizadas WHERE chave_empresa = $1 AND "
                "chave_livro = $2 AND numero_livro = $3 AND folha = $4",
                {keyOf(company), keyOf(spoiled.book), spoiled.bookNumber, spoiled.sheet});
            if (there.rows() > 0) {
                continue;
            }
            db_.exec("SELECT ortavel.inutilizar_folha($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                     {company, spoiled.book, keyOf(company), keyOf(spoiled.book),
                      spoiled.bookNumber, spoiled.sheet, spoiled.reason, spoiled.who,
                      spoiled.when.toString(Qt::ISODate), spoiled.reprinted});
            ++report_.spoiledSheetsAdded;
        }
    }
}

}  // namespace

// Any exception on the way leaves copy uncommitted, and its destructor rolls the whole merge back,
// so the caller gets either a full copy with its report or neither. The signatory and signature
// steps use the same connection and so belong to the same transaction.
CopyReport copyToOffice() {
    Connection& db = connection();
    Transaction copy(db);
    Merge merge(db, settings::deskRegister());
    merge.companies();
    merge.records();
    merge.runs();
    merge.books();
    merge.minutes();
    merge.spoiledSheets();
    copySignatoriesToOffice(db);
    copySignatureRecordsToOffice(db);
    copy.commit();
    return merge.report();
}

}  // namespace office
