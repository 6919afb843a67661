#pragma once

#include <array>

#include "settings/CountAgreement.h"
#include "settings/SavedSettings.h"

// The texts of header/ (messages, questions, captions, labels), each once.
namespace header::texts {

// One line of a sheet's heading: a fixed prefix, then the company field's
// text, nothing trimmed or added.
struct HeadingLine {
    settings::CompanyField field;
    const char* prefix;
};

// The heading's lines in the order they are drawn: from the lowest on the
// sheet, the registry line, up to the company's name.
inline constexpr std::array<HeadingLine, 4> kHeadingLines = {{
    {settings::CompanyField::Matr, "Matr.Cons.Reg.Comercial de : "},
    {settings::CompanyField::Cont, "No Cont.: "},
    {settings::CompanyField::Sede, "Sede       : "},
    {settings::CompanyField::Empresa, "Empresa : "},
}};

// The texts that set the left edges of the heading lines and the page number.
inline constexpr char kLineMeasure[] = "A";
inline constexpr char kPageNumberMeasure[] = "AAAA";

// A numbered run whose last page would pass the highest page number (%1 the
// last page, %2 the highest): refused before anything prints.
inline constexpr char kNumberingPastTheEnd[] =
    "A última folha desta impressão teria o número %1, acima do maior número de página possível "
    "(%2). Reduza o número de páginas ou a página inicial.";

// The progress window's caption during a run of several sheets.
inline constexpr char kProgressCaption[] = "Cabeçalho";

// The end of the name "Guardar em PDF..." proposes for a run's file, and of
// its title: the first and last page numbers.
inline constexpr settings::CountForms kPdfSheets = {"folha %1", "folhas %1-%2"};

// The texts of the companies window and of what the header window does with
// the saved companies and its page numbering.
inline constexpr char kCaption[] = "Empresas";
// The NIPC/NIF check: a warning only, saving and printing go on.
inline constexpr char kNotNineDigits[] = "Aviso: o Nº Cont. %1 não tem 9 algarismos.";
inline constexpr char kBadCheckDigit[] =
    "Aviso: o Nº Cont. %1 não é válido (o algarismo de controlo não confere).";
// %2: the first digits, that no Portuguese taxpayer number starts with.
inline constexpr char kBadFirstDigits[] =
    "Aviso: o Nº Cont. %1 não é válido (nenhum número de contribuinte português começa por "
    "%2).";
// The same, short, as the header window shows it beside its fields (the
// whole warning above in its hint); %1: the first digits.
inline constexpr char kContNotNineDigits[] = "Nº Cont. inválido: não tem 9 algarismos.";
inline constexpr char kContBadFirstDigits[] =
    "Nº Cont. inválido: nenhum contribuinte tem número começado por %1.";
inline constexpr char kContBadCheckDigit[] =
    "Nº Cont. inválido: o algarismo de controlo não confere.";
inline constexpr char kNoName[] =
    "A empresa atual não tem nome: escreva-o no campo \"Empresa\" do Cabeçalho antes de a "
    "guardar.";
// "Guardar a atual" with a corrected name: %1 the taxpayer number, %2 the
// name it is listed by, %3 the new one.
inline constexpr char kConfirmRename[] =
    "A empresa com o Nº Cont. %1 está na lista como «%2». Guardar «%3» no seu lugar? Os livros, "
    "a numeração e o histórico de «%2» passam a ser de «%3».";
// At the start after the store was upgraded to companies known by their
// taxpayer numbers: the companies whose names it held spelt in more than
// one way, one line each (%1, the name kept, %2 the others joined).
inline constexpr char kMergedSpellings[] =
    "Cada empresa passou a ser conhecida pelo seu Nº Cont.: as grafias do nome de uma mesma "
    "empresa foram reunidas numa só, com a última folha mais alta de cada livro e o histórico de "
    "todas.\n%1";
inline constexpr char kMergedSpelling[] = "«%1», que reúne «%2»";
inline constexpr char kNamesJoined[] = "», «";
inline constexpr char kConfirmDelete[] = "Apagar a empresa \"%1\" da lista?";
// "Usar" on a company another desk or program changed or deleted since the
// list was read.
inline constexpr char kNoLongerSaved[] =
    "A empresa \"%1\" já não está guardada como a lista a mostrava: a lista foi lida de novo.";

// The header window's line on its numbering, and what "Continuar numeração"
// tells when there is nothing to continue.
inline constexpr char kLastPage[] = "Última folha impressa: %1";
inline constexpr char kNothingToContinue[] =
    "Não há folhas impressas registadas para esta empresa e este livro.";
inline constexpr char kNumberingAtEnd[] =
    "A numeração deste livro chegou à última página que o Cabeçalho pode imprimir (%1).";

// A record the store refused: the line while it waits.
inline constexpr char kLastPagePending[] = "Última folha: %1 (por registar)";
// "Corrigir...": the question (%1 the book, %2 the company, %3 the record),
// the confirmation (%1 the record, %2 the new one, %3 the next page) and what
// lowering it means (%1 to %2, the pages to be numbered again).
inline constexpr char kCorrectAsk[] =
    "Última folha impressa do livro «%1» de %2: %3.\nQual é, de facto, a última folha impressa?";
inline constexpr char kCorrectButton[] = "Corrigir";
inline constexpr char kCorrectConfirm[] =
    "A última folha impressa passa de %1 para %2, e «Continuar numeração» passa a começar na "
    "folha %3.";
inline constexpr settings::CountForms kCorrectLowers = {
    " A folha %1 voltará a ser numerada: corrija só se essa folha não existir ou tiver sido "
    "inutilizada.",
    " As folhas %1 a %2 voltarão a ser numeradas: corrija só se essas folhas não existirem ou "
    "tiverem sido inutilizadas."};
// The runs whose sheets a lower record numbers again, joined by
// kRunsJoined: each run's sheets (%1 to %2), its desk in an office (%3) and
// when it printed (%4, or %3 with no desk).
inline constexpr char kRunsNumberedAgain[] = " Foram numeradas antes %1.";
inline constexpr settings::CountForms kRunAgainAtDesk = {"a folha %1, no posto %3 em %4",
                                                         "as folhas %1 a %2, no posto %3 em %4"};
inline constexpr settings::CountForms kRunAgain = {"a folha %1, em %3", "as folhas %1 a %2, em %3"};
inline constexpr char kRunsJoined[] = "; ";
inline constexpr char kCorrectQuestion[] = " Confirma a correção?";

// The log's window: its line (%1 the book, %2 the company), how a run ended
// (by RunEnding), a correction's pages (%1 to %2) and the last page recorded
// (%1), as the user confirmed it or as the print system counted it.
inline constexpr char kHistoryOf[] = "Livro «%1» de %2";
inline constexpr char kHistoryEmpty[] =
    "Livro «%1» de %2: ainda não há impressões numeradas nem correções registadas.";
inline constexpr const char* kRunEndings[] = {"completa", "cancelada", "interrompida",
                                              "interrompida ao fechar", "correção"};
inline constexpr char kCorrectedFrom[] = "de %1 para %2";
// The chain of the whole log checked (settings/HistoryChain.h): whole, or
// where it breaks first (%1 the entry's number, %2 its date, %3 why, by
// settings::ChainFault less one).
inline constexpr char kHistoryWhole[] =
    "Histórico verificado: nenhum registo foi alterado, apagado ou acrescentado.";
inline constexpr char kHistoryBroken[] =
    "A partir do registo n.º %1 (%2), o histórico foi alterado: %3.";
inline constexpr const char* kChainFaults[] = {
    "o registo não é o que foi anotado",
    "o registo não segue o anterior (um registo foi apagado, movido ou acrescentado)"};
// Sheets sent (%1) of which a stopped printer still held some (%2).
inline constexpr char kSentHeld[] = "%1 (%2 na fila da impressora parada)";
inline constexpr char kNoneRecorded[] = "nenhuma";
inline constexpr char kRecordedConfirmed[] = "%1 (confirmada)";
inline constexpr char kRecordedUnconfirmed[] = "%1 (contada pelo serviço de impressão)";

// Bringing companies in and out: the file dialogs' captions and filters,
// what each row of an import does (by settings::ImportAction), the check of
// its taxpayer number (by settings::NipcCheck) and what the import did.
inline constexpr char kImportSaftCaption[] = "Importar SAF-T (PT)";
inline constexpr char kSaftFilter[] = "Ficheiros SAF-T (PT) (*.xml *.XML);;Todos os ficheiros (*)";
inline constexpr char kImportCsvCaption[] = "Importar CSV";
inline constexpr char kExportCsvCaption[] = "Exportar CSV";
inline constexpr char kCsvFilter[] = "Ficheiros CSV (*.csv *.CSV);;Todos os ficheiros (*)";
inline constexpr char kCsvSuffix[] = "csv";
inline constexpr char kCsvFileName[] = "empresas.csv";
inline constexpr const char* kImportActions[] = {"Adicionar", "Substituir", "Igual"};
inline constexpr const char* kNipcVerdicts[] = {"sem número", "válido", "não tem 9 algarismos",
                                                "começo inválido", "algarismo de controlo errado"};
// A long import tells how far it has come while the file is read and its
// rows compared with the list; "Cancelar" stops it with nothing stored.
inline constexpr char kImportReading[] = "A ler o ficheiro %1...";
inline constexpr char kImportPlanning[] = "A comparar com a lista: linha %1 de %2";
inline constexpr char kImported[] = "Empresas adicionadas ou substituídas: %1.";
inline constexpr char kNothingToImport[] =
    "Nada a importar: as empresas destes ficheiros já estão na lista tal como estão.";
inline constexpr char kCsvUnreadable[] = "Não foi possível ler o ficheiro %1.";
inline constexpr char kExported[] = "Empresas exportadas: %1.";

// The companies window's list: its two columns' titles.
inline constexpr char kCompanyColumn[] = "Empresa";
inline constexpr char kNipcColumn[] = "Nº Cont.";

}  // namespace header::texts
