#include "settings/Nipc.h"

#include <array>

namespace settings {
namespace {

// How a Portuguese taxpayer number starts: persons (1, 2, 3), non-residents
// (45), companies (5), public bodies (6), the other kinds of entity (70 to
// 79, 8, 90, 91, 98, 99).
constexpr std::array<const char*, 19> kFirstDigits = {"1",  "2",  "3",  "45", "5",  "6",  "70",
                                                      "71", "72", "74", "75", "77", "78", "79",
                                                      "8",  "90", "91", "98", "99"};

// The nine digits of the text, its prefix and blanks left out; empty when it
// holds anything else.
QString nineDigits(const QString& text) {
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("PT"), Qt::CaseInsensitive)) {
        digits.remove(0, 2);
    }
    digits.remove(QLatin1Char(' '));
    if (digits.size() != 9) {
        return {};
    }
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return {};
        }
    }
    return digits;
}

bool startsAsATaxpayerNumber(const QString& digits) {
    for (const char* first : kFirstDigits) {
        if (digits.startsWith(QLatin1String(first))) {
            return true;
        }
    }
    return false;
}

// The first eight digits weighted 9 down to 2; the check digit is 11 less
// the remainder of their sum by 11, or 0 when that remainder is 0 or 1.
int checkDigitOf(const QString& digits) {
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        sum += (digits[i].unicode() - '0') * (9 - i);
    }
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

}  // namespace

QString nipcDigits(const QString& text) {
    return nineDigits(text);
}

NipcCheck checkNipc(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return NipcCheck::Empty;
    }
    const QString digits = nineDigits(text);
    if (digits.isEmpty()) {
        return NipcCheck::NotNineDigits;
    }
    if (!startsAsATaxpayerNumber(digits)) {
        return NipcCheck::BadFirstDigits;
    }
    return digits[8].unicode() - '0' == checkDigitOf(digits) ? NipcCheck::Valid
                                                             : NipcCheck::BadCheckDigit;
}

QString nipcLeadingDigits(const QString& text) {
    const QString digits = nineDigits(text);
    if (digits.isEmpty()) {
        return {};
    }
    for (const char* first : kFirstDigits) {
        if (digits.startsWith(QLatin1String(first))) {
            return QString::fromLatin1(first);
        }
    }
    // A first digit that starts no number alone, or one that does only with
    // certain second digits.
    for (const char* first : kFirstDigits) {
        if (first[1] != '\0' && digits[0] == QLatin1Char(first[0])) {
            return digits.left(2);
        }
    }
    return digits.left(1);
}

}  // namespace settings
