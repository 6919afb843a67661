/*
 * Converts between UTF-16 text and single bytes through one table for 0x80-0x9F; all other bytes
 * equal their code points. The table has no repeated entry, so encoding what decode returns gives
 * the same bytes back. Text passed through fit survives encode and decode unchanged.
 */
#include "settings/Windows1252.h"

#include <array>

namespace settings::windows1252 {
namespace {

// Characters of the bytes 0x80 ... 0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char kReplacement = '?';

// Gives -1 for a character without a byte: U+20AC is found at index 0 and gives 0x80, but U+0080
// itself has none.
int byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

bool isSurrogatePair(const QString& text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

}  // namespace

bool canHold(QChar c) {
    return byteOf(c.unicode()) >= 0;
}

QByteArray encode(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteOf(text[i].unicode());
        bytes.append(b >= 0 ? static_cast<char>(b) : kReplacement);
        // An unpaired surrogate is not skipped over and gets its own '?'.
        if (isSurrogatePair(text, i)) {
            ++i;  // one character outside the set, one '?'
        }
    }
    return bytes;
}

QString decode(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char raw : bytes) {
        // Where char is signed, byte 0x80 would be negative and miss the table range without this
        // cast.
        const auto b = static_cast<unsigned char>(raw);
        *out++ = QChar(b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : char16_t{b});
    }
    return text;
}

// Replaces as encode does, but drops U+0000, which encode keeps as a zero byte.
QString fit(const QString& text) {
    QString fitted;
    fitted.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isNull()) {
            continue;  // a stored text ends at its first zero byte
        }
        fitted.append(canHold(text[i]) ? text[i] : QLatin1Char(kReplacement));
        if (isSurrogatePair(text, i)) {
            ++i;
        }
    }
    return fitted;
}

}  // namespace settings::windows1252
