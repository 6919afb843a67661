#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The time stamp a CAdES signature carries, read back (OpenSSL).
namespace signing::nss {

struct StampFound {
    bool present = false;  // the signature carries a time-stamp token
    bool holds = false;    // its signature verifies and it stamps this signature's value
    QDateTime time;
    QString authority;  // the name of the certificate that signed it
    QByteArray token;   // the token, a whole ContentInfo
};

// The time stamp among the unsigned attributes of cms's signer.
StampFound stampOf(const QByteArray& cms);

// A document time stamp of a PDF file (PAdES B-LTA, /SubFilter
// /ETSI.RFC3161) read back.
struct DocumentStampFound {
    qint64 end = 0;      // where the bytes it covers end
    bool holds = false;  // its token verifies and stamps the bytes it covers
    QDateTime time;
    QString authority;           // the name of the certificate that signed it
    QDateTime authorityExpires;  // when that certificate expires
};

// Every document time stamp of the PDF file bytes, in the order they were
// made; empty for a file that cannot be read.
QList<DocumentStampFound> documentStampsOf(const QByteArray& bytes);

}  // namespace signing::nss
