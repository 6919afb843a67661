/*
 * Asks NSS whether a signer's certificate leads to a trusted root at a given time, and turns the
 * answer into a Chain value. chainAt loads the intermediates and the signer as temporary
 * certificates, runs verify while they are held, then releases them. The default certificate
 * database must be open beforehand; without one the answer is NotChecked.
 */
#include "signing/ChainCheck.h"

#include <cert.h>
#include <certdb.h>
#include <ocsp.h>
#include <secerr.h>

#include <vector>

namespace signing::nss {
namespace {

using Chain = SignatureReport::Chain;

// The item only points into der's bytes, so NSS is told to make its own copy (the last argument).
// The caller owns the reference returned and must destroy it; null means NSS could not take the
// certificate.
CERTCertificate* temporaryCertificate(const QByteArray& der) {
    SECItem item{siBuffer, reinterpret_cast<unsigned char*>(const_cast<char*>(der.constData())),
                 unsigned(der.size())};
    return CERT_NewTempCertificate(CERT_GetDefaultCertDB(), &item, nullptr, PR_FALSE, PR_TRUE);
}

Chain chainOfError(int error) {
    switch (error) {
        case SEC_ERROR_EXPIRED_CERTIFICATE:
        case SEC_ERROR_EXPIRED_ISSUER_CERTIFICATE:
            return Chain::Expired;
        case SEC_ERROR_REVOKED_CERTIFICATE:
            return Chain::Revoked;
        case SEC_ERROR_UNTRUSTED_ISSUER:
        case SEC_ERROR_UNTRUSTED_CERT:
            return Chain::UntrustedIssuer;
        case SEC_ERROR_UNKNOWN_ISSUER:
        case SEC_ERROR_CA_CERT_INVALID:
            return Chain::UnknownIssuer;
        // An error not listed says nothing definite about the trust chain, so it is not reported
        // as a verdict on the issuer.
        default:
            return Chain::NotChecked;
    }
}

// The chain of signer checked at (NSS's PKIX check), no revocation
// method tried and no certificate fetched.
Chain verify(CERTCertificate* signer, PRTime at) {
    // All flags are zero, so no revocation method is tested for the leaf or for the chain above
    // it. The arrays are indexed by method and must outlive the verification call.
    PRUint64 leafFlags[cert_revocation_method_count] = {};
    PRUint64 chainFlags[cert_revocation_method_count] = {};
    CERTRevocationMethodIndex preferred = cert_revocation_method_crl;
    CERTRevocationFlags revocation{};
    revocation.leafTests.number_of_defined_methods = cert_revocation_method_count;
    revocation.leafTests.cert_rev_flags_per_method = leafFlags;
    revocation.leafTests.number_of_preferred_methods = 0;
    revocation.leafTests.preferred_methods = &preferred;
    revocation.leafTests.cert_rev_method_independent_flags = 0;
    // Copies the leaf's settings, pointer included, so the chain's own flags array has to be set
    // afterwards.
    revocation.chainTests = revocation.leafTests;
    revocation.chainTests.cert_rev_flags_per_method = chainFlags;
    CERTValInParam in[4];
    in[0].type = cert_pi_revocationFlags;
    in[0].value.pointer.revocation = &revocation;
    in[1].type = cert_pi_date;
    in[1].value.scalar.time = at;
    in[2].type = cert_pi_useAIACertFetch;
    in[2].value.scalar.b = PR_FALSE;
    // NSS reads both parameter arrays up to their end marker, so a new parameter goes before it
    // and the array grows with it.
    in[3].type = cert_pi_end;
    CERTValOutParam out[1];
    out[0].type = cert_po_end;
    // The error code belongs to the thread's last failure, so it is read before any other NSS call
    // can replace it.
    return CERT_PKIXVerifyCert(signer, certificateUsageEmailSigner, in, out, nullptr) == SECSuccess
               ? Chain::Trusted
               : chainOfError(PORT_GetError());
}

}  // namespace

Chain chainAt(const QByteArray& certificate, const QList<QByteArray>& others,
              const QDateTime& time) {
    CERTCertDBHandle* db = CERT_GetDefaultCertDB();
    if (db == nullptr) {
        return Chain::NotChecked;
    }
    CERT_DisableOCSPChecking(db);
    // The intermediates, known to NSS while the check runs.
    std::vector<CERTCertificate*> held;
    for (const QByteArray& der : others) {
        if (der != certificate) {
            if (CERTCertificate* one = temporaryCertificate(der)) {
                held.push_back(one);
            }
        }
    }
    Chain chain = Chain::NotChecked;
    if (CERTCertificate* signer = temporaryCertificate(certificate)) {
        // PRTime counts microseconds and Qt gives milliseconds: 1700000000000 becomes
        // 1700000000000000. The cast comes first so that the product is computed in 64 bits.
        chain = verify(signer, time.isValid() ? PRTime(time.toMSecsSinceEpoch()) * 1000 : PR_Now());
        CERT_DestroyCertificate(signer);
    }
    for (CERTCertificate* one : held) {
        CERT_DestroyCertificate(one);
    }
    return chain;
}

}  // namespace signing::nss
