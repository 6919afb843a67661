#pragma once

#include <QRect>

#include "printing/PdfDocument.h"

namespace printing {

// What a page of a minute placed on a sheet (as placedPageRect places it in
// the sheet's body) leaves blank below its lowest mark (PdfDocument::marks),
// in printer pixels: the whole pixels of the placed page from the first row
// below that mark to its bottom, across its width; the whole page when it
// marks nothing. A page that its marks fill leaves none (an empty
// rectangle): what it leaves below its lowest mark is no taller than what it
// leaves above its highest (its own top margin, which a word processor gives
// its bottom too) and kFullPageSlack more, the part of a line a full page
// may leave over.
QRect blankRest(const QRect& body, const PlacedPage& page, int pixelsPerInch);

// The slack, in points of the page.
inline constexpr double kFullPageSlack = 24;

}  // namespace printing
