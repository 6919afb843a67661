#pragma once

#include "printing/PdfDocument.h"

namespace printing {

// Where page k (from 0) of the document marks the paper, as a viewer shows
// it: the page drawn by Poppler on no paper at all, at kMarksPixelsPerInch,
// and each row of pixels it paints counted, however faintly. In the PDF
// module; the program asks through PdfDocument::marks.
PageMarks pageMarks(const PdfDocument& document, int k);

// How finely the marks are read: each mark's top and bottom are rounded out
// to a pixel of this resolution (half a point).
inline constexpr int kMarksPixelsPerInch = 144;

}  // namespace printing
