#pragma once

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

}  // namespace header
