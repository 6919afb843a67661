#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include "signing/SignatureCheck.h"

// A signer's certificate chain checked by NSS against the roots of the
// program's certificate database, at a given time, with no network: NSS's
// OCSP checking off, the intermediate certificates those the file carries.
// Its status (revoked or not) is the validation data's (Revocation.h).
namespace signing::nss {

// Whether certificate (DER) chains, through others (DER, in any order),
// to a trusted root at time (now when invalid), and was within its
// validity then. The certificate database must be open.
SignatureReport::Chain chainAt(const QByteArray& certificate, const QList<QByteArray>& others,
                               const QDateTime& time);

}  // namespace signing::nss
