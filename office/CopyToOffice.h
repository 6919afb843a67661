#pragma once

#include <QStringList>

namespace office {

// What a copy of the desk's own store into the office database did.
struct CopyReport {
    // The desk's companies: new to the office; found there with empty
    // fields that the desk's filled; found there already as the desk has
    // them; found there with fields that differ from the desk's (the
    // office's stay). A company filled in may differ too.
    int companiesAdded = 0;
    int companiesCompleted = 0;
    int companiesSame = 0;
    int companiesDiffering = 0;
    // The desk's numbering records: the office's raised to the desk's, or
    // already at it or past it.
    int recordsRaised = 0;
    int recordsSame = 0;
    // Entries of the desk's log that the office's lacked.
    int runsCopied = 0;
    // Books of the desk's register, and minutes placed in them, that the
    // office's register lacked.
    int booksAdded = 0;
    int minutesAdded = 0;
    // Spoiled sheets of the desk's books that the office's lacked.
    int spoiledSheetsAdded = 0;
    // The desk's companies, by the desk's names, in the desk's order: those
    // counted as differing; those not copied at all, as the office has a
    // company of the same name with another taxpayer number (none of their
    // records, log, books or minutes copied either). Both left for the user
    // to settle.
    QStringList differing = {};
    QStringList refused = {};

    bool operator==(const CopyReport&) const = default;
};

// Brings what the desk kept in its own store before it used the office
// database (its companies, numbering records and their log, register of
// books and minutes) into the office database, in one transaction: all or
// nothing. Nothing of the office's is lost or lowered and nothing is
// written twice, so a second copy changes nothing:
// - a company is matched as an import matches it (taxpayer number, then
//   name, never two of one name and different taxpayer numbers, which are
//   refused); a new one is added, a matched one keeps its fields and has its
//   empty ones filled from the desk's; the desk's numbering, log, books and
//   minutes of a matched company go under the office's name for it;
// - a record rises to the desk's, never lower; a book that another desk is
//   printing makes the copy fail, telling so;
// - a log entry is copied unless the office has the same one (company,
//   book, date, sheets, ending and record), as many times as the desk has
//   it;
// - a book is added unless the office registers the company's book of that
//   name and number; a minute unless its book has one placed from the same
//   file (its SHA-256) on the same first sheet, with the meeting's number
//   and date it was placed with; a spoiled sheet unless its book has that
//   sheet spoiled;
// - a signature the desk recorded unless the office records the same one
//   (the files signed and written, the signer, the time and the signatures).
// The desk's store is read through its register (settings::deskRegister).
// Raises EOffice when the server cannot be reached or refuses it.
CopyReport copyToOffice();

}  // namespace office
