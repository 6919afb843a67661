#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/CompanySpellings.h"
#include "settings/DeskContents.h"
#include "settings/HistoryChain.h"
#include "settings/Reservations.h"
#include "settings/Signatories.h"
#include "settings/SignatureRecords.h"

// The register of books and their numbering, over whichever store keeps it:
// the companies, the books, their records, the log of runs and corrections,
// the minutes placed, the spoiled sheets, the reservations of runs and the
// electronic signatures made (settings/SignatureRecords.h). A
// desk of its own keeps it in its SQLite store (DeskRegister); the desks of
// an office share it through PostgreSQL (office::OfficeRegister). Each
// function does what the settings function of the same name describes
// (settings/Companies.h, settings/Books.h), and the rules both stores
// follow are in settings/RegisterRules.h.
namespace settings {

class Register {
  public:
    virtual ~Register() = default;

    // Whether desks share it, each holding a book from the others while it
    // numbers the book's sheets (office::BookHold).
    virtual bool sharedAmongDesks() const = 0;

    // The companies.
    virtual void readCompanies(const std::function<void(const CompanyTexts&)>& add) = 0;
    // What the companies window lists (names and numbers), and the whole
    // company of a listed entry, read as it is saved now (none when it was
    // changed or deleted since it was listed).
    virtual void readCompanyListing(CompanyListing& listing) = 0;
    virtual std::optional<CompanyTexts> readListedCompany(const ListedCompany& listed) = 0;
    virtual void saveCompany(const CompanyTexts& company) = 0;
    virtual int importCompanies(const QList<CompanyTexts>& companies) = 0;
    virtual void deleteCompany(const QString& name) = 0;
    // The store as it is upgraded to companies known by their taxpayer
    // number: the spellings of one number it merged into one company and
    // has not told of yet, each told once (the desk's store merges them
    // here; the office's database as its tables are upgraded).
    virtual QList<MergedSpellings> takeMergedSpellings() = 0;

    // The records and the log. In an office, a book another desk is printing
    // is not corrected; a run's record clears its reservation and, with
    // giveBack, gives the book back when this desk holds it.
    virtual std::optional<int> readLastPage(const QString& company, const QString& book) = 0;
    virtual void readLastPages(const std::function<void(const LastPage&)>& add) = 0;
    virtual void correctLastPage(const QString& company, const QString& book, int page) = 0;
    virtual std::optional<int> recordRun(const PrintedRun& run, bool waitIfBusy = true,
                                         bool giveBack = true) = 0;
    virtual QList<PrintedRun> readRuns(const QString& company, const QString& book) = 0;
    // Where the chain of the whole log breaks first (settings/HistoryChain.h);
    // none when it is whole.
    virtual std::optional<ChainBreak> checkHistory() = 0;

    // The books.
    virtual QList<Book> readBooks(const QString& company) = 0;
    std::optional<Book> readOpenBook(const QString& company, const QString& name);
    int nextBookNumber(const QString& company, const QString& name);
    virtual void checkNewBook(const Book& book) = 0;
    virtual void checkTakesSheets(const QString& company, const QString& name) = 0;
    virtual void openBook(const Book& book) = 0;
    virtual void checkClosing(const QString& company, const QString& name, const QDate& date) = 0;
    virtual void closeBook(const QString& company, const QString& name, const QDate& date,
                           const QString& bookSha256 = {}) = 0;

    // The minutes and the spoiled sheets.
    // The minute with its meeting and signatories (none when empty), all
    // or nothing.
    virtual void recordMinute(const PlacedMinute& minute,
                              const MinuteSignatures& signatures = {}) = 0;
    virtual QList<PlacedMinute> readMinutes(const QString& company, const QString& book,
                                            int bookNumber, bool withDocuments = false) = 0;
    virtual void recordSpoiledSheet(const SpoiledSheet& spoiled) = 0;
    virtual QList<SpoiledSheet> readSpoiledSheets(const QString& company, const QString& book,
                                                  int bookNumber) = 0;

