/*
 * Words what a closing term says of its book beyond the count of sheets: the minutes, the spoiled
 * sheets and the hash of the book's file. closingStatement decides whether a book has such a
 * statement and takes the hash saved with it; bookStatement makes the lines from what it is given.
 * The lines are meant for termText, which puts them into the term.
 */
#include "books/BookStatement.h"

#include <QLocale>

#include "books/BooksTexts.h"
#include "settings/CountAgreement.h"

namespace books {

QStringList bookStatement(const QList<settings::PlacedMinute>& minutes, const QString& bookSha256,
                          const QList<settings::SpoiledSheet>& spoiled) {
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    QStringList lines;
    lines << QString::fromUtf8(minutes.isEmpty() ? texts::kStatementNoMinutes
                                                 : texts::kStatementMinutes);
    for (int m = 0; m < minutes.size(); ++m) {
        const settings::PlacedMinute& minute = minutes[m];
        const QString date = portuguese.toString(settings::minuteDate(minute),
                                                 QString::fromUtf8(texts::kStatementDate));
        // Sheets 1 to 3 count 3 - 1 + 1 = 3 and take the plural wording; a single sheet takes the
        // one without %4.
        lines << settings::agreeing(minute.last - minute.first + 1, texts::kStatementMinute,
                                    {QString::number(settings::minuteNumber(minute, m + 1)), date,
                                     QString::number(minute.first), QString::number(minute.last)});
    }
    if (!spoiled.isEmpty()) {
        lines << QString::fromUtf8(texts::kStatementSpoiled);
    }
    for (const settings::SpoiledSheet& sheet : spoiled) {
        lines << QString::fromUtf8(texts::kStatementSpoiledSheet)
                     .arg(QString::number(sheet.sheet),
                          portuguese.toString(sheet.when.date(),
                                              QString::fromUtf8(texts::kStatementDate)),
                          sheet.reason);
    }
    // These three lines end every statement, so even a book without minutes or spoiled sheets gets
    // four lines.
    lines << QString() << QString::fromUtf8(texts::kStatementHash) << bookSha256;
    return lines;
}

QStringList closingStatement(const settings::Book& book,
                             const QList<settings::PlacedMinute>& minutes,
                             const QList<settings::SpoiledSheet>& spoiled) {
    // Both conditions must hold. With the empty list termText adds nothing, not even the blank
    // line.
    if (book.state != settings::BookState::Closed || !book.closingStatesBook) {
        return {};
    }
    return bookStatement(minutes, book.closingSha256, spoiled);
}

}  // namespace books
