#pragma once

#include <QString>
#include <QStringList>

namespace printing::test {

// What Apache PDFBox Preflight finds against PDF/A-1b in each of the files,
// all checked in one run of it: one line ("<file>: <rule> <details>") for
// each fault of each file, and one for a file it could not check. Empty when
// every file is valid PDF/A-1b.
QStringList preflightFaults(const QStringList& paths);

// What a PDF says of itself as PDF/A, read with qpdf: its XMP metadata
// (empty without), and whether its catalogue has output intents.
struct PdfAClaim {
    QString metadata;
    bool outputIntents = false;
    // The PDF/A identification in its metadata.
    bool identified() const { return metadata.contains(QLatin1String("pdfaid:")); }
};
PdfAClaim readPdfAClaim(const QString& path);

}  // namespace printing::test
