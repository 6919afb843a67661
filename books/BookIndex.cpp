/*
 * Words a book's index as text lines and lays such lines out on sheets, in two separate steps.
 * indexLines turns the book, its minutes, their signatures and its spoiled sheets into one list,
 * adding the lines of signatoryLines after each minute's; indexRun cuts a list into sheets and
 * draws them through a callback. Minutes and spoiled sheets keep the order the caller gives them,
 * as nothing here sorts.
 */
#include "books/BookIndex.h"

#include <QLocale>

#include "books/BookSheets.h"
#include "books/BooksTexts.h"
#include "books/MinuteSigners.h"
#include "settings/CountAgreement.h"

namespace books {

namespace {

// Gives one line a signatory, in one of four wordings. A signature in the PDF is looked at first,
// so a signatory who also has a day on paper is listed by the PDF's alone.
QStringList signatoryLines(const QList<settings::Signatory>& signatories,
                           const QLocale& portuguese) {
    QStringList lines;
    for (const settings::Signatory& signatory : signatories) {
        if (signatory.hasSignedInPdf()) {
            // The arg with several arguments fills its places in one pass, so a "%3" inside a name
            // stays as text. A signature without a valid time takes the wording with no day.
            lines << (signatory.pdfSignedAt.isValid()
                          ? QString::fromUtf8(texts::kIndexSignedInPdf)
                                .arg(signatoryText(signatory), signatory.pdfSigner,
                                     portuguese.toString(signatory.pdfSignedAt.date(),
                                                         QString::fromUtf8(texts::kStatementDate)))
                          : QString::fromUtf8(texts::kIndexSignedInPdfUndated)
                                .arg(signatoryText(signatory), signatory.pdfSigner));
            continue;
        }
        lines << (signatory.hasSigned()
                      ? QString::fromUtf8(texts::kIndexSigned)
                            .arg(signatoryText(signatory),
                                 portuguese.toString(signatory.signedOn,
                                                     QString::fromUtf8(texts::kStatementDate)))
                      : QString::fromUtf8(texts::kIndexToSign).arg(signatoryText(signatory)));
    }
    return lines;
}

}  // namespace

QStringList indexLines(const settings::Book& book, const QList<settings::PlacedMinute>& minutes,
                       const QList<settings::SpoiledSheet>& spoiled,
                       const QMap<int, settings::MinuteSignatures>& signatures) {
    // Fixed, so that the months are named in Portuguese whatever the machine's own locale.
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    QStringList lines{QString::fromUtf8(texts::kIndexTitle), QString(),
                      QString::fromUtf8(texts::kIndexBook)
                          .arg(book.name)
                          .arg(book.number)
                          .arg(book.company, book.body),
                      QString()};
    if (minutes.isEmpty()) {
        lines << QString::fromUtf8(texts::kIndexNoMinutes);
    }
    for (int m = 0; m < minutes.size(); ++m) {
        const settings::PlacedMinute& minute = minutes[m];
        // The count of sheets picks the wording: sheets 4 to 6 give 6 - 4 + 1 = 3 and the plural,
        // sheet 4 alone gives 1 and the singular, which leaves out %4. m + 1 is the minute's place
        // in the list, counted from 1.
        lines << settings::agreeing(
            minute.last - minute.first + 1, texts::kIndexMinute,
            {QString::number(settings::minuteNumber(minute, m + 1)),
             portuguese.toString(settings::minuteDate(minute),
                                 QString::fromUtf8(texts::kStatementDate)),
             QString::number(minute.first), QString::number(minute.last), minute.fileName});
        // The map is keyed by the minute's first sheet, not its number. For a minute without an
        // entry value() gives a default one, so no check is needed first.
        lines << signatoryLines(signatures.value(minute.first).signatories, portuguese);
    }
    if (!spoiled.isEmpty()) {
        lines << QString() << QString::fromUtf8(texts::kIndexSpoiled);
    }
    for (const settings::SpoiledSheet& sheet : spoiled) {
        lines << QString::fromUtf8(texts::kIndexSpoiledSheet)
                     .arg(QString::number(sheet.sheet),
                          portuguese.toString(sheet.when.date(),
                                              QString::fromUtf8(texts::kStatementDate)),
                          sheet.who,
                          QString::fromUtf8(sheet.reprinted ? texts::kIndexReprinted
                                                            : texts::kIndexKept),
                          sheet.reason);
    }
    return lines;
}

sheets::SheetRun indexRun(const QStringList& lines) {
    QList<QStringList> parts;
    // mid stops at the end of the list, so the last sheet may hold fewer lines: 120 lines make
    // sheets of 50, 50 and 20.
    for (qsizetype first = 0; first < lines.size(); first += texts::kTermLinesPerSheet) {
        parts << lines.mid(first, texts::kTermLinesPerSheet);
    }
    return {bookFont(), static_cast<int>(parts.size()),
            [parts](printing::TCanvas& canvas, QSize page, int k) {
                // From the last line up, so that no line's white cell
                // covers the one above it, as a term's lines are drawn.
                const int left = page.width() / 10;
                const int top = page.height() / 12;
                const int step = printing::lineStep(canvas.Font);
                for (qsizetype i = parts[k].size() - 1; i >= 0; --i) {
                    canvas.TextOut(left, top + int(i) * step, parts[k][i]);
                }
            }};
}

}  // namespace books
