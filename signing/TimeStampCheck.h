#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The time stamp a CAdES signature carries, read back (OpenSSL).
namespace signing::nss {

struct StampFound {
    bool present = false;  // the signature carries a time-stamp token
    bool holds = false;    // its signature verifies and it stamps this signature's value
    QDateTime time;
    QString authority;  // the name of the certificate that signed it
};

// The time stamp among the unsigned attributes of cms's signer.
StampFound stampOf(const QByteArray& cms);

}  // namespace signing::nss
