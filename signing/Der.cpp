/*
 * Writes and reads the DER elements that signatures are made of. The writers end in element, which
 * puts the tag and length before content that is already encoded, so nested structures are built
 * from the inside out. readAt goes the other way and returns positions within the caller's array
 * rather than a copy.
 */
#include "signing/Der.h"

#include <algorithm>

namespace signing::der {

namespace {

// Below 128 the length is a single octet. Above that, the first octet is 0x80 plus the number of
// length octets, which follow with the highest first: 300 gives 82 01 2C.
QByteArray lengthOf(qsizetype length) {
    if (length < 0x80) {
        return QByteArray(1, char(length));
    }
    QByteArray octets;
    for (quint64 rest = quint64(length); rest != 0; rest >>= 8) {
        octets.prepend(char(rest & 0xff));
    }
    return char(0x80 | octets.size()) + octets;
}

}  // namespace

QByteArray element(unsigned char tag, const QByteArray& content) {
    return char(tag) + lengthOf(content.size()) + content;
}

// 0xa0 marks the element as context-specific and constructed, so n = 1 gives A1. n must be from 0
// to 30, as 31 announces a tag number in further octets.
QByteArray context(int n, const QByteArray& content) {
    return element(static_cast<unsigned char>(0xa0 | n), content);
}

QByteArray sequence(const QList<QByteArray>& items) {
    return element(kSequence, items.join());
}

QByteArray setOf(QList<QByteArray> items) {
    std::sort(items.begin(), items.end(), [](const QByteArray& a, const QByteArray& b) {
        // Shorter encodings are padded with zeros to compare (X.690 11.6).
        const qsizetype n = std::max(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            // Compared as unsigned octets; with a signed char, 0x80 and above would sort before
            // 0x00.
            const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
            const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
            if (x != y) {
                return x < y;
            }
        }
        return false;
    });
    return element(kSet, items.join());
}

QByteArray oid(const char* dotted) {
    const QList<QByteArray> parts = QByteArray(dotted).split('.');
    QList<quint64> arcs;
    for (const QByteArray& part : parts) {
        arcs << part.toULongLong();
    }
    QByteArray content;
    // Writes seven bits per octet, highest group first, with the top bit set on all but the last:
    // 840 is 6 * 128 + 72 and becomes 86 48.
    const auto base128 = [&content](quint64 value) {
        QByteArray octets(1, char(value & 0x7f));
        for (value >>= 7; value != 0; value >>= 7) {
            octets.prepend(char(0x80 | (value & 0x7f)));
        }
        content += octets;
    };
    // The first two numbers share one value: 1.2 becomes 1 * 40 + 2 = 42, the octet 2A.
    base128(arcs.value(0) * 40 + arcs.value(1));
    for (qsizetype i = 2; i < arcs.size(); ++i) {
        base128(arcs[i]);
    }
    return element(kOid, content);
}

QByteArray integer(quint64 value) {
    QByteArray octets;
    // The body runs at least once, so zero gets the one content octet it needs. 128 is written as
    // 00 80, since 80 alone would read as negative.
    do {
        octets.prepend(char(value & 0xff));
        value >>= 8;
    } while (value != 0);
    if ((static_cast<unsigned char>(octets[0]) & 0x80) != 0) {
        octets.prepend('\0');  // a positive number
    }
    return element(kInteger, octets);
}

// The octets are written unchanged, with no sign octet added, so they must already be a valid
// INTEGER's content.
QByteArray integerOctets(const QByteArray& octets) {
    return element(kInteger, octets);
}

QByteArray octetString(const QByteArray& octets) {
    return element(kOctetString, octets);
}

QByteArray null() {
    return element(kNull, {});
}

QByteArray boolean(bool value) {
    return element(kBoolean, QByteArray(1, value ? char(0xff) : '\0'));
}

// Reads just the header and checks that the content fits; the content itself is not examined. A
// failure gives a Read whose tag is 0, which valid() reports as false.
Read readAt(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 2 > bytes.size()) {
        return {};
    }
    const auto tag = static_cast<unsigned char>(bytes[at]);
    qsizetype next = at + 1;
    const auto first = static_cast<unsigned char>(bytes[next++]);
    qsizetype length = first;
    if ((first & 0x80) != 0) {
        const int count = first & 0x7f;
        // A count of 0 is the indefinite form, which DER forbids. More than four length octets are
        // refused too, which keeps the sum below small. For 82 01 2C the count is 2 and the length
        // 300.
        if (count == 0 || count > 4 || next + count > bytes.size()) {
            return {};
        }
        length = 0;
        for (int i = 0; i < count; ++i) {
            length = (length << 8) | static_cast<unsigned char>(bytes[next++]);
        }
    }
    // Compared with what remains rather than by adding length to next, so a huge length cannot
    // overflow the sum.
    if (length > bytes.size() - next) {
        return {};
    }
    return {tag, next, length};
}

}  // namespace signing::der
