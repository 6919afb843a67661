#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace printing::test {

// The words a minute page written by writeMinute holds, one near each of its
// corners, so that together they span most of the page however it is turned.
QStringList cornerWords();

// Writes a minute as a word processor would: a PDF of `pages` pages of
// `size` points (wider than high for a landscape page), fonts embedded, each
// page with the corner words and, in its middle, "Ata <page number>".
// A rotation other than 0 is then set on every page (/Rotate, with qpdf).
// Returns false when it could not be written.
bool writeMinute(const QString& path, QSizeF size, int pages = 1, int rotation = 0);

// Draws a blue square at half alpha (a graphics state of /CA and /ca 0.5)
// over the middle of the first page of the PDF at path, as a word processor
// writes a shaded box. Returns false when the file could not be rewritten.
bool addTransparency(const QString& path);

// Runs the qpdf tool with the arguments; whether it succeeded (warnings
// included).
bool runQpdf(const QStringList& arguments);

}  // namespace printing::test
