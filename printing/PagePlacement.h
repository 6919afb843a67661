#pragma once

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "printing/PdfDocument.h"

namespace printing {

// Where a page of a user's PDF goes in an area of a sheet, in printer pixels:
// the page as a viewer shows it (pageSize, in points, rotation applied) at
// the printer's resolution, scaled down to fit the area when it is larger,
// never up, its proportions kept, its top at the area's top and centred
// across it.
QRectF placedPageRect(const QRect& area, const QSizeF& pageSize, int pixelsPerInch);

// A page placed on a sheet, in an area of printer pixels from the printable
// area's corner.
struct Placement {
    QRect area;
    PlacedPage page;
};

// What else a PDF of sheets is given when its pages are placed: a subject
// (in its information and its XMP metadata), and whether it is PDF/A-1b,
// which the placed pages must then keep (no transparency group). A PDF that
// is not takes off the claim the toolkit may have written (its PDF/A
// identification and its output intent).
struct PdfFinish {
    QString subject;
    bool pdfA = false;
};

// The PDF of sheets that the toolkit wrote on layout at resolution, with the
// pages placed on sheet k drawn over it, as they are drawn in the file they
// come from (text stays text), each at its placedPageRect. Raises EPdfInput
// naming the file of a page that cannot be placed.
QByteArray placePages(const QByteArray& sheets, const QList<QList<Placement>>& placements,
                      const QPageLayout& layout, int resolution, const PdfFinish& finish = {});
// The same written straight into the open file fd, rather than held whole in
// memory first; the system's error code of a write that failed, or 0.
int placePagesInto(int fd, const QByteArray& sheets, const QList<QList<Placement>>& placements,
                   const QPageLayout& layout, int resolution, const PdfFinish& finish = {});

}  // namespace printing
