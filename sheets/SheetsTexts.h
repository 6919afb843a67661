#pragma once

#include "settings/CountAgreement.h"

// The texts of sheets/ (messages, questions, captions, labels), each once.
namespace sheets::texts {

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

// A run of sheets: its progress (%1 the sheet being sent, %2 the sheets);
// what a run that ended early tells (%1 the sheets the print system took,
// %2 the run's), with their numbers when numbered (%1 to %2); and the
// question that follows a numbered one, with its two answers.
inline constexpr char kPrintProgress[] = "A imprimir folha %1 de %2";
// Why a numbered run stopped between two sheets as the program was asked to
// end (the session or the system ending).
inline constexpr char kEndedFromOutside[] =
    "A impressão parou entre duas folhas porque o programa foi terminado (fim da sessão ou do "
    "sistema)";
inline constexpr settings::CountForms kSheetsSent = {"Foi enviada %1 de %2 folhas.",
                                                     "Foram enviadas %1 de %2 folhas."};
// ... when the print system may have the sheet after them too.
inline constexpr char kSheetsSentOrOneMore[] = "Foram enviadas %1 ou %2 de %3 folhas.";
inline constexpr settings::CountForms kSheetsSentNumbered = {
    "O serviço de impressão recebeu a folha %1.",
    "O serviço de impressão recebeu as folhas %1 a %2."};
// A run whose printer stopped: how many of its sheets the print system
// still holds (%1) and why, in the print system's words (%2: the printer's
// message and its reasons, kHeldWhySeparator between them, or kNoReasonGiven
// when it gives none).
inline constexpr settings::CountForms kSheetsHeld = {
    "A impressora parou: %1 folha ficou na fila (%2).",
    "A impressora parou: %1 folhas ficaram na fila (%2)."};
inline constexpr char kHeldWhySeparator[] = "; ";
inline constexpr char kNoReasonGiven[] = "sem motivo indicado";
// ... and the sheet after them, which the print system may have: %1.
inline constexpr char kSheetMayBeMissing[] =
    "A folha %1 pode ter saído ou sair ainda, porque o serviço de impressão não confirmou que a "
    "recebeu; por isso propõe-se a %1. Se não sair, fica em falta e emenda-se com uma folha "
    "inutilizada; uma folha numerada duas vezes não tem emenda.";
inline constexpr char kAskLastGoodSheet[] =
    "Veja as folhas que saíram da impressora. Qual é o número da última folha bem impressa? "
    "A numeração continua na folha seguinte.";
inline constexpr char kRecordAnswer[] = "Registar";
inline constexpr char kDoNotKnow[] = "Não sei";

// A record the store refused: what the user is told after the run, and the
// question as the window closes.
inline constexpr char kRecordPending[] =
    "A numeração desta impressão ainda não ficou registada: o Ortavel guarda-a e volta a "
    "tentar registá-la enquanto esta janela estiver aberta.";
inline constexpr char kRetryPendingRecord[] =
    "A numeração de uma impressão ainda não ficou registada. Quer tentar de novo? Se "
    "responder «Não», a janela fecha e a numeração fica por registar.";

// A numbered run of a book the desks of an office share: waiting for the
// book; a run another desk left unrecorded (%1 the desk, %2 and %3 its
// sheets, %4 when it started); the run's first sheet already numbered (%1
// the book, %2 the company, %3 its record, %4 the next sheet); and the
// minute's sheets taken meanwhile by another desk (%1 the book). Sheets
// already numbered are numbered again only through the correction.
inline constexpr char kWaitingForBook[] =
    "À espera: a impressão começa assim que o livro ficar livre.";
// While the book is asked for and the office's server has not answered yet.
inline constexpr char kAskingForBook[] =
    "A pedir o livro à base de dados do escritório, que ainda não respondeu...";
inline constexpr settings::CountForms kLeftRun = {
    "O posto %1 começou a imprimir a folha %2 deste livro em %4 e não registou se saiu (perdeu "
    "a ligação ao servidor ou foi desligado).",
    "O posto %1 começou a imprimir as folhas %2 a %3 deste livro em %4 e não registou quantas "
    "saíram (perdeu a ligação ao servidor ou foi desligado)."};
inline constexpr char kFirstSheetTaken[] =
    "O registo do livro %1 de %2 já vai na folha %3 (talvez impressa noutro posto). Quer "
    "começar esta impressão na folha %4?\n\n«Sim» continua a numeração; «Cancelar» não imprime "
    "nada. Uma folha já numerada só volta a ser numerada depois de corrigido o registo "
    "(«Corrigir...»).";
inline constexpr char kSheetsTakenMeanwhile[] =
    "Entretanto foram usadas outras folhas do livro %1 (noutro posto). Nada foi impresso: "
    "coloque a ata de novo, nas folhas seguintes.";

// A run stopped because the server was lost during it.
inline constexpr char kLostDuringRun[] =
    "A ligação à base de dados do escritório perdeu-se durante a impressão, que parou aí.";

}  // namespace sheets::texts
