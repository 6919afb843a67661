#pragma once

#include <QString>

namespace settings {

// What the check of a Portuguese taxpayer number (NIPC of a company, NIF of
// a person) finds in a "Nº Cont." text. Blanks between the digits are
// allowed, as the number is often written in groups of three.
enum class NipcCheck {
    Empty,          // nothing to check
    Valid,          // nine digits whose last is the mod-11 check digit
    NotNineDigits,  // anything else than nine digits
    BadCheckDigit,  // nine digits whose last is not the check digit
};

NipcCheck checkNipc(const QString& text);

}  // namespace settings
