#pragma once

#include <QList>
#include <QMap>
#include <QStringList>

#include "settings/Books.h"
#include "settings/Signatories.h"
#include "sheets/SheetRun.h"

// The index of a book: its minutes listed, for the file kept with the bound
// book.
namespace books {

// The index's lines: its title, the book, then each minute in order with
// the date it was placed, its sheets and its file's name, then, when it has
// any, its spoiled sheets with when, by whom, what became of the paper and
// why. After a minute's line, one for each who must sign it (signatures,
// by each minute's first sheet): that they signed the minute's file, by
// whose certificate and on what day, else the day their signature was
// collected on paper, or that it is still to collect.
QStringList indexLines(const settings::Book& book, const QList<settings::PlacedMinute>& minutes,
                       const QList<settings::SpoiledSheet>& spoiled = {},
                       const QMap<int, settings::MinuteSignatures>& signatures = {});

// The lines on sheets in the book's font, from a tenth of the sheet's width
// and a twelfth of its height, a line step apart (drawn from the last up),
// kTermLinesPerSheet lines a sheet at most.
sheets::SheetRun indexRun(const QStringList& lines);

}  // namespace books