    // Who signs: the company's members, and each minute's meeting and
    // signatories (by the minute's first sheet), each saved whole.
    virtual QList<Member> readMembers(const QString& company) = 0;
    virtual void saveMembers(const QString& company, const QList<Member>& members) = 0;
    virtual QMap<int, MinuteSignatures> readSignatures(const QString& company, const QString& book,
                                                       int bookNumber) = 0;
    virtual void saveSignatures(const QString& company, const QString& book, int bookNumber,
                                int first, const MinuteSignatures& signatures) = 0;

    // The reservations of runs this desk made and never recorded (its
    // program killed during them), oldest first, to be asked about before
    // their books are numbered again.
    virtual QList<Reservation> readLeftReservations() = 0;

    // The electronic signatures made on this register's desks: one
    // recorded, and those recorded as made on the file of that SHA-256, in
    // the order they were recorded.
    virtual void recordSignature(const RecordedSignature& signature) = 0;
    virtual QList<RecordedSignature> readSignatureRecords(const QByteArray& signedFrom) = 0;
    // The recorded signatures that the file of that SHA-256, holding held
    // signatures, does not hold: those made on it, and on the files they
    // made, in turn, that hold more than it, in the order they were made
    // (by the signatures each file holds). A file all of whose signatures
    // were stripped is byte for byte the unsigned file they were made on:
    // it misses them all. A file no signature was recorded on misses none.
    QList<RecordedSignature> missingSignatures(const QByteArray& sha256, int held);
    // Every signature recorded, for reading the store whole (a copy into
    // another).
    virtual QList<RecordedSignature> readEverySignatureRecord() = 0;

    // For reading the store whole (a copy into another): each company's
    // book that it names, once each: those of the log, the register and the
    // records (number 0), then each numbered book that minutes or
    // spoiled sheets name.
    virtual QList<NamedBook> readNamedBooks() = 0;
};

// The register in this desk's own store.
class DeskRegister : public Register {
  public:
    bool sharedAmongDesks() const override { return false; }

    void readCompanies(const std::function<void(const CompanyTexts&)>& add) override;
    void readCompanyListing(CompanyListing& listing) override;
    std::optional<CompanyTexts> readListedCompany(const ListedCompany& listed) override;
    void saveCompany(const CompanyTexts& company) override;
    int importCompanies(const QList<CompanyTexts>& companies) override;
    void deleteCompany(const QString& name) override;
    QList<MergedSpellings> takeMergedSpellings() override;

    std::optional<int> readLastPage(const QString& company, const QString& book) override;
    void readLastPages(const std::function<void(const LastPage&)>& add) override;
    void correctLastPage(const QString& company, const QString& book, int page) override;
    std::optional<int> recordRun(const PrintedRun& run, bool waitIfBusy, bool giveBack) override;
    QList<PrintedRun> readRuns(const QString& company, const QString& book) override;
    std::optional<ChainBreak> checkHistory() override;

    QList<Book> readBooks(const QString& company) override;
    void checkNewBook(const Book& book) override;
    void checkTakesSheets(const QString& company, const QString& name) override;
    void openBook(const Book& book) override;
    void checkClosing(const QString& company, const QString& name, const QDate& date) override;
    void closeBook(const QString& company, const QString& name, const QDate& date,
                   const QString& bookSha256) override;

    void recordMinute(const PlacedMinute& minute, const MinuteSignatures& signatures = {}) override;
    QList<PlacedMinute> readMinutes(const QString& company, const QString& book, int bookNumber,
                                    bool withDocuments) override;
    void recordSpoiledSheet(const SpoiledSheet& spoiled) override;
    QList<SpoiledSheet> readSpoiledSheets(const QString& company, const QString& book,
                                          int bookNumber) override;

    QList<Member> readMembers(const QString& company) override;
    void saveMembers(const QString& company, const QList<Member>& members) override;
    QMap<int, MinuteSignatures> readSignatures(const QString& company, const QString& book,
                                               int bookNumber) override;
    void saveSignatures(const QString& company, const QString& book, int bookNumber, int first,
                        const MinuteSignatures& signatures) override;

    QList<Reservation> readLeftReservations() override;
    void recordSignature(const RecordedSignature& signature) override;
    QList<RecordedSignature> readSignatureRecords(const QByteArray& signedFrom) override;
    QList<RecordedSignature> readEverySignatureRecord() override;
    QList<NamedBook> readNamedBooks() override;
};

// The desk's own register, one for the program.
Register& deskRegister();

}  // namespace settings
