/*
 * Holds the rules of a register that need no particular store, and the register over the desk's
 * own store. The methods of Register work from lists that its virtual methods read, so they serve
 * whichever store is behind them. DeskRegister has no fields of its own: nearly all its methods
 * pass the call on to a settings function, while readNamedBooks puts its answer together here from
 * several lists. deskRegister gives out the program's one instance.
 */
#include "settings/Register.h"

#include <QSet>

#include <algorithm>

namespace settings {

std::optional<Book> Register::readOpenBook(const QString& company, const QString& name) {
    // The books come through the virtual readBooks at each call, so one rule picks the open book
    // for every store.
    return openBookNamed(readBooks(company), name);
}

int Register::nextBookNumber(const QString& company, const QString& name) {
    // The number is worked out from the books just read and is not reserved here.
    return nextNumberAmong(readBooks(company), name);
}

// Follows the records from file to file, starting with the one given. Say A is unsigned, signing
// it made B with 1 signature, and signing B made C with 2. From A with held 0 the walk finds the
// records of B and C; from B with held 1, only that of C.
QList<RecordedSignature> Register::missingSignatures(const QByteArray& sha256, int held) {
    QList<RecordedSignature> missing;
    QList<QByteArray> files{sha256};
    QSet<QByteArray> seen;
    while (!files.isEmpty()) {
        const QByteArray file = files.takeFirst();
        // Two records may name the same signed file. Without this test its records would be listed
        // twice, and records that lead back to an earlier file would keep the loop going for ever.
        if (seen.contains(file)) {
            continue;
        }
        seen.insert(file);
        for (const RecordedSignature& signature : readSignatureRecords(file)) {
            // A record that holds no more than held is left out, and the file it made is not
            // followed from it.
            if (signature.signatures > held) {
                missing << signature;
                files << signature.signedFile;
            }
        }
    }
    // The walk yields records file by file, not by count, so they are put in order of signatures
    // here. The sort is stable: two records of the same count, as when one file was signed twice
    // apart, stay in the order they were found.
    std::stable_sort(missing.begin(), missing.end(),
                     [](const RecordedSignature& a, const RecordedSignature& b) {
                         return a.signatures < b.signatures;
                     });
    return missing;
}

void DeskRegister::readCompanies(const std::function<void(const CompanyTexts&)>& add) {
    // The settings:: is needed here and in the methods below that share their function's name:
    // without it the name would mean the method itself, which would call itself without end.
    settings::readCompanies(add);
}

void DeskRegister::readCompanyListing(CompanyListing& listing) {
    settings::readCompanyListing(listing);
}

std::optional<CompanyTexts> DeskRegister::readListedCompany(const ListedCompany& listed) {
    return settings::readListedCompany(listed);
}

void DeskRegister::saveCompany(const CompanyTexts& company) {
    settings::saveCompany(company);
}

int DeskRegister::importCompanies(const QList<CompanyTexts>& companies) {
    return settings::importCompanies(companies);
}

void DeskRegister::deleteCompany(const QString& name) {
    settings::deleteCompany(name);
}

QList<MergedSpellings> DeskRegister::takeMergedSpellings() {
    return mergeSpellingsOfOneTaxpayer();
}

std::optional<int> DeskRegister::readLastPage(const QString& company, const QString& book) {
    return settings::readLastPage(company, book);
}

void DeskRegister::readLastPages(const std::function<void(const LastPage&)>& add) {
    settings::readLastPages(add);
}

void DeskRegister::correctLastPage(const QString& company, const QString& book, int page) {
    settings::correctLastPage(company, book, page);
}

// A desk holds no book from others: there is none to give back.
std::optional<int> DeskRegister::recordRun(const PrintedRun& run, bool waitIfBusy,
                                           bool /*giveBack*/) {
    return settings::recordRun(run, waitIfBusy);
}

QList<PrintedRun> DeskRegister::readRuns(const QString& company, const QString& book) {
    return settings::readRuns(company, book);
}

std::optional<ChainBreak> DeskRegister::checkHistory() {
    return settings::checkHistory();
}

QList<Book> DeskRegister::readBooks(const QString& company) {
    return settings::readBooks(company);
}

void DeskRegister::checkNewBook(const Book& book) {
    settings::checkNewBook(book);
}

void DeskRegister::checkTakesSheets(const QString& company, const QString& name) {
    // The settings function takes the books as a list, so the company's are read here first.
    settings::checkTakesSheets(settings::readBooks(company), company, name);
}

void DeskRegister::openBook(const Book& book) {
    settings::openBook(book);
}

void DeskRegister::checkClosing(const QString& company, const QString& name, const QDate& date) {
    settings::checkClosing(company, name, date);
}

void DeskRegister::closeBook(const QString& company, const QString& name, const QDate& date,
                             const QString& bookSha256) {
    settings::closeBook(company, name, date, bookSha256);
}

void DeskRegister::recordMinute(const PlacedMinute& minute, const MinuteSignatures& signatures) {
    settings::recordMinute(minute, signatures);
}

QList<PlacedMinute> DeskRegister::readMinutes(const QString& company, const QString& book,
                                              int bookNumber, bool withDocuments) {
    return settings::readMinutes(company, book, bookNumber, withDocuments);
}

void DeskRegister::recordSpoiledSheet(const SpoiledSheet& spoiled) {
    settings::recordSpoiledSheet(spoiled);
}

QList<SpoiledSheet> DeskRegister::readSpoiledSheets(const QString& company, const QString& book,
                                                    int bookNumber) {
    return settings::readSpoiledSheets(company, book, bookNumber);
}

QList<Member> DeskRegister::readMembers(const QString& company) {
    return settings::readMembers(company);
}

void DeskRegister::saveMembers(const QString& company, const QList<Member>& members) {
    settings::saveMembers(company, members);
}

QMap<int, MinuteSignatures> DeskRegister::readSignatures(const QString& company,
                                                         const QString& book, int bookNumber) {
    return settings::readSignatures(company, book, bookNumber);
}

void DeskRegister::saveSignatures(const QString& company, const QString& book, int bookNumber,
                                  int first, const MinuteSignatures& signatures) {
    settings::saveSignatures(company, book, bookNumber, first, signatures);
}

QList<Reservation> DeskRegister::readLeftReservations() {
    return settings::readLeftReservations();
}

void DeskRegister::recordSignature(const RecordedSignature& signature) {
    settings::recordSignature(signature);
}

QList<RecordedSignature> DeskRegister::readSignatureRecords(const QByteArray& signedFrom) {
    return settings::readSignatureRecords(signedFrom);
}

QList<RecordedSignature> DeskRegister::readEverySignatureRecord() {
    return settings::readEverySignatureRecord();
}

QList<NamedBook> DeskRegister::readNamedBooks() {
    // The order decides which spelling is kept: the log's comes first, then the register's, then
    // that of the page records, and a later spelling of a book already listed is dropped.
    QList<NamedBook> named = booksInLog() + booksInRegister();
    readLastPages([&](const LastPage& record) { named << NamedBook{record.company, record.book}; });
    QList<NamedBook> books;
    for (const NamedBook& book : named) {
        // Two books are the same when sameCompanyName and sameBookName say so, whatever their
        // exact texts, so each is compared with those already kept. The number plays no part in
        // this first list.
        const bool listed = std::any_of(books.begin(), books.end(), [&](const NamedBook& other) {
            return sameCompanyName(other.company, book.company) &&
                   sameBookName(other.book, book.book);
        });
        if (!listed) {
            books << book;
        }
    }
    // Taken as it comes, with no test for repeats among its own entries; only the books of spoiled
    // sheets are compared before they are added.
    QList<NamedBook> numbered = booksWithMinutes();
    for (const NamedBook& book : booksWithSpoiledSheets()) {
        // Here the number counts as well: if book 1 has minutes, a spoiled sheet in book 1 adds
        // nothing, while one in book 2 of the same name adds an entry.
        const bool listed =
            std::any_of(numbered.begin(), numbered.end(), [&](const NamedBook& other) {
                return sameCompanyName(other.company, book.company) &&
                       sameBookName(other.book, book.book) && other.number == book.number;
            });
        if (!listed) {
            numbered << book;
        }
    }
    // The two lists are not compared with each other, so a book in the log that also has minutes
    // appears in both, once by name and once with its number.
    return books + numbered;
}

Register& deskRegister() {
    // Made at the first call, which C++ guarantees happens once even with several threads, and
    // kept until the program ends. Callers get a reference and do not own it.
    static DeskRegister desk;
    return desk;
}

}  // namespace settings
