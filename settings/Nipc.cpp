#include "settings/Nipc.h"

namespace settings {

// The first eight digits weighted 9 down to 2; the check digit is 11 less
// the remainder of their sum by 11, or 0 when that remainder is 0 or 1.
NipcCheck checkNipc(const QString& text) {
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    if (digits.isEmpty()) {
        return NipcCheck::Empty;
    }
    if (digits.size() != 9) {
        return NipcCheck::NotNineDigits;
    }
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const QChar c = digits[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return NipcCheck::NotNineDigits;
        }
        if (i < 8) {
            sum += (c.unicode() - '0') * (9 - i);
        }
    }
    const int remainder = sum % 11;
    const int check = remainder < 2 ? 0 : 11 - remainder;
    return digits[8].unicode() - '0' == check ? NipcCheck::Valid : NipcCheck::BadCheckDigit;
}

}  // namespace settings
