#pragma once

// The texts of the companies window and of what the header window does with
// the saved companies and its page numbering.
namespace header::empresas {

inline constexpr char kCaption[] = "Empresas";
// The NIPC/NIF check: a warning only, saving and printing go on.
inline constexpr char kNotNineDigits[] = "Aviso: o Nº Cont. %1 não tem 9 algarismos.";
inline constexpr char kBadCheckDigit[] =
    "Aviso: o Nº Cont. %1 não é válido (o algarismo de controlo não confere).";
inline constexpr char kNoName[] =
    "A empresa actual não tem nome: escreva-o no campo \"Empresa\" do Cabeçalho antes de a "
    "guardar.";
inline constexpr char kConfirmDelete[] = "Apagar a empresa \"%1\" da lista?";

// The header window's line on its numbering, and what "Continuar numeração"
// tells when there is nothing to continue.
inline constexpr char kLastPage[] = "Última folha impressa: %1";
inline constexpr char kNothingToContinue[] =
    "Não há folhas impressas registadas para esta empresa e este livro.";
inline constexpr char kNumberingAtEnd[] =
    "A numeração deste livro chegou à última página que o Cabeçalho pode imprimir (%1).";

}  // namespace header::empresas
