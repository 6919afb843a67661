#pragma once

#include "settings/CountAgreement.h"

// The texts of settings/ (messages, questions, captions, labels), each once.
namespace settings::texts {

// The messages of the settings store; %1 is a value name or the store's file.
inline constexpr char kFailedToGetData[] = "Failed to get data for '%1'";
inline constexpr char kInvalidDataType[] = "Invalid data type for '%1'";
inline constexpr char kFailedToSetData[] = "Failed to set data for '%1'";

inline constexpr char kStoreDamaged[] =
    "O ficheiro das definições guardadas (%1) está danificado e não pode ser lido. "
    "O Ortavel não o altera: mude-o de lugar ou apague-o para recomeçar com os textos "
    "originais";
inline constexpr char kStoreBusy[] =
    "O ficheiro das definições guardadas (%1) está a ser usado por outro programa (talvez "
    "outra instância do Ortavel). Tente de novo dentro de momentos";
// Asked before a save from a window whose saved values could not be read
// when it opened: saving would put what the window shows in their place.
inline constexpr char kReplaceUnread[] =
    "Não foi possível ler os valores guardados quando esta janela abriu. Quer substituí-los "
    "pelos que a janela mostra agora?";

// A company saved under a new name that another saved company has: %1 its
// taxpayer number, %2 its name in the list, %3 the new name.
inline constexpr char kCompanyNameTaken[] =
    "A empresa com o Nº Cont. %1 está na lista como «%2», e outra empresa da lista já tem o "
    "nome «%3»: mude o nome de uma delas antes de guardar.";

// The register of books refusing to open or close one: %1 the book's
// name, %2 the company, %3 its number; dates as dd/mm/yyyy.
inline constexpr char kBookWithoutCompany[] = "Escolha a empresa a que o livro pertence.";
inline constexpr char kBookWithoutName[] = "Escreva o nome do livro.";
inline constexpr char kBookWithoutSheets[] = "O livro tem de ter pelo menos uma folha.";
inline constexpr char kBookFirstSheet[] =
    "A primeira folha do livro tem de ser a 1 ou outra acima.";
inline constexpr char kBookAlreadyOpen[] =
    "A empresa «%2» já tem o livro «%1» aberto (livro n.º %3). Encerre-o antes de abrir outro "
    "com o mesmo nome.";
inline constexpr char kNoOpenBook[] = "A empresa «%2» não tem o livro «%1» aberto.";
inline constexpr char kBookNothingUsed[] =
    "O livro «%1» ainda não tem nenhuma folha usada: não pode ser encerrado.";
inline constexpr char kClosingBeforeOpening[] =
    "A data de encerramento (%1) é anterior à de abertura do livro (%2).";
// A sheet refused as spoiled: %1 the sheet, %2 the book's first sheet used,
// %3 its last one, %4 the book's name.
inline constexpr char kSpoilNotOpen[] =
    "Só se inutiliza uma folha de um livro aberto do registo; o livro «%4» não o está.";
inline constexpr char kSpoilNothingUsed[] =
    "O livro «%4» ainda não tem folhas usadas: não há nenhuma folha a inutilizar.";
inline constexpr char kSpoilOutsideUsed[] =
    "A folha %1 não é uma folha usada do livro «%4», que vai da folha %2 à %3.";
inline constexpr char kSpoilAlready[] = "A folha %1 do livro «%4» já está inutilizada.";
inline constexpr char kSpoilWithoutReason[] = "Escreva o motivo por que a folha é inutilizada.";

// A numbered run of a book whose last one of that name is closed: %1 the
// name, %2 the company, %3 its number, %4 its sheets, %5 the next number.
inline constexpr CountForms kBookClosedTakesNoSheets = {
    "O livro «%1» n.º %3 de «%2» está encerrado com 1 folha e não recebe mais folhas "
    "numeradas. Nada foi impresso. Para continuar, abra o livro seguinte deste nome (n.º %5) "
    "em «Livros» > «Registo de livros...», com «Abrir livro...».",
    "O livro «%1» n.º %3 de «%2» está encerrado com %4 folhas e não recebe mais folhas "
    "numeradas. Nada foi impresso. Para continuar, abra o livro seguinte deste nome (n.º %5) "
    "em «Livros» > «Registo de livros...», com «Abrir livro...»."};

// Why a file or a row brought in from outside gives no company; the import
// lists each with its line (or file) and goes on with the others.
inline constexpr char kNotXml[] = "não é um ficheiro XML válido";
inline constexpr char kNotSaft[] = "não é um ficheiro SAF-T (PT)";
inline constexpr char kNoSaftHeader[] = "não tem cabeçalho (Header)";
// %1: the element of the Header that is missing or empty.
inline constexpr char kSaftMissing[] = "falta o elemento %1 no cabeçalho";
inline constexpr char kFileUnreadable[] = "não pode ser lido";
inline constexpr char kNotRegularFile[] =
    "não é um ficheiro comum (é uma pasta, um pipe ou um dispositivo)";
inline constexpr char kSaftHeaderCut[] = "o ficheiro acaba a meio do cabeçalho (Header)";
inline constexpr char kSaftDtd[] =
    "tem declarações DTD (<!DOCTYPE>), que um ficheiro SAF-T (PT) não usa: não é lido";
// %1: the size in MiB.
inline constexpr char kSaftHeaderTooLarge[] =
    "o cabeçalho (Header) passa de %1 MiB, bem mais do que o de qualquer ficheiro SAF-T (PT)";
// %1: the element of the Header, %2: the most characters a field takes.
inline constexpr char kSaftFieldTooLong[] = "o elemento %1 do cabeçalho passa de %2 caracteres";
// %1: the encoding the file declares. The company is still read.
inline constexpr char kSaftUtf8Declared1252[] =
    "nota: declara-se em %1, mas o texto está em UTF-8; confira o nome e a morada, que podem "
    "ter ficado com letras trocadas";
inline constexpr char kRowWithoutName[] = "falta o nome da empresa";
// %1: how many fields the row has, %2: how many the file's columns are.
inline constexpr char kRowTooManyFields[] = "tem %1, mas o ficheiro tem %2";
inline constexpr CountForms kFieldCount = {"%1 campo", "%1 campos"};
inline constexpr CountForms kColumnCount = {"%1 coluna", "%1 colunas"};
inline constexpr char kRowOpenQuote[] = "tem umas aspas que não fecham";
// %1: the longest a field may be.
inline constexpr char kRowFieldTooLong[] = "tem um campo com mais de %1 caracteres";
// %1: the line, or file, that brings the same company before.
inline constexpr char kRowRepeats[] = "repete a empresa de %1";
// How a row's line is named in the lists, and in kRowRepeats.
inline constexpr char kLineNumber[] = "linha %1";
// The same for a row whose line was not UTF-8, and was read as Windows-1252.
inline constexpr char kLineNumberWindows1252[] = "linha %1 (lida como Windows-1252)";

// Copying the store and putting a copy back; %1 is a file. A copy not
// written says why: %2 is the folder it was written in, or the system's own
// reason.
inline constexpr char kBackupFailed[] =
    "Não foi possível copiar as definições guardadas para %1 (%2)";
inline constexpr char kBackupDiskFull[] =
    "Não foi possível copiar as definições guardadas para %1: não há espaço livre no disco";
inline constexpr char kBackupFolderReadOnly[] =
    "Não foi possível copiar as definições guardadas para %1: não é permitido escrever na "
    "pasta %2";
inline constexpr char kNotAStoreCopy[] =
    "O ficheiro %1 não é uma cópia das definições guardadas do Ortavel. Nada foi alterado";
inline constexpr char kDamagedCopy[] =
    "O ficheiro %1 está danificado e não pode ser reposto. Nada foi alterado";
inline constexpr char kRestoreFailed[] =
    "Não foi possível repor a cópia %1 (%2). As definições guardadas ficaram como estavam";
inline constexpr char kRestoreDiskFull[] =
    "Não foi possível repor a cópia %1: não há espaço livre no disco das definições "
    "guardadas. As definições guardadas ficaram como estavam";
inline constexpr char kRestoreFolderReadOnly[] =
    "Não foi possível repor a cópia %1: não é permitido escrever na pasta %2. As definições "
    "guardadas ficaram como estavam";
// A placed minute's own file, beside the store; %1 is the file, %2 its
// folder or the system's own reason.
inline constexpr char kMinuteNotKept[] = "Não foi possível guardar a cópia da ata em %1 (%2)";
inline constexpr char kMinuteNotKeptDiskFull[] =
    "Não foi possível guardar a cópia da ata em %1: não há espaço livre no disco";
inline constexpr char kMinuteNotKeptReadOnly[] =
    "Não foi possível guardar a cópia da ata em %1: não é permitido escrever na pasta %2";
inline constexpr char kMinuteMissing[] =
    "A cópia da ata guardada em %1 falta ou está danificada. Reponha-a a partir de uma cópia "
    "de segurança das definições guardadas";
inline constexpr char kCopyIsTheStore[] =
    "O ficheiro %1 é o das próprias definições guardadas: escolha uma cópia";

}  // namespace settings::texts
