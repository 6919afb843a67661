#pragma once

#include <QByteArray>
#include <QString>

#include "signing/SigningException.h"

// What the program asks of the services a signature relies on (a
// time-stamping service, a certificate's OCSP responder, its CRL), over
// HTTP or HTTPS only, with libcurl.
namespace signing::nss {

// While one lives, every fetch made on its thread gives up as soon as stop
// says so (it is asked about once a second while a service is silent) and
// raises ECancelled; the one before it stands again when it ends. A fetch
// on a thread without one waits for its time limits.
class FetchStop {
  public:
    explicit FetchStop(const Stop& stop);
    ~FetchStop();
    FetchStop(const FetchStop&) = delete;
    FetchStop& operator=(const FetchStop&) = delete;

  private:
    const Stop* previous_;
};

// The answer of the server at url to body posted as contentType, or to a
// GET when contentType is null. False, with why (libcurl's words, or the
// HTTP status), when there is none. Raises ECancelled when the thread's
// FetchStop stops it.
bool fetch(const QString& url, const char* contentType, const QByteArray& body, QByteArray& answer,
           QString& why);

}  // namespace signing::nss
