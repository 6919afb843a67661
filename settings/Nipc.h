#pragma once

#include <QString>

namespace settings {

// What the check of a Portuguese taxpayer number (NIPC of a company, NIF of
// a person) finds in a "Nº Cont." text. Blanks between the digits are
// allowed, as the number is often written in groups of three, and so is the
// country prefix "PT" that invoices print before it.
enum class NipcCheck {
    Empty,           // nothing to check
    Valid,           // nine digits whose last is the mod-11 check digit
    NotNineDigits,   // anything else than nine digits
    BadFirstDigits,  // nine digits that no Portuguese taxpayer number starts with
    BadCheckDigit,   // nine digits whose last is not the check digit
};

NipcCheck checkNipc(const QString& text);

// The nine digits of the text, its prefix and blanks left out; empty when it
// holds anything else.
QString nipcDigits(const QString& text);

// The digits the number starts with that tell who it may belong to: one
// ("5", a company) or two ("45", a non-resident), as many as it takes to
// tell a number that no taxpayer has ("0", "40"). Empty unless the text
// holds nine digits.
QString nipcLeadingDigits(const QString& text);

}  // namespace settings
