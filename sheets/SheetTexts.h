#pragma once

namespace sheets {

// The preview window: its caption (%1: the window previewed), which sheet is
// shown (%1 of %2), and what page it shows: the printer's paper (%1: its
// name, %2: its width x height in millimetres, %3: the orientation, %4: the
// resolution), or the page it falls back on when no printer can be asked.
inline constexpr char kPreviewCaption[] = "Pré-visualizar - %1";
inline constexpr char kSheetOf[] = "Folha %1 de %2";
inline constexpr char kPrinterPage[] =
    "Papel %1 (%2 mm), %3, a %4 ppp; a tracejado, a área que a impressora alcança.";
inline constexpr char kPortrait[] = "ao alto";
inline constexpr char kLandscape[] = "deitado";
inline constexpr char kNoPrinterPage[] =
    "Sem impressora predefinida: mostra-se uma folha A4 a 600 ppp, imprimível por inteiro.";

// Saving as PDF: the save dialog's caption and file type, and the progress
// of a file of several sheets (%1 the sheet being written, %2 the sheets).
inline constexpr char kSaveCaption[] = "Guardar em PDF";
inline constexpr char kPdfFilter[] = "Documentos PDF (*.pdf)";
inline constexpr char kPdfSuffix[] = "pdf";
inline constexpr char kSaveProgress[] = "A guardar folha %1 de %2";

}  // namespace sheets
