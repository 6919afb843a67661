#pragma once

#include <QByteArray>
#include <QList>

// The few pieces of DER (ASN.1's distinguished encoding) that a CMS
// signature and a time-stamp request are written in. Each function returns
// one whole encoded element.
namespace signing::der {

enum Tag : unsigned char {
    kBoolean = 0x01,
    kInteger = 0x02,
    kOctetString = 0x04,
    kNull = 0x05,
    kOid = 0x06,
    kSequence = 0x30,
    kSet = 0x31,
};

// An element of tag holding content.
QByteArray element(unsigned char tag, const QByteArray& content);
// A context-specific constructed element [n] holding content (implicit or
// explicit, as the content is the inner element's content or whole).
QByteArray context(int n, const QByteArray& content);
QByteArray sequence(const QList<QByteArray>& items);
// A SET OF: its items in the order of their encodings, as DER asks.
QByteArray setOf(QList<QByteArray> items);
// The object identifier written as dotted numbers ("1.2.840.113549.1.7.2").
QByteArray oid(const char* dotted);
QByteArray integer(quint64 value);
// An INTEGER of the given content octets, as a certificate's serial number
// holds them.
QByteArray integerOctets(const QByteArray& octets);
QByteArray octetString(const QByteArray& octets);
QByteArray null();
QByteArray boolean(bool value);

// One element read back: its tag, where its content starts and its length.
struct Read {
    unsigned char tag = 0;
    qsizetype contentStart = 0;
    qsizetype contentLength = 0;
    qsizetype end() const { return contentStart + contentLength; }
    bool valid() const { return tag != 0; }
};
// The element that starts at at in bytes; an invalid one when the bytes do
// not hold a whole element there (definite lengths only, as DER has).
Read readAt(const QByteArray& bytes, qsizetype at);

}  // namespace signing::der
