#pragma once

#include <array>

#include "settings/CountAgreement.h"
#include "settings/SavedSettings.h"

namespace header {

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

}  // namespace header
