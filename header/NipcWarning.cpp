/*
 * Turns the result of the taxpayer number check into a text for the user, one long and one short.
 * Both functions run the same check and differ only in wording, so a new check result needs a case
 * in each.
 */
#include "header/NipcWarning.h"

#include "header/HeaderTexts.h"
#include "settings/Nipc.h"

namespace header {

// A warning never stops saving or printing: the field may hold a foreign
// number, and the sheets must print all the same.
QString nipcWarning(const QString& cont) {
    // There is no default case, so a compiler that warns of unhandled enum values can point out a
    // new result.
    switch (settings::checkNipc(cont)) {
        case settings::NipcCheck::Empty:
        case settings::NipcCheck::Valid:
            break;
        case settings::NipcCheck::NotNineDigits:
            return QString::fromUtf8(texts::kNotNineDigits).arg(cont);
        case settings::NipcCheck::BadFirstDigits:
            return QString::fromUtf8(texts::kBadFirstDigits)
                .arg(cont, settings::nipcLeadingDigits(cont));
        case settings::NipcCheck::BadCheckDigit:
            return QString::fromUtf8(texts::kBadCheckDigit).arg(cont);
    }
    // Empty and valid numbers end here; callers can show the empty string as it is to clear an
    // older warning.
    return {};
}

QString nipcShortWarning(const QString& cont) {
    switch (settings::checkNipc(cont)) {
        case settings::NipcCheck::Empty:
        case settings::NipcCheck::Valid:
            break;
        case settings::NipcCheck::NotNineDigits:
            return QString::fromUtf8(texts::kContNotNineDigits);
        case settings::NipcCheck::BadFirstDigits:
            return QString::fromUtf8(texts::kContBadFirstDigits)
                .arg(settings::nipcLeadingDigits(cont));
        case settings::NipcCheck::BadCheckDigit:
            return QString::fromUtf8(texts::kContBadCheckDigit);
    }
    return {};
}

}  // namespace header
