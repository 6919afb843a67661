#pragma once

#include <array>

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

// The progress window's caption during a run of several sheets.
inline constexpr char kProgressCaption[] = "Cabeçalho";

// The name "Guardar em PDF..." proposes for a run's file, and its title: the
// first and last page numbers.
inline constexpr char kPdfName[] = "Cabeçalho %1-%2";

}  // namespace header
