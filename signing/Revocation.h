#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The validation data of a signature (PAdES B-LT): the certificates of its
// signer's chain and of its time stamp's, and for each that is not a root
// its status, fetched as it is signed (libcurl) and read (OpenSSL): an OCSP
// response from the responder the certificate names, or its CRL where it
// names none.
namespace signing::nss {

struct ValidationData {
    QList<QByteArray> certificates;  // DER
    QList<QByteArray> ocsps;         // DER OCSPResponse
    QList<QByteArray> crls;          // DER CertificateList
    bool isEmpty() const { return ocsps.isEmpty() && crls.isEmpty(); }
};

// The validation data of certificates (DER, in any order; each one's
// issuer among them, or it is not checked). Raises EValidationData when a
// service cannot be reached or answers with something else, ESigning when
// it says a certificate was revoked.
ValidationData fetchValidationData(const QList<QByteArray>& certificates);

// The status of each of certificates as their services tell it now
// (libcurl), revoked or not, for a check that asks the network. Raises
// EValidationData when a service cannot be reached or answers with
// something else.
ValidationData askStatus(const QList<QByteArray>& certificates);

// What validation data says of a certificate (DER; its issuer among the
// data's certificates or chain's): whether it tells its status at all (an
// OCSP response about it, or a CRL of its issuer), and when it was revoked
// (invalid when it was not).
struct Revocation {
    bool known = false;
    QDateTime revokedAt;
};
Revocation revocationOf(const ValidationData& data, const QByteArray& certificate,
                        const QList<QByteArray>& chain);

// The certificate (DER) of the first signer of a CMS signature (a whole
// ContentInfo), among those it carries; empty when it carries none.
QByteArray signerCertificateOf(const QByteArray& cms);

// The certificates a time-stamp token or a CMS signature (a whole
// ContentInfo) carries.
QList<QByteArray> certificatesOfToken(const QByteArray& token);

// Whether data validates each of certificates (DER) without the network:
// each is among its certificates and, but for a root, has its status
// there: an OCSP response about it, or a CRL of its issuer.
bool covers(const ValidationData& data, const QList<QByteArray>& certificates);

}  // namespace signing::nss
