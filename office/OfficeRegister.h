#pragma once

#include "settings/Register.h"

namespace office {

// The register shared by the desks of an office, in its PostgreSQL
// database (raising EOffice when it cannot be reached). Written in
// SharedCompanies.cpp, SharedNumbering.cpp, SharedBooks.cpp,
// SharedSignatories.cpp and SharedSignatureRecords.cpp, by what it keeps.
class OfficeRegister : public settings::Register {
  public:
    bool sharedAmongDesks() const override { return true; }

    void readCompanies(const std::function<void(const settings::CompanyTexts&)>& add) override;
    // In the order the companies were added (listing.inNameOrder unset), a
    // company's place its row's id.
    void readCompanyListing(settings::CompanyListing& listing) override;
    std::optional<settings::CompanyTexts> readListedCompany(
        const settings::ListedCompany& listed) override;
    void saveCompany(const settings::CompanyTexts& company) override;
    // The list is read and written in one transaction, the table locked
    // against another desk's import meanwhile.
    int importCompanies(const QList<settings::CompanyTexts>& companies) override;
    void deleteCompany(const QString& name) override;
    // Those the upgrade of the office's tables merged, told to the first
    // desk that asks.
    QList<settings::MergedSpellings> takeMergedSpellings() override;

    std::optional<int> readLastPage(const QString& company, const QString& book) override;
    void readLastPages(const std::function<void(const settings::LastPage&)>& add) override;
    void correctLastPage(const QString& company, const QString& book, int page) override;
    std::optional<int> recordRun(const settings::PrintedRun& run, bool waitIfBusy,
                                 bool giveBack) override;
    QList<settings::PrintedRun> readRuns(const QString& company, const QString& book) override;
    std::optional<settings::ChainBreak> checkHistory() override;

    // One state of the database for the entries and the records.
    QList<settings::Book> readBooks(const QString& company) override;
    void checkNewBook(const settings::Book& book) override;
    // In one statement: the register's entries alone say whether the book
    // takes sheets.
    void checkTakesSheets(const QString& company, const QString& name) override;
    // The book kept from the other desks while it is checked and written.
    void openBook(const settings::Book& book) override;
    void checkClosing(const QString& company, const QString& name, const QDate& date) override;
    void closeBook(const QString& company, const QString& name, const QDate& date,
                   const QString& bookSha256) override;

    // With its signatures, in one transaction.
    void recordMinute(const settings::PlacedMinute& minute,
                      const settings::MinuteSignatures& signatures = {}) override;
    QList<settings::PlacedMinute> readMinutes(const QString& company, const QString& book,
                                              int bookNumber, bool withDocuments) override;
    // Checked against the book as the office holds it, kept from the other
    // desks while it is checked and written.
    void recordSpoiledSheet(const settings::SpoiledSheet& spoiled) override;
    QList<settings::SpoiledSheet> readSpoiledSheets(const QString& company, const QString& book,
                                                    int bookNumber) override;

    // Written in SharedSignatories.cpp; each save replaces the rows in one
    // transaction.
    QList<settings::Member> readMembers(const QString& company) override;
    void saveMembers(const QString& company, const QList<settings::Member>& members) override;
    QMap<int, settings::MinuteSignatures> readSignatures(const QString& company,
                                                         const QString& book,
                                                         int bookNumber) override;
    void saveSignatures(const QString& company, const QString& book, int bookNumber, int first,
                        const settings::MinuteSignatures& signatures) override;

    // The runs this desk reserved on the office's books and never recorded,
    // whose books no desk holds now (a run still printing on this desk, in
    // another instance of the program, holds its book).
    QList<settings::Reservation> readLeftReservations() override;

    // Written in SharedSignatureRecords.cpp: a signature made at any desk
    // of the office is told missing at every other.
    void recordSignature(const settings::RecordedSignature& signature) override;
    QList<settings::RecordedSignature> readSignatureRecords(const QByteArray& signedFrom) override;
    QList<settings::RecordedSignature> readEverySignatureRecord() override;

    QList<settings::NamedBook> readNamedBooks() override;
};

}  // namespace office
