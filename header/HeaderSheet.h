#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include "printing/Printer.h"
#include "settings/SavedSettings.h"

namespace header {

// What one sheet of a header run prints, as the window holds it when the
// sheet is drawn.
struct HeaderSheet {
    settings::CompanyTexts fields;  // in settings::kCompanyFields order
    bool withBook = false;
    QString bookName;
    bool numbered = false;
    qint64 pageNumber = 0;
};

// The heading of a sheet: the book name's block lowest, between two rules
// across the page; the company lines above it, drawn from the bottom up one
// line step apart; the page number in the top right corner. Every halving
// truncates toward zero, each quantity on its own. page is the printable
// area's size.
void drawHeaderSheet(printing::TCanvas& canvas, QSize page, const HeaderSheet& sheet);

// The space a sheet's body may fill below its heading: across the printable
// area, from one line step below the heading's lowest element (the rule
// under the book's name; without a book, the first company line) down to the
// printable area's foot.
QRect bodyArea(const printing::TFont& font, QSize page, const HeaderSheet& sheet);

// The name proposed for the file of a run of a company's book, pages first
// to last: "ACTAS - Tipografia Ribeira, Lda - folhas 10-12". A name spelt
// out letter by letter ("A C T A S") is closed up, a character no folder
// takes in a name becomes "-", and an empty book or company is left out.
QString runFileName(const QString& book, const QString& company, qint64 first, qint64 last);

}  // namespace header
