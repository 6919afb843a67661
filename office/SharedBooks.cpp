/*
 * Keeps an office's books, the minutes placed in them and their spoiled sheets in the PostgreSQL
 * schema ortavel. Rows are read into settings values, the rules in settings decide on them, and
 * the outcome is written through functions of the schema. Opening, closing and spoiling share one
 * order inside a transaction: the book's lock, the company's entries, the rule check, the write,
 * the logged event, the commit. Books are found by the keys that keyOf makes of company and book
 * name, while the names as written are stored beside them.
 */
#include <algorithm>

#include "office/Connection.h"
#include "office/OfficeRegister.h"
#include "office/Session.h"
#include "office/SharedNumbering.h"
#include "office/SharedSignatories.h"
#include "settings/LoggedEvents.h"
#include "settings/RegisterRules.h"

namespace office {

using settings::Book;
using settings::BookState;
using settings::PlacedMinute;

namespace {

// An invalid date, such as the closing date of a book still open, becomes a null string. A valid
// one becomes ISO text, the format in which entriesOf parses it again.
QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// entriesOf reads these columns by position, so a column added or moved here shifts the indexes
// there; id is at 10 and traco at 11.
constexpr char kBookColumns[] =
    "SELECT empresa, livro, orgao, numero, estado, abertura, encerramento, folhas, primeira, "
    "ultima, id, traco, termo_completo, sha256_livro FROM ortavel.livros "
    "WHERE chave_empresa = $1 ORDER BY id";

// A caller that means to write passes ids, which must come in empty. bloquear_livros is then
// called before the select, and each row's id is appended at the index of its book, so that a
// place found by the rules in the list leads to the row to change. Without ids nothing is locked,
// which suits plain reads and advance checks.
QList<Book> entriesOf(Connection& db, const QString& company, QList<qint64>* ids = nullptr) {
    if (ids != nullptr) {
        db.exec("SELECT ortavel.bloquear_livros($1)", {keyOf(company)});
    }
    const Result rows = db.exec(kBookColumns, {keyOf(company)});
    QList<Book> books;
    for (int row = 0; row < rows.rows(); ++row) {
        Book book;
        book.company = rows.text(row, 0);
        book.name = rows.text(row, 1);
        book.body = rows.text(row, 2);
        book.number = rows.integer(row, 3);
        // A stored number other than that of Closed reads as Open, so no value outside the two
        // gets into the list.
        book.state = rows.integer(row, 4) == static_cast<int>(BookState::Closed) ? BookState::Closed
                                                                                 : BookState::Open;
        // Text that is not an ISO date, an empty one included, gives an invalid QDate rather than
        // an error.
        book.opened = QDate::fromString(rows.text(row, 5), Qt::ISODate);
        book.closed = QDate::fromString(rows.text(row, 6), Qt::ISODate);
        book.sheetsPlanned = rows.integer(row, 7);
        book.firstSheet = rows.integer(row, 8);
        book.lastSheet = rows.integer(row, 9);
        book.restLine = settings::restLineOf(rows.integer(row, 11), settings::RestLine::Diagonal);
        book.closingStatesBook = rows.boolean(row, 12);
        book.closingSha256 = rows.text(row, 13);
        books << book;
        if (ids != nullptr) {
            ids->append(rows.integer64(row, 10));
        }
    }
    return books;
}

// A numbering row can exist while its folha is null, which recordOf reports as no record. Such
// rows are left out here for the same reason, so that booksOf is not handed a record the book does
// not have.
QList<settings::LastPage> recordsOf(Connection& db, const QString& company) {
    const Result rows = db.exec(
        "SELECT empresa, livro, folha FROM ortavel.numeracao "
        "WHERE chave_empresa = $1 AND folha IS NOT NULL ORDER BY id",
        {keyOf(company)});
    QList<settings::LastPage> records;
    for (int row = 0; row < rows.rows(); ++row) {
        records << settings::LastPage{rows.text(row, 0), rows.text(row, 1), rows.integer(row, 2)};
    }
    return records;
}

// Company and book go in twice, as written and as keys, because the selects compare the keys
// alone. Nothing is committed here; the caller's transaction decides whether the entry stays.
void insertEntry(Connection& db, const Book& book) {
    db.exec(
        "SELECT ortavel.registar_livro($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
        "$14, $15)",
        {book.company, book.name, keyOf(book.company), keyOf(book.name), book.body, book.number,
         static_cast<int>(book.state), dateText(book.opened), dateText(book.closed),
         book.sheetsPlanned, book.firstSheet, book.lastSheet, static_cast<int>(book.restLine),
         book.closingStatesBook, book.closingSha256});
}

}  // namespace

QList<Book> OfficeRegister::readBooks(const QString& company) {
    Connection& db = connection();
    // One state of the database for both.
    Transaction read(db);
    // By default PostgreSQL gives each statement its own snapshot, so a change committed between
    // the two selects could pair old entries with a newer record. REPEATABLE READ keeps the first
    // snapshot for both, and it has to be set before the transaction's first query.
    db.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    const QList<Book> entries = entriesOf(db, company);
    const QList<settings::LastPage> records = recordsOf(db, company);
    read.commit();
    return settings::booksOf(company, entries, records);
}

// An early answer for the user, taken without a lock. Another desk may open a book right after it,
// which is why openBook makes the same check again under the lock.
void OfficeRegister::checkNewBook(const Book& book) {
    settings::checkNewBookAgainst(entriesOf(connection(), book.company), book);
}

void OfficeRegister::checkTakesSheets(const QString& company, const QString& name) {
    settings::checkTakesSheets(entriesOf(connection(), company), company, name);
}

// As on a desk of its own, with the book kept from the other desks while
// it is checked and written.
void OfficeRegister::openBook(const Book& book) {
    Connection& db = connection();
    Transaction update(db);
    // Locking comes before reading, so that the entries and the record checked below stay as they
    // are, against desks that take the same lock, until the transaction ends. A book busy at
    // another desk ends the call here with EOffice, before its entry is written.
    lockBookForUpdate(db, book.company, book.name);
    QList<qint64> ids;
    const QList<Book> entries = entriesOf(db, book.company, &ids);
    settings::checkNewBookAgainst(entries, book);
    // No value from recordOnOpening leaves the record as it stands. A value goes through
    // setRecord, which logs the change as a correction in this same transaction.
    if (const std::optional<int> record =
            settings::recordOnOpening(entries, book, recordOf(db, book.company, book.name))) {
        setRecord(db, book.company, book.name, *record);
    }
    // An entry starts open whatever the caller filled in. Its last sheet is stored as 0 because
    // closeBook sets the real one; until then it follows from the numbering record, as
    // recordSpoiledSheet works it out.
    Book opened = book;
    opened.state = BookState::Open;
    opened.closed = QDate();
    opened.lastSheet = 0;
    insertEntry(db, opened);
    noteEvent(db, settings::bookOpened(opened));
    update.commit();
}

// A trial of the check in closeBook, with the resulting book and index dropped. No lock is taken,
// so the answer can be out of date by the time the book is closed, and closeBook checks again.
void OfficeRegister::checkClosing(const QString& company, const QString& name, const QDate& date) {
    Connection& db = connection();
    int index = -1;
    settings::checkedClosing(entriesOf(db, company), recordOf(db, company, name), company, name,
                             date, index);
}

void OfficeRegister::closeBook(const QString& company, const QString& name, const QDate& date,
                               const QString& bookSha256) {
    Connection& db = connection();
    Transaction update(db);
    lockBookForUpdate(db, company, name);
    QList<qint64> ids;
    const QList<Book> entries = entriesOf(db, company, &ids);
    // checkedClosing sets index to the place in entries of the book to close, and ids holds that
    // row's id at the same place: index 2 picks the third id. The initial -1 is no valid place, so
    // ids[index] depends on the call having set it.
    int index = -1;
    const Book book =
        settings::checkedClosing(entries, recordOf(db, company, name), company, name, date, index);
    // The row is addressed by its id, since a name can have several entries that differ by number.
    // The hash may be empty, and the flag after it is then false. The last sheet comes from the
    // book that checkedClosing returned, not from the stored entry.
    db.exec("SELECT ortavel.encerrar_livro($1, $2, $3, $4, $5)",
            {dateText(date), book.lastSheet, bookSha256, !bookSha256.isEmpty(), ids[index]});
    noteEvent(db, settings::bookClosed(company, name, book, date, bookSha256));
    update.commit();
}

// The minute and its meeting and signatories in one transaction.
void OfficeRegister::recordMinute(const PlacedMinute& minute,
                                  const settings::MinuteSignatures& signatures) {
    Connection& db = connection();
    Transaction record(db);
    // A negative meeting number is stored as 0: -1 becomes 0, while 12 stays 12. The document goes
    // as bytes rather than text, and the rest line as its number, which readMinutes turns back
    // with restLineOf.
    db.exec(
        "SELECT ortavel.registar_ata($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
        "$14)",
        {minute.company, minute.book, keyOf(minute.company), keyOf(minute.book), minute.bookNumber,
         minute.placed.toString(Qt::ISODate), minute.fileName, minute.first, minute.last,
         minute.sha256, Param::bytes(minute.document), static_cast<int>(minute.restLine),
         std::max(minute.meetingNumber, 0), minute.meetingDate.toString(Qt::ISODate)});
    noteEvent(db, settings::minutePlaced(minute));
    // The signatories are tied to the minute by company, book, book number and first sheet. They
    // are written on the same connection before the commit, so a failure here also keeps the
    // minute from being stored.
    if (!signatures.isEmpty()) {
        writeSignatures(db, minute.company, minute.book, minute.bookNumber, minute.first,
                        signatures);
    }
    record.commit();
}

namespace {

// Takes the connection as a parameter so that recordSpoiledSheet can read within its own
// transaction. The book number is part of the search because the sheets of books 1 and 2 under one
// name are counted apart.
QList<settings::SpoiledSheet> spoiledIn(Connection& db, const QString& company, const QString& book,
                                        int bookNumber) {
    const Result rows = db.exec(
        "SELECT empresa, livro, numero_livro, folha, motivo, quem, data, reimpressa "
        "FROM ortavel.folhas_inutilizadas WHERE chave_empresa = $1 AND chave_livro = $2 AND "
        "numero_livro = $3 ORDER BY id",
        {keyOf(company), keyOf(book), bookNumber});
    QList<settings::SpoiledSheet> found;
    for (int row = 0; row < rows.rows(); ++row) {
        // The values fill SpoiledSheet in the order of its members, so the select's columns must
        // keep that order too.
        found << settings::SpoiledSheet{rows.text(row, 0),
                                        rows.text(row, 1),
                                        rows.integer(row, 2),
                                        rows.integer(row, 3),
                                        rows.text(row, 4),
                                        rows.text(row, 5),
                                        QDateTime::fromString(rows.text(row, 6), Qt::ISODate),
                                        rows.boolean(row, 7)};
    }
    return found;
}

}  // namespace

void OfficeRegister::recordSpoiledSheet(const settings::SpoiledSheet& spoiled) {
    Connection& db = connection();
    Transaction update(db);
    lockBookForUpdate(db, spoiled.company, spoiled.book);
    QList<qint64> ids;
    const QList<Book> entries = entriesOf(db, spoiled.company, &ids);
    const std::optional<int> record = recordOf(db, spoiled.company, spoiled.book);
    // When no open entry has this name and number, checkSpoiling is given a book with just its
    // names and registered unset, and the decision is left to that rule.
    Book book;
    book.company = spoiled.company;
    book.name = spoiled.book;
    book.registered = false;
    for (const Book& entry : entries) {
        if (entry.state == BookState::Open && settings::sameBookName(entry.name, spoiled.book) &&
            entry.number == spoiled.bookNumber) {
            book = entry;
            // An open entry has no last sheet of its own yet, so the record supplies it. Without a
            // record it is the sheet before the first: a book starting at sheet 5 gets 4, which
            // means that no sheet has been used.
            book.lastSheet = record.value_or(entry.firstSheet - 1);
        }
    }
    settings::checkSpoiling(book, spoiledIn(db, spoiled.company, spoiled.book, spoiled.bookNumber),
                            spoiled.sheet, spoiled.reason);
    // The names are written in the spelling of the matched entry, not the caller's. The reason is
    // trimmed only for storing; the check above saw it as it was given.
    db.exec("SELECT ortavel.inutilizar_folha($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
            {book.company, book.name, keyOf(book.company), keyOf(book.name), book.number,
             spoiled.sheet, spoiled.reason.trimmed(), spoiled.who,
             spoiled.when.toString(Qt::ISODate), spoiled.reprinted});
    noteEvent(db, settings::sheetSpoiled(book, spoiled));
    update.commit();
}

QList<settings::SpoiledSheet> OfficeRegister::readSpoiledSheets(const QString& company,
                                                                const QString& book,
                                                                int bookNumber) {
    return spoiledIn(connection(), company, book, bookNumber);
}

// Documents can be large, so they are fetched only on request and otherwise stay empty in the
// minutes returned. Their column comes last in the longer select, which lets both selects share
// indexes 0 to 10; index 11 exists only with documents.
QList<PlacedMinute> OfficeRegister::readMinutes(const QString& company, const QString& book,
                                                int bookNumber, bool withDocuments) {
    const char* sql =
        withDocuments
            ? "SELECT empresa, livro, numero_livro, data, ficheiro, primeira, ultima, "
              "sha256, traco, numero_ata, data_ata, documento FROM ortavel.atas WHERE "
              "chave_empresa = $1 AND "
              "chave_livro = $2 AND numero_livro = $3 ORDER BY id"
            : "SELECT empresa, livro, numero_livro, data, ficheiro, primeira, ultima, "
              "sha256, traco, numero_ata, data_ata FROM ortavel.atas WHERE chave_empresa = $1 AND "
              "chave_livro = $2 AND numero_livro = $3 ORDER BY id";
    const Result rows = connection().exec(sql, {keyOf(company), keyOf(book), bookNumber});
    QList<PlacedMinute> minutes;
    for (int row = 0; row < rows.rows(); ++row) {
        PlacedMinute minute;
        minute.company = rows.text(row, 0);
        minute.book = rows.text(row, 1);
        minute.bookNumber = rows.integer(row, 2);
        minute.placed = QDateTime::fromString(rows.text(row, 3), Qt::ISODate);
        minute.fileName = rows.text(row, 4);
        minute.first = rows.integer(row, 5);
        minute.last = rows.integer(row, 6);
        minute.sha256 = rows.text(row, 7);
        minute.restLine = settings::restLineOf(rows.integer(row, 8), settings::RestLine::None);
        minute.meetingNumber = rows.integer(row, 9);
        minute.meetingDate = QDate::fromString(rows.text(row, 10), Qt::ISODate);
        if (withDocuments) {
            minute.document = rows.bytes(row, 11);
        }
        minutes << minute;
    }
    return minutes;
}

// Collects the names under which books occur in five tables, numbered 1 to 5 in origem. Runs,
// register entries and numbering records count under number 0, minutes and spoiled sheets under
// their own book number. DISTINCT ON keeps one row for each number, company key and book key, with
// the spelling from the lowest origem and then the lowest id.
QList<settings::NamedBook> OfficeRegister::readNamedBooks() {
    // A book with two runs, an entry and minutes in book 1 gives two rows: number 0 as spelled in
    // its first run, and number 1 as spelled in its first minute. The inner ORDER BY must begin
    // with the DISTINCT ON columns, and the outer one puts the rows with number 0 first, since
    // false sorts before true.
    const Result rows = connection().exec(
        "SELECT empresa, livro, numero FROM ("
        "SELECT DISTINCT ON (numero, chave_empresa, chave_livro) empresa, livro, numero, id, "
        "origem "
        "FROM ("
        "SELECT empresa, livro, chave_empresa, chave_livro, 0 AS numero, id, 1 AS origem "
        "FROM ortavel.impressoes "
        "UNION ALL SELECT empresa, livro, chave_empresa, chave_livro, 0, id, 2 FROM ortavel.livros "
        "UNION ALL SELECT empresa, livro, chave_empresa, chave_livro, 0, id, 3 "
        "FROM ortavel.numeracao WHERE folha IS NOT NULL "
        "UNION ALL SELECT empresa, livro, chave_empresa, chave_livro, numero_livro, id, 4 "
        "FROM ortavel.atas "
        "UNION ALL SELECT empresa, livro, chave_empresa, chave_livro, numero_livro, id, 5 "
        "FROM ortavel.folhas_inutilizadas) todos "
        "ORDER BY numero, chave_empresa, chave_livro, origem, id) um "
        "ORDER BY numero > 0, origem, id");
    QList<settings::NamedBook> named;
    for (int row = 0; row < rows.rows(); ++row) {
        named << settings::NamedBook{rows.text(row, 0), rows.text(row, 1), rows.integer(row, 2)};
    }
    return named;
}

}  // namespace office
