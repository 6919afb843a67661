#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "signing/Cades.h"

// An RFC 3161 time stamp, asked of a time-stamping service over HTTP
// (libcurl) and checked (OpenSSL) before it is kept: granted, over the
// imprint asked, with the nonce sent.
namespace signing::nss {

struct TimeStamp {
    QByteArray token;  // the TimeStampToken, a whole ContentInfo
    QDateTime time;    // the service's time in it
};

// The service at url's time stamp of imprint (digest's hash of what is
// stamped). Raises ETimeStamp, naming url and why, when the service cannot
// be reached, answers with something else than a time stamp, refuses, or
// stamps another imprint.
TimeStamp askTimeStamp(const QString& url, cades::Digest digest, const QByteArray& imprint);

// file (a sound PDF) with a document time stamp of the service at url
// (PAdES B-LTA) appended as a revision of its own over all of it: the
// service's token over the digest of the bytes it covers. Raises
// ETimeStamp as askTimeStamp does, ESigning (naming name) when the file
// cannot take one.
QByteArray withDocumentTimeStamp(const QByteArray& file, const QString& url, cades::Digest digest,
                                 const QString& name);

}  // namespace signing::nss
