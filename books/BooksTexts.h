#pragma once

#include <array>

#include "settings/CountAgreement.h"

// The texts of books/ (messages, questions, captions, labels), each once.
namespace books::texts {

// The texts of the register of books and of its windows.
// The font the book's terms and headings are printed in: the term and
// header windows' own.
inline constexpr char kBookFontFace[] = "Times New Roman";
inline constexpr int kBookFontPoints = 10;

// A book's state and number as the register lists them.
inline constexpr std::array<const char*, 2> kStates = {"aberto", "encerrado"};
inline constexpr char kNotRegistered[] = "sem registo";
inline constexpr char kBookNumber[] = "Livro n.º %1";
inline constexpr char kSheetsRange[] = "%1-%2";

// The opening term of a book states the sheets planned: this line goes
// after the one that names the book.
inline constexpr char kPlannedSheetsLine[] = "com «TOTAL_FOLHAS»,";
inline constexpr char kBookNameField[] = "«LIVRO»";

// The opening and closing windows, told apart by these.
inline constexpr char kOpenCaption[] = "Abrir livro";
inline constexpr char kCloseCaption[] = "Encerrar livro";
inline constexpr char kPlannedLabel[] = "&Folhas previstas:";
inline constexpr char kUsedLabel[] = "&Folhas usadas:";
// How the book's minutes close what their last page leaves blank of its
// sheet, in the order of settings::RestLine.
inline constexpr std::array<const char*, 3> kRestLines = {"Sem traço", "Traço diagonal",
                                                          "Traço em Z"};
// Asked before a closing term is printed or saved (%1 the book, %2 its
// number, %3 the company, %4 the sheets used).
inline constexpr settings::CountForms kConfirmClosing = {
    "O livro «%1» n.º %2 de %3 fica encerrado com %4 folha; não recebe mais folhas, e o "
    "encerramento não se pode desfazer. Encerrar o livro?",
    "O livro «%1» n.º %2 de %3 fica encerrado com %4 folhas; não recebe mais folhas, e o "
    "encerramento não se pode desfazer. Encerrar o livro?"};

// A closing term that states the book: its minutes in order, each with the
// date it was placed and its sheets (%1 its number in the book, %2 the
// date, %3 and %4 its first and last sheet), and the SHA-256 of the book's
// file as it stood when it was closed.
inline constexpr char kStatementMinutes[] = "Contém as atas seguintes:";
inline constexpr char kStatementNoMinutes[] = "Não contém atas.";
inline constexpr settings::CountForms kStatementMinute = {"Ata n.º %1, de %2, folha %3",
                                                          "Ata n.º %1, de %2, folhas %3 a %4"};
inline constexpr char kStatementDate[] = "d 'de' MMMM 'de' yyyy";
// The spoiled sheets, when the book has any, after its minutes: %1 the
// sheet, %2 the date it was spoiled, %3 why.
inline constexpr char kStatementSpoiled[] = "Folhas inutilizadas, que fazem parte do livro:";
inline constexpr char kStatementSpoiledSheet[] = "Folha %1, inutilizada em %2: %3";
inline constexpr char kStatementHash[] = "SHA-256 do ficheiro PDF do livro no encerramento:";
// Where the statement goes: before the line of the term's place and date.
inline constexpr char kPlaceDateField[] = "«LOCAL»";
// The most lines a term's sheet holds; a longer term goes on over more.
inline constexpr int kTermLinesPerSheet = 50;
// The book's file as it stands at closing, saved before the closing term
// is printed (%1 the book, %2 its number, %3 the company).
inline constexpr char kClosingBookFile[] = "%1 n.º %2 - %3 - no encerramento";

// "Índice do livro...": the book's minutes listed for the file that goes
// with the bound book (%1 the number in the book, %2 the date it was
// placed, %3 and %4 its sheets, %5 its file's name), saved as PDF/A.
inline constexpr char kIndexTitle[] = "ÍNDICE DO LIVRO";
inline constexpr char kIndexBook[] = "%1 n.º %2 de %3 (%4)";
inline constexpr char kIndexNoMinutes[] = "O livro ainda não tem atas.";
inline constexpr settings::CountForms kIndexMinute = {"Ata n.º %1, de %2, folha %3: %5",
                                                      "Ata n.º %1, de %2, folhas %3 a %4: %5"};
// Its spoiled sheets: %1 the sheet, %2 the date, %3 who, %4 what became of
// the paper, %5 why.
inline constexpr char kIndexSpoiled[] = "Folhas inutilizadas:";
inline constexpr char kIndexSpoiledSheet[] = "Folha %1, inutilizada em %2 por %3 (%4): %5";
inline constexpr char kIndexReprinted[] = "reimpressa como inutilizada";
inline constexpr char kIndexKept[] = "guardada a folha estragada";
inline constexpr char kIndexFile[] = "Índice - %1 n.º %2 - %3";
inline constexpr char kIndexSubject[] = "Índice do livro %1 n.º %2 de %3";

// The files proposed and what they are titled.
inline constexpr char kOpeningFile[] = "Termo de Abertura - %1 - %2";
inline constexpr char kClosingFile[] = "Termo de Encerramento - %1 - %2";
inline constexpr char kBookFile[] = "%1 n.º %2 - %3";
inline constexpr char kBookSubject[] = "Livro %1 n.º %2 de %3";
inline constexpr char kProgressCaption[] = "Ata nas folhas";

// A spoiled sheet reprinted under its heading, and in the book's file: its
// title and, below, why (%1) and when (%2).
inline constexpr char kSpoiledSheetTitle[] = "FOLHA INUTILIZADA";
inline constexpr char kSpoiledSheetReason[] = "Motivo: %1";
inline constexpr char kSpoiledSheetDate[] = "Inutilizada em %1";

// "Inutilizar folha...": %1 the book, %2 its number, %3 and %4 its first
// and last sheets used; none used yet, the book and its number.
inline constexpr char kSpoilCaption[] = "Folha inutilizada";
inline constexpr char kSpoilNoSheets[] =
    "O livro «%1» n.º %2 ainda não tem folhas usadas: não há nenhuma folha a inutilizar.";
inline constexpr char kSpoilBook[] = "Livro «%1» n.º %2, folhas usadas de %3 a %4";
// Who spoiled it: %1 the desk, %2 the user.
inline constexpr char kSpoilWho[] = "%1 (%2)";

// "Colocar ata nas folhas..."
inline constexpr char kChooseMinute[] = "Escolher a ata (PDF)";
inline constexpr char kPdfFilter[] = "Documentos PDF (*.pdf *.PDF)";
inline constexpr char kChooseABook[] =
    "Escolha na lista um livro aberto da empresa (ou abra um com «Abrir livro...»).";
inline constexpr char kBookClosed[] = "O livro «%1» está encerrado: não recebe mais folhas.";
// %1 the minute, %2 its pages, %3 the book, %4 the sheets it has left.
inline constexpr char kMinuteTooLong[] = "A ata «%1» tem %2 e o livro «%3» só tem %4 por usar.";
inline constexpr settings::CountForms kPageCount = {"%1 página", "%1 páginas"};
inline constexpr settings::CountForms kSheetCount = {"%1 folha", "%1 folhas"};
// %1 the minute, on the sheets %2 to %3.
inline constexpr settings::CountForms kMinuteCaption = {"Ata «%1» na folha %2",
                                                        "Ata «%1» nas folhas %2 a %3"};
inline constexpr char kNoCompany[] =
    "Ainda não há empresas guardadas: acrescente-as em «Empresas», na janela do cabeçalho.";

// "Livro em PDF...": the minutes that keep the book's file from being PDF/A,
// one a line, each with why (the reasons one after another).
inline constexpr settings::CountForms kNotPdfA = {
    "O livro foi guardado, mas não como PDF/A, por causa desta ata:\n%1",
    "O livro foi guardado, mas não como PDF/A, por causa destas atas:\n%1"};
inline constexpr char kMinuteNotPdfA[] = "«%1»: %2.";
inline constexpr char kReasonsJoined[] = "; ";
// Why, by printing::PdfAFault.
inline constexpr std::array<const char*, 5> kPdfAFaults = {
    "usa transparência",
    "tem tipos de letra que não estão incluídos no ficheiro",
    "usa cores CMYK sem perfil de cor",
    "tem dados comprimidos de uma forma que o PDF/A-1 não admite (LZW ou JPEG 2000)",
    "tem elementos que o PDF/A-1 não admite (PostScript, imagens alternativas ou "
    "interpoladas, funções de transferência)",
};

// The meeting a minute about to be placed records ("Colocar ata"): %1 the
// minute's file; the number left at none reads as below.
inline constexpr char kMeetingOf[] = "Reunião cuja ata é «%1»:";
inline constexpr char kMeetingNoNumber[] = "sem número";

// Who signs a company's minutes. The roles a member may hold, in the order
// of settings::MemberRole, and the kinds of meeting, in the order of
// settings::MeetingKind (their names as the books' bodies are named, so a
// book's body proposes its minutes' kind).
inline constexpr std::array<const char*, 8> kMemberRoles = {"gerente",
                                                            "administrador",
                                                            "presidente da mesa",
                                                            "secretário",
                                                            "membro do conselho fiscal",
                                                            "administrador do condomínio",
                                                            "condómino",
                                                            "outro"};
inline constexpr std::array<const char*, 6> kMeetingKinds = {
    "Não indicado", "Assembleia geral", "Conselho de administração",
    "Gerência",     "Conselho fiscal",  "Assembleia de condóminos"};
// "Membros...": %1 the company.
inline constexpr char kMembersOf[] = "Quem pode assinar as atas de %1:";
inline constexpr char kMemberNoName[] = "Escreva o nome do membro a acrescentar.";
// A signatory as listed: %1 the name, %2 the role.
inline constexpr char kSignatoryAs[] = "%1 (%2)";
// "Assinaturas...": %1 the minute's number, %2 and %3 its sheets.
inline constexpr char kSignaturesOf[] = "Assinaturas da ata n.º %1 (folhas %2 a %3):";
inline constexpr char kChooseAMinute[] = "Escolha na lista uma ata do livro.";
inline constexpr char kNoSignatories[] =
    "Esta ata não tem ninguém indicado para a assinar: indique-o ao colocá-la.";
inline constexpr char kToSign[] = "por assinar";
// A signatory who signed the minute's file, as "Assinaturas..." lists them:
// %1 the day, %2 the name on the signature's certificate; the second for a
// signature that tells no time.
inline constexpr char kSignedInPdf[] = "%1, no PDF, por %2";
inline constexpr char kSignedInPdfUndated[] = "no PDF, por %1";
// A minute's signatures as the register lists them: %1 collected of %2.
inline constexpr char kSignaturesCount[] = "%1 de %2";
// Asked before a book is closed with minutes not signed by all (%1 one
// line a minute): each minute's number (%1), sheets (%2, %3) and the names
// still to sign (%4).
inline constexpr settings::CountForms kUnsignedMinutes = {
    "Esta ata ainda não tem todas as assinaturas:\n%1\nEncerrar o livro mesmo assim?",
    "Estas atas ainda não têm todas as assinaturas:\n%1\nEncerrar o livro mesmo assim?"};
inline constexpr settings::CountForms kUnsignedMinute = {
    "Ata n.º %1, folha %2: falta assinar %4", "Ata n.º %1, folhas %2 a %3: falta assinar %4"};
inline constexpr char kNamesJoined[] = ", ";
// The index's lines of a minute's signatories, one each, after the
// minute's: signed on a day (%1 the signatory, %2 the day) or still to sign.
inline constexpr char kIndexSigned[] = "    Assinatura de %1: recolhida em %2";
inline constexpr char kIndexToSign[] = "    Assinatura de %1: por recolher";
// A signatory who signed the minute's file: %1 the signatory, %2 the name
// on the signature's certificate, %3 the day; the second for a signature
// that tells no time.
inline constexpr char kIndexSignedInPdf[] = "    Assinatura de %1: assinada no PDF por %2 em %3";
inline constexpr char kIndexSignedInPdfUndated[] = "    Assinatura de %1: assinada no PDF por %2";

}  // namespace books::texts
