/*
 * Turns each change to a book, other than a run, into a LoggedEvent whose fields are the texts the
 * chain hashes. Each builder fixes the kind and the order of the fields, and writes numbers in
 * decimal and dates in ISO form. noteEvent then passes the parts of the event on, one by one, to
 * the overload that takes them apart. Another order or format here would give the same event
 * another hash.
 */
#include "settings/LoggedEvents.h"

#include "settings/Companies.h"

namespace settings {
namespace {

// An invalid date still takes its place in the list, as an empty text.
QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

}  // namespace

LoggedEvent bookOpened(const Book& opened) {
    return {"livro aberto",
            opened.company,
            opened.name,
            {opened.company, opened.name, QString::number(opened.number), opened.body,
             dateText(opened.opened), QString::number(opened.sheetsPlanned),
             QString::number(opened.firstSheet)}};
}

LoggedEvent bookClosed(const QString& company, const QString& name, const Book& book,
                       const QDate& date, const QString& bookSha256) {
    return {"livro encerrado",
            company,
            name,
            {company, name, QString::number(book.number), dateText(date),
             QString::number(book.lastSheet), bookSha256}};
}

LoggedEvent minutePlaced(const PlacedMinute& minute) {
    return {"ata",
            minute.company,
            minute.book,
            {minute.company, minute.book, QString::number(minute.bookNumber),
             QString::number(minute.first), QString::number(minute.last), minute.sha256,
             minute.fileName, minute.placed.toString(Qt::ISODate)}};
}

LoggedEvent sheetSpoiled(const Book& book, const SpoiledSheet& spoiled) {
    // The reason loses its outer blanks before it is hashed, so " torn " and "torn" give the same
    // field.
    return {"folha inutilizada",
            book.company,
            book.name,
            {book.company, book.name, QString::number(book.number), QString::number(spoiled.sheet),
             spoiled.reason.trimmed(), spoiled.who, spoiled.when.toString(Qt::ISODate),
             spoiled.reprinted ? QStringLiteral("1") : QStringLiteral("0")}};
}

LoggedEvent signaturesSaved(const QString& company, const QString& book, int bookNumber, int first,
                            const MinuteSignatures& signatures) {
    LoggedEvent event{"assinaturas",
                      company,
                      book,
                      {company, book, QString::number(bookNumber), QString::number(first),
                       QString::number(static_cast<int>(signatures.kind))}};
    // Three fields for each signatory follow the five fixed ones, in list order: two signatories
    // make eleven fields, and swapping them changes the hash.
    for (const Signatory& signatory : signatures.signatories) {
        event.fields << signatory.name << QString::number(static_cast<int>(signatory.role))
                     << signatory.signedOn.toString(Qt::ISODate);
    }
    return event;
}

void noteEvent(Registry& registry, const LoggedEvent& event) {
    noteEvent(registry, event.kind, event.company, event.book, event.fields);
}

}  // namespace settings
