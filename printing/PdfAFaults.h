#pragma once

#include <QList>

#include "printing/PdfDocument.h"

namespace printing {

// What in a user's PDF breaks PDF/A-1b once its pages are placed on a PDF/A
// file of sheets (whose output intent is sRGB, and which leaves off a page's
// own transparency group).
enum class PdfAFault {
    // Soft masks, constant alpha below 1, blend modes other than Normal, or
    // a transparency group within the page.
    Transparency,
    // A font whose program the file does not hold.
    UnembeddedFont,
    // DeviceCMYK colours, which an sRGB output intent cannot show.
    CmykColour,
    // Data compressed other than as PDF 1.4 allows, save LZW, which PDF/A
    // forbids too (JPEG 2000; LZW where the file cannot compress it again
    // with Flate).
    Compression,
    // PostScript, OPI, external streams, reference XObjects, alternate or
    // interpolated images, transfer functions, unknown rendering intents, or
    // contents that cannot be read to tell.
    Forbidden,
};

// The faults of a user's PDF, each once, in the order above: none when every
// page can be placed on a PDF/A-1b file that stays one. They are read in the
// PDF module (PdfLibrary.h); EPrinter when it cannot be loaded.
QList<PdfAFault> pdfAFaults(const PdfDocument& document);
// What pdfAFaults does, in the module.
QList<PdfAFault> faultsOf(const PdfDocument& document);

}  // namespace printing
