#pragma once

#include "settings/CountAgreement.h"

// The texts of terms/ (messages, questions, captions, labels), each once.
namespace terms::texts {

// A count of sheets as the terms write it (%1 in figures, %2 in words).
inline constexpr settings::CountForms kSheetsInWords = {"%1 (%2) folha", "%1 (%2) folhas"};

// What a term window asks before its text leaves it with fields still to
// fill in: %1 the fields, as the text writes them («LOCAL», «MATRICULA»),
// then the question, "Não" keeping the text in the window.
inline constexpr settings::CountForms kUnfilledFields = {
    "O texto ainda tem um campo por preencher: %1.", "O texto ainda tem campos por preencher: %1."};
inline constexpr char kPrintAnyway[] = "Quer imprimi-lo assim mesmo?";
inline constexpr char kSaveAnyway[] = "Quer guardá-lo em PDF assim mesmo?";

}  // namespace terms::texts
