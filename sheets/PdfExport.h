#pragma once

#include <QString>

#include "printing/PageDevice.h"
#include "sheets/SheetRun.h"

class QWidget;

namespace widgets {
class ProgressWindow;
}

namespace sheets {

// Writes run to path as one PDF on the given page, page k drawn as sheet k
// prints. With a progress window, it shows how far the file has come, and
// "Cancelar" there stops the writing: nothing is written and it returns
// false. Raises EPdfFile when the file cannot be made or written; a file
// already at path stays as it was unless the whole run is written.
// options: PDF/A-1b and a subject, for a file kept in an archive.
using PdfOptions = printing::PdfFileOptions;
bool writePdf(const QString& path, const QString& title, const SheetRun& run,
              const printing::PageSetup& page, widgets::ProgressWindow* progress = nullptr,
              const PdfOptions& options = {});

// "Guardar em PDF...": asks where to save, in the toolkit's own save dialog
// opened in the folder last chosen while the program runs (at first the
// documents folder) with fileName proposed, then writes the run there on the
// page the preview shows, titled title. A run of several sheets shows its
// progress. Nothing happens when the dialog is cancelled. True once the file
// is written.
bool saveAsPdf(QWidget* owner, const QString& fileName, const QString& title, const SheetRun& run,
               const PdfOptions& options = {});

// The PDF file "Guardar em PDF..." last wrote while the program runs, or "".
QString lastSavedPdf();

}  // namespace sheets
