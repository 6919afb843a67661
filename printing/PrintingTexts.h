#pragma once

// The texts of printing/ (messages, questions, captions, labels), each once.
namespace printing::texts {

inline constexpr char kNoDefaultPrinter[] = "There is no default printer currently selected";
inline constexpr char kPrinterNotValid[] = "Printer selected is not valid";
inline constexpr char kPrinting[] = "Printing in progress";
inline constexpr char kNotPrinting[] = "Printer is not currently printing";
// A sheet handed over when the print scheduler cannot be reached: the
// scheduler's failures are told in Portuguese, its own words after them in
// brackets (%1).
inline constexpr char kNoScheduler[] = "Scheduler is not running";
inline constexpr char kInSchedulersWords[] = "%1 (%2)";
inline constexpr char kSchedulerDown[] = "O serviço de impressão não está a funcionar";
inline constexpr char kQueueNotAccepting[] =
    "A impressora predefinida não está a aceitar trabalhos";
inline constexpr char kQueueGone[] =
    "A impressora predefinida já não existe no serviço de impressão";
inline constexpr char kSchedulerFull[] =
    "O serviço de impressão tem demasiados trabalhos por imprimir";
inline constexpr char kNotAllowed[] = "O serviço de impressão não deixa imprimir nesta impressora";
inline constexpr char kSheetRefused[] = "O serviço de impressão recusou a folha";
// A sheet written whole to the scheduler whose answer never came (it may
// have taken it).
inline constexpr char kSheetUnanswered[] =
    "O serviço de impressão não respondeu se recebeu a folha";
// A sheet given up on because the print scheduler stopped answering (it may
// still have taken it); %1 the seconds waited.
inline constexpr char kNoAnswer[] =
    "O serviço de impressão não respondeu durante %1 segundos; a impressão foi interrompida";
// The print module (%1: where it was looked for, or why it would not load).
inline constexpr char kNoPrintModule[] =
    "O módulo de impressão do Ortavel não foi encontrado ou está danificado (%1); "
    "reinstale o programa para poder imprimir";
// The PDF module, the same way.
inline constexpr char kNoPdfModule[] =
    "O módulo de documentos PDF do Ortavel não foi encontrado ou está danificado (%1); "
    "reinstale o programa para poder pré-visualizar folhas, guardá-las em PDF e usar atas em "
    "PDF";
// A file found where a module was looked for that does not make what the
// program asks of it (%1: the file, %2: the function it lacks).
inline constexpr char kModuleWithoutFactory[] = "%1 não tem %2";
// A sheet the user cancelled.
inline constexpr char kCancelled[] = "Impressão cancelada";
// A sheet the scheduler did not take, without saying why (it answered with
// no error, or not at all).
inline constexpr char kNotTaken[] = "O serviço de impressão não aceitou a folha";
// A sheet given up on when the program was closed during the run.
inline constexpr char kAbandoned[] = "A impressão foi interrompida ao fechar a janela";

// A PDF file not saved (%1: the file, %2: its folder), and, after each, what
// became of a file of that name already there.
inline constexpr char kPdfNoFolder[] = "Não foi possível guardar «%1»: a pasta «%2» não existe.";
inline constexpr char kPdfFolderReadOnly[] =
    "Não foi possível guardar «%1»: não é permitido escrever na pasta «%2».";
inline constexpr char kPdfFileReadOnly[] =
    "Não foi possível guardar «%1»: o ficheiro existente só pode ser lido.";
inline constexpr char kPdfDiskFull[] =
    "Não foi possível guardar «%1»: não há espaço livre no disco.";
// %2: the system's own reason.
inline constexpr char kPdfNotWritten[] = "Não foi possível guardar «%1» (%2).";
inline constexpr char kPdfExistingKept[] = " O ficheiro que já existia não foi alterado.";

// A user's PDF that cannot be used (%1: the file).
inline constexpr char kPdfInputUnreadable[] = "Não foi possível abrir o ficheiro «%1».";
inline constexpr char kPdfInputNotPdf[] = "O ficheiro «%1» não é um documento PDF.";
inline constexpr char kPdfInputDamaged[] =
    "O documento PDF «%1» está danificado e não pode ser lido.";
inline constexpr char kPdfInputProtected[] =
    "O documento PDF «%1» está protegido (cifrado ou com palavra-passe); guarde-o sem "
    "proteção e escolha-o de novo.";
inline constexpr char kPdfInputNoPages[] = "O documento PDF «%1» não tem páginas.";

}  // namespace printing::texts
