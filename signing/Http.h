#pragma once

#include <QByteArray>
#include <QString>

// What the program asks of the services a signature relies on (a
// time-stamping service, a certificate's OCSP responder, its CRL), over
// HTTP or HTTPS only, with libcurl.
namespace signing::nss {

// The answer of the server at url to body posted as contentType, or to a
// GET when contentType is null. False, with why (libcurl's words, or the
// HTTP status), when there is none.
bool fetch(const QString& url, const char* contentType, const QByteArray& body, QByteArray& answer,
           QString& why);

}  // namespace signing::nss
