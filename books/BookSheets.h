#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

#include "header/HeaderSheet.h"
#include "printing/Font.h"
#include "printing/PdfDocument.h"
#include "settings/Books.h"
#include "settings/SavedSettings.h"
#include "sheets/SheetRun.h"
#include "terms/TermKind.h"

// The sheets of a book: its two terms, filled from the register, and its
// headed sheets with the minutes placed on them.
namespace books {

// The font of every sheet of a book.
printing::TFont bookFont();

// The company's saved fields; its name alone when it is not saved.
settings::CompanyTexts companyTexts(const QString& name);

// The term of the kind for the book as the current models word it (the
// opening one also stating the sheets planned), filled from the book and the
// company: sheets is the planned count for the opening and the count used for
// the closing, date the term's own. The lines of a statement, when given, go
// before the term's place and date, a blank line after them.
QString termText(const terms::TermKind& kind, const settings::Book& book,
                 const settings::CompanyTexts& company, int sheets, const QDate& date,
                 const QStringList& statement = {});
// A term's text on one sheet, or, past kTermLinesPerSheet lines, on as many
// as it takes, that many lines each but the last.
sheets::SheetRun termRun(const QString& text);

// The heading of the book's sheet numbered page.
header::HeaderSheet headingOf(const settings::Book& book, const settings::CompanyTexts& company,
                              qint64 page);

struct MinuteOnSheets;
// The minutes placed on the book, from the register's copies of them (read
// with their documents), each on its sheets with the line it was printed with.
QList<MinuteOnSheets> minutesOnSheets(const QList<settings::PlacedMinute>& minutes);

// A minute on the book's sheets from firstPage on: each of its pages in the
// body of one headed sheet, and what its last page leaves blank of its
// sheet's body (printing::blankRest) closed with restLine.
struct MinuteOnSheets {
    std::shared_ptr<const printing::PdfDocument> document;
    int firstPage = 1;
    settings::RestLine restLine = settings::RestLine::None;
};

// The rest closed with the line, drawn with the canvas's own lines (each
// leaving its end point out): a diagonal from its top right pixel to its
// bottom left one, or a "Z" (its top row, that diagonal, its bottom row);
// nothing for an empty rest or no line.
void closeBlankRest(printing::TCanvas& canvas, const QRect& rest, settings::RestLine line);
sheets::SheetRun minuteRun(const settings::Book& book, const settings::CompanyTexts& company,
                           const MinuteOnSheets& minute);

// A spoiled sheet under its heading, with its own number: "FOLHA
// INUTILIZADA" across the top of its body, why and when below it, the rest
// of the body closed with the book's line.
void drawSpoiledSheet(printing::TCanvas& canvas, QSize page, const settings::Book& book,
                      const settings::CompanyTexts& company, const settings::SpoiledSheet& spoiled);
// The spoiled sheet as a run of its one sheet, for the printer.
sheets::SheetRun spoiledRun(const settings::Book& book, const settings::CompanyTexts& company,
                            const settings::SpoiledSheet& spoiled);

// The whole book as one run: its opening term, each minute's sheets in
// order (a sheet among spoiled drawn as spoiled, drawSpoiledSheet), and its
// closing term when it is closed, with the statement its closing term gave
// (termText).
sheets::SheetRun bookRun(const settings::Book& book, const settings::CompanyTexts& company,
                         const QList<MinuteOnSheets>& minutes, const QStringList& statement = {},
                         const QList<settings::SpoiledSheet>& spoiled = {});

}  // namespace books
