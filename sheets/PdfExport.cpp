/*
 * Writes a run of sheets as one PDF, at a path the caller gives or one the user picks in a save
 * dialog. saveAsPdf gets the path, takes the page from the printer's setup and hands both to
 * writePdf, which draws sheet after sheet onto a file device and commits it at the end. Two
 * strings kept while the program runs link one call to the next: the folder last chosen and the
 * path last written.
 */
#include "sheets/PdfExport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

#include "printing/PdfLibrary.h"
#include "sheets/SheetsTexts.h"
#include "widgets/ProgressWindow.h"

namespace sheets {

namespace {

// The folder the save dialog opens in: the last one chosen while the
// program runs.
QString& lastFolder() {
    // Filled at the first call and returned by reference, so that askWhereToSave can store the
    // next folder in it.
    static QString folder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The system may name a documents folder that does not exist; the home folder stands in
        // for it.
        if (!QFileInfo(folder).isDir()) {
            folder = QDir::homePath();
        }
    }
    return folder;
}

QString& lastSaved() {
    static QString path;
    return path;
}

// The file the user chose, or "" when the dialog was cancelled.
QString askWhereToSave(QWidget* owner, const QString& fileName) {
    QFileDialog dialog(owner, QString::fromUtf8(texts::kSaveCaption),
                       QDir(lastFolder()).filePath(fileName), QString::fromUtf8(texts::kPdfFilter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromLatin1(texts::kPdfSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString path = dialog.selectedFiles().constFirst();
    // Kept as soon as the user has chosen, so the folder is remembered even when the writing is
    // then cancelled or fails.
    lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

}  // namespace

bool writePdf(const QString& path, const QString& title, const SheetRun& run,
              const printing::PageSetup& page, widgets::ProgressWindow* progress,
              const PdfOptions& options) {
    auto owned = printing::pdfLibrary().pdfFileDevice(path, title, page, options);
    // Taken before the device moves into the printer: commit() needs it after the last sheet.
    printing::FileDevice& file = *owned;
    printing::TPrinter printer(std::move(owned));
    printing::setUpPrintFont(printer, run.font);
    for (int k = 0; k < run.count; ++k) {
        if (progress != nullptr) {
            // Looked at before each sheet, so a sheet being drawn is finished first. Returning
            // here skips commit().
            if (progress->cancelled()) {
                return false;
            }
            // The text counts from 1 and the bar counts sheets done: for the third of five the
            // text gets 3 and 5, the bar 2 of 5.
            progress->showProgress(
                QString::fromUtf8(texts::kSaveProgress).arg(k + 1).arg(run.count), k, run.count);
        }
        printing::printSheet(
            printer, [&](printing::TCanvas& canvas, QSize size) { run.draw(canvas, size, k); });
    }
    file.commit();
    return true;
}

bool saveAsPdf(QWidget* owner, const QString& fileName, const QString& title, const SheetRun& run,
               const PdfOptions& options) {
    const QString path = askWhereToSave(owner, fileName);
    if (path.isEmpty()) {
        return false;
    }
    const printing::PageSetup page = printing::pageSetupOf(printing::Printer());
    std::unique_ptr<widgets::ProgressWindow> progress;
    if (run.count > 1) {
        progress = std::make_unique<widgets::ProgressWindow>(
            owner, QString::fromUtf8(texts::kSaveCaption));
    }
    if (!writePdf(path, title, run, page, progress.get(), options)) {
        return false;
    }
    // Reached only after a whole write; a cancelled or failed one leaves the earlier path
    // standing.
    lastSaved() = path;
    return true;
}

QString lastSavedPdf() {
    return lastSaved();
}

}  // namespace sheets
