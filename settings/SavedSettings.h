#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// What the windows keep in the settings store, and the order in which they
// read and write it.
namespace settings {

inline constexpr char kTermoAberturaKey[] = "\\Software\\KELMARO Lda\\ORV\\Termo Abertura";
inline constexpr char kTermoEncerramentoKey[] = "\\Software\\KELMARO Lda\\ORV\\Termo Encerramento";
inline constexpr char kCabecalhoKey[] = "\\Software\\KELMARO Lda\\ORV\\Cabecalho";

inline constexpr char kLineCountName[] = "Linhas";
inline constexpr char kLineNamePrefix[] = "Linha";

// A stored line count above this is read as at most this many lines, or as
// many as the key holds values when that is more: every text saved whole
// reads back whole, however long, while a damaged count cannot fill the
// window with millions of empty lines. Counts up to it are read exactly as
// stored, missing entries as empty lines.
inline constexpr int kMaxStoredLines = 65536;

// The longest text a header field holds: what its entry takes, and what a
// file brought in from outside may give it.
inline constexpr int kMaxFieldLength = 4096;

QString lineName(int index);  // "Linha0", "Linha1", ...

// Where a term text is read into: the window empties its text once the count
// has been read, then adds each line right after it is read. A failure thus
// leaves the lines read so far (or, before the count, the text untouched).
struct TermTextSink {
    std::function<void()> clear;
    std::function<void(const QString&)> add;
};

// Does nothing when the key does not exist.
void readTermText(const QString& key, const TermTextSink& sink);

// Opens the key for reading and closes it: raises the store's own message
// when its file cannot be read now (damaged, another program's, held by
// another program), whatever its values hold.
void checkKeyOpens(const QString& key);

// Writes the count and every line, all or nothing.
void writeTermText(const QString& key, const QStringList& lines);

enum class CompanyField { Empresa, Sede, Cont, Matr };
inline constexpr std::array<CompanyField, 4> kCompanyFields = {
    CompanyField::Empresa, CompanyField::Sede, CompanyField::Cont, CompanyField::Matr};
QString valueName(CompanyField field);

using CompanyTexts = std::array<QString, kCompanyFields.size()>;  // in kCompanyFields order

// Hands each field to set as soon as it is read, in kCompanyFields order; a
// missing value reads as empty. Does nothing when the key does not exist.
void readCompanyFields(const std::function<void(CompanyField, const QString&)>& set);

// Writes the four fields, empty ones as empty texts, all or nothing.
void writeCompanyFields(const CompanyTexts& texts);

}  // namespace settings
