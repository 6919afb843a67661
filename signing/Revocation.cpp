/*
 * Gathers and reads the revocation status of certificates with OpenSSL. One half asks the network:
 * it looks for each certificate's issuer within the list given, asks an OCSP responder or else
 * fetches a CRL, and keeps the raw answers. The other half works on such stored answers alone, to
 * tell whether they cover a set of certificates or when one was revoked. Both halves match an OCSP
 * answer by an identifier made from the certificate and its issuer, and a CRL by its issuer's
 * name.
 */
#include "signing/Revocation.h"

#include <QDateTime>
#include <QString>

#include <openssl/cms.h>
#include <openssl/ocsp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

#include "signing/Http.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"

namespace signing::nss {

namespace {

// These deleters let unique_ptr free OpenSSL's objects also when refuse or fetch throws halfway
// through a function.
struct X509Deleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, X509Deleter>;
struct RequestDeleter {
    void operator()(OCSP_REQUEST* request) const { OCSP_REQUEST_free(request); }
};
struct ResponseDeleter {
    void operator()(OCSP_RESPONSE* response) const { OCSP_RESPONSE_free(response); }
};
struct BasicDeleter {
    void operator()(OCSP_BASICRESP* basic) const { OCSP_BASICRESP_free(basic); }
};
struct IdDeleter {
    void operator()(OCSP_CERTID* id) const { OCSP_CERTID_free(id); }
};
struct CrlDeleter {
    void operator()(X509_CRL* crl) const { X509_CRL_free(crl); }
};
struct Pkcs7Deleter {
    void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};

[[noreturn]] void refuse(const char* message, const QString& a, const QString& b) {
    // Both values go in with a single arg call, so a sequence such as %20 inside a URL is not
    // taken for a place marker.
    throw EValidationData(QString::fromUtf8(message).arg(a, b).toStdString());
}

// Null when der does not parse, which callers must test. The d2i functions move the pointer they
// are given, so they get a local one.
Certificate certificateOf(const QByteArray& der) {
    const auto* at = reinterpret_cast<const unsigned char*>(der.constData());
    return Certificate(d2i_X509(nullptr, &at, long(der.size())));
}

// The subject's common name, for messages only. The buffer starts zeroed, so a certificate without
// one gives an empty string, and a long name is cut at 255 bytes.
QString holderOf(X509* certificate) {
    char name[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name,
                              sizeof name);
    return QString::fromUtf8(name);
}

template <typename Encode, typename Object>
QByteArray derOf(Encode encode, Object* object) {
    // The i2d functions return the length when given no buffer, so the first call sizes the array
    // and the second fills it. The second also moves out, which is why it is a separate pointer.
    QByteArray bytes(encode(object, nullptr), '\0');
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    encode(object, &out);
    return bytes;
}

// The first OCSP responder the certificate names, or empty.
QString ocspUrl(X509* certificate) {
    STACK_OF(OPENSSL_STRING)* urls = X509_get1_ocsp(certificate);
    const QString url = urls != nullptr && sk_OPENSSL_STRING_num(urls) > 0
                            ? QString::fromUtf8(sk_OPENSSL_STRING_value(urls, 0))
                            : QString();
    // The list belongs to this function and its strings are freed with it, so url had to be copied
    // out before.
    X509_email_free(urls);
    return url;
}

// The first address of a CRL the certificate names, or empty.
QString crlUrl(X509* certificate) {
    auto* points = static_cast<CRL_DIST_POINTS*>(
        X509_get_ext_d2i(certificate, NID_crl_distribution_points, nullptr, nullptr));
    QString url;
    for (int k = 0; points != nullptr && url.isEmpty() && k < sk_DIST_POINT_num(points); ++k) {
        const DIST_POINT* point = sk_DIST_POINT_value(points, k);
        // Type 0 is a full name, which can hold an address; the other kind is a name relative to
        // the CRL's issuer and holds none.
        if (point->distpoint == nullptr || point->distpoint->type != 0) {
            continue;
        }
        const GENERAL_NAMES* names = point->distpoint->name.fullname;
        for (int n = 0; url.isEmpty() && n < sk_GENERAL_NAME_num(names); ++n) {
            const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, n);
            if (name->type == GEN_URI) {
                // An ASN.1 string carries its own length and need not end in a zero byte, so the
                // length is passed along.
                url = QString::fromUtf8(reinterpret_cast<const char*>(ASN1_STRING_get0_data(
                                            name->d.uniformResourceIdentifier)),
                                        ASN1_STRING_length(name->d.uniformResourceIdentifier));
            }
        }
    }
    CRL_DIST_POINTS_free(points);
    return url;
}

// The responder's word on certificate, as its whole response: its good
// word, or (when refuseRevoked is off) that it was revoked.
QByteArray ocspResponse(const QString& url, X509* certificate, X509* issuer, bool refuseRevoked) {
    // The identifier joins hashes of the issuer's name and key with the certificate's serial
    // number, so it cannot be made without the issuer's certificate.
    const std::unique_ptr<OCSP_CERTID, IdDeleter> id(OCSP_cert_to_id(nullptr, certificate, issuer));
    const std::unique_ptr<OCSP_REQUEST, RequestDeleter> request(OCSP_REQUEST_new());
    // The request takes ownership of the identifier added to it, so it gets a duplicate; the
    // original is needed below to find the matching entry in the answer. The nonce ties the answer
    // to this request.
    if (!id || !request ||
        OCSP_request_add0_id(request.get(), OCSP_CERTID_dup(id.get())) == nullptr ||
        OCSP_request_add1_nonce(request.get(), nullptr, -1) != 1) {
        refuse(texts::kOcspNotOne, url, holderOf(certificate));
    }
    QByteArray answer;
    QString why;
    if (!fetch(url, "application/ocsp-request", derOf(i2d_OCSP_REQUEST, request.get()), answer,
               why)) {
        refuse(texts::kOcspUnreachable, url, why);
    }
    const auto* at = reinterpret_cast<const unsigned char*>(answer.constData());
    const std::unique_ptr<OCSP_RESPONSE, ResponseDeleter> response(
        d2i_OCSP_RESPONSE(nullptr, &at, long(answer.size())));
    // A successful response status says only that the responder answered; what it says of the
    // certificate is in the basic response inside.
    const std::unique_ptr<OCSP_BASICRESP, BasicDeleter> basic(
        response && OCSP_response_status(response.get()) == OCSP_RESPONSE_STATUS_SUCCESSFUL
            ? OCSP_response_get1_basic(response.get())
            : nullptr);
    int status = -1;
    int reason = 0;
    ASN1_GENERALIZEDTIME* revoked = nullptr;
    ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
    ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
    // The nonce check gives 0 only when both sides carry one and they differ. A responder that
    // leaves the nonce out gives a negative result and is accepted.
    if (!basic || OCSP_check_nonce(request.get(), basic.get()) == 0 ||
        OCSP_resp_find_status(basic.get(), id.get(), &status, &reason, &revoked, &thisUpdate,
                              &nextUpdate) != 1 ||
        status == V_OCSP_CERTSTATUS_UNKNOWN) {
        refuse(texts::kOcspNotOne, url, holderOf(certificate));
    }
    // Raised as ESigning and not through refuse: the service did answer, and its answer is what
    // forbids the signature.
    if (status == V_OCSP_CERTSTATUS_REVOKED && refuseRevoked) {
        throw ESigning(QString::fromUtf8(texts::kCertificateRevoked)
                           .arg(url, holderOf(certificate))
                           .toStdString());
    }
    // The whole response is returned, not the basic part, because hasOcspFor and readOcsp parse
    // the outer structure again.
    return answer;
}

// The certificate's CRL, in DER: naming it not revoked, or (when
// refuseRevoked is off) either way.
QByteArray crl(const QString& url, X509* certificate, bool refuseRevoked) {
    QByteArray answer;
    QString why;
    // The null content type makes this a GET.
    if (!fetch(url, nullptr, {}, answer, why)) {
        refuse(texts::kCrlUnreachable, url, why);
    }
    const auto* at = reinterpret_cast<const unsigned char*>(answer.constData());
    const std::unique_ptr<X509_CRL, CrlDeleter> list(
        d2i_X509_CRL(nullptr, &at, long(answer.size())));
    // Only DER parses here. A list whose issuer's name differs from the certificate's is refused,
    // since finding no entry in it would say nothing about this certificate.
    if (!list ||
        X509_NAME_cmp(X509_CRL_get_issuer(list.get()), X509_get_issuer_name(certificate)) != 0) {
        refuse(texts::kCrlNotOne, url, holderOf(certificate));
    }
    X509_REVOKED* entry = nullptr;
    // The lookup gives 1 for a revoked entry, 0 for none and 2 for an entry marked as removed from
    // the list, so only 1 counts as revoked.
    if (refuseRevoked && X509_CRL_get0_by_cert(list.get(), &entry, certificate) == 1) {
        throw ESigning(QString::fromUtf8(texts::kCertificateRevoked)
                           .arg(url, holderOf(certificate))
                           .toStdString());
    }
    return answer;
}

// Works in two passes, parsing everything before looking for issuers, so the order of the list
// does not matter. Take a signer's certificate naming a responder, an intermediate naming only a
// CRL, and their root: the result holds three certificates, one OCSP response and one CRL.
ValidationData validationData(const QList<QByteArray>& certificates, bool refuseRevoked) {
    ValidationData data;
    std::vector<Certificate> parsed;
    for (const QByteArray& der : certificates) {
        // The same certificate often comes with both a signature and its time stamp; dropping
        // repeats here avoids asking a service twice.
        if (data.certificates.contains(der)) {
            continue;
        }
        Certificate certificate = certificateOf(der);
        if (certificate) {
            data.certificates << der;
            parsed.push_back(std::move(certificate));
        }
    }
    for (const Certificate& certificate : parsed) {
        // X509_check_issued takes the issuer first and the subject second; a certificate that
        // passes as its own issuer is a root.
        if (X509_check_issued(certificate.get(), certificate.get()) == X509_V_OK) {
            continue;  // a root: trusted, or not, as it is
        }
        X509* issuer = nullptr;
        for (const Certificate& candidate : parsed) {
            if (candidate != certificate &&
                X509_check_issued(candidate.get(), certificate.get()) == X509_V_OK) {
                // Borrowed from parsed, which outlives its use. If several candidates fit, the
                // last one stands.
                issuer = candidate.get();
            }
        }
        const QString ocsp = ocspUrl(certificate.get());
        // OCSP needs both an address and the issuer. If either is missing the CRL is tried, which
        // needs only the issuer's name; with no CRL address either, the certificate is kept
        // without a status and nothing is raised. A responder that fails raises and does not fall
        // back to the CRL.
        if (issuer != nullptr && !ocsp.isEmpty()) {
            data.ocsps << ocspResponse(ocsp, certificate.get(), issuer, refuseRevoked);
            continue;
        }
        const QString list = crlUrl(certificate.get());
        if (!list.isEmpty()) {
            data.crls << crl(list, certificate.get(), refuseRevoked);
        }
    }
    return data;
}

}  // namespace

ValidationData fetchValidationData(const QList<QByteArray>& certificates) {
    return validationData(certificates, true);
}

// A revoked certificate's answer is kept instead of raised, so that revocationOf can read the date
// from it.
ValidationData askStatus(const QList<QByteArray>& certificates) {
    return validationData(certificates, false);
}

QList<QByteArray> certificatesOfToken(const QByteArray& token) {
    const auto* at = reinterpret_cast<const unsigned char*>(token.constData());
    // Parsing ends with the first structure, so filler after it, as in a PDF's /Contents, does no
    // harm.
    const std::unique_ptr<PKCS7, Pkcs7Deleter> p7(d2i_PKCS7(nullptr, &at, long(token.size())));
    QList<QByteArray> certificates;
    // The type must be tested before d.sign is read, because d is a union whose meaning depends on
    // it. Input that fails any of these tests gives an empty list.
    if (!p7 || !PKCS7_type_is_signed(p7.get()) || p7->d.sign->cert == nullptr) {
        return certificates;
    }
    for (int k = 0; k < sk_X509_num(p7->d.sign->cert); ++k) {
        certificates << derOf(i2d_X509, sk_X509_value(p7->d.sign->cert, k));
    }
    return certificates;
}

namespace {

// Whether one of the responses says something of the certificate issuer
// issued.
bool hasOcspFor(const QList<QByteArray>& responses, X509* certificate, X509* issuer) {
    const std::unique_ptr<OCSP_CERTID, IdDeleter> id(OCSP_cert_to_id(nullptr, certificate, issuer));
    for (const QByteArray& der : responses) {
        const auto* at = reinterpret_cast<const unsigned char*>(der.constData());
        const std::unique_ptr<OCSP_RESPONSE, ResponseDeleter> response(
            d2i_OCSP_RESPONSE(nullptr, &at, long(der.size())));
        const std::unique_ptr<OCSP_BASICRESP, BasicDeleter> basic(
            response ? OCSP_response_get1_basic(response.get()) : nullptr);
        int status = -1;
        int reason = 0;
        ASN1_GENERALIZEDTIME* revoked = nullptr;
        ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
        ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
        // An answer that says revoked counts too: covers asks whether a status is there, not what
        // it is.
        if (id && basic &&
            OCSP_resp_find_status(basic.get(), id.get(), &status, &reason, &revoked, &thisUpdate,
                                  &nextUpdate) == 1) {
            return true;
        }
    }
    return false;
}

// Whether one of the lists is of the certificate's issuer.
bool hasCrlFor(const QList<QByteArray>& lists, X509* certificate) {
    for (const QByteArray& der : lists) {
        const auto* at = reinterpret_cast<const unsigned char*>(der.constData());
        const std::unique_ptr<X509_CRL, CrlDeleter> list(
            d2i_X509_CRL(nullptr, &at, long(der.size())));
        if (list && X509_NAME_cmp(X509_CRL_get_issuer(list.get()),
                                  X509_get_issuer_name(certificate)) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Says no at the first certificate lacking something. For a signer's certificate and its root with
// one CRL of that root, the signer passes by the CRL and the root needs no status, so the answer
// is true; without the CRL it is false.
bool covers(const ValidationData& data, const QList<QByteArray>& certificates) {
    std::vector<Certificate> held;
    for (const QByteArray& der : data.certificates) {
        if (Certificate certificate = certificateOf(der)) {
            held.push_back(std::move(certificate));
        }
    }
    for (const QByteArray& der : certificates) {
        const Certificate certificate = certificateOf(der);
        // Compared byte for byte in DER, so the stored copy must be the identical certificate.
        if (!certificate || !data.certificates.contains(der)) {
            return false;
        }
        if (X509_check_issued(certificate.get(), certificate.get()) == X509_V_OK) {
            continue;  // a root
        }
        X509* issuer = nullptr;
        for (const Certificate& candidate : held) {
            // Compared by content, since held and certificate were parsed separately and their
            // pointers always differ.
            if (X509_cmp(candidate.get(), certificate.get()) != 0 &&
                X509_check_issued(candidate.get(), certificate.get()) == X509_V_OK) {
                issuer = candidate.get();
            }
        }
        // Without an issuer among the data's certificates, only a CRL can give the status.
        const bool status =
            (issuer != nullptr && hasOcspFor(data.ocsps, certificate.get(), issuer)) ||
            hasCrlFor(data.crls, certificate.get());
        if (!status) {
            return false;
        }
    }
    // An empty list is not reported as covered.
    return !certificates.isEmpty();
}

QByteArray signerCertificateOf(const QByteArray& cms) {
    const auto* at = reinterpret_cast<const unsigned char*>(cms.constData());
    CMS_ContentInfo* content = d2i_CMS_ContentInfo(nullptr, &at, long(cms.size()));
    QByteArray der;
    // This matches each signer with the certificates carried in the structure; without it the
    // signer asked for below would stay null.
    if (content != nullptr && CMS_set1_signers_certs(content, nullptr, 0) >= 0) {
        STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(content);
        X509* signer = nullptr;
        if (signers != nullptr && sk_CMS_SignerInfo_num(signers) > 0) {
            CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(signers, 0), nullptr, &signer, nullptr,
                                     nullptr);
        }
        if (signer != nullptr) {
            // The signer is borrowed from content, so it is encoded before content is freed.
            der = derOf(i2d_X509, signer);
        }
    }
    CMS_ContentInfo_free(content);
    if (der.isEmpty()) {
        // A signer named otherwise than OpenSSL finds it: the one
        // certificate carried that is no authority's.
        for (const QByteArray& carried : certificatesOfToken(cms)) {
            const Certificate certificate = certificateOf(carried);
            if (certificate && X509_check_ca(certificate.get()) == 0) {
                der = carried;
            }
        }
    }
    return der;
}

namespace {

QDateTime timeOf(const ASN1_TIME* time) {
    struct tm parts {};
    // The null test comes first because ASN1_TIME_to_tm would take a null time as the current one.
    // A time that cannot be read gives an invalid QDateTime, which callers take as not revoked.
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
        return {};
    }
    // The tm structure counts years from 1900 and months from 0: March 2031 arrives as 131 and 2
    // and becomes 2031 and 3.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

// What one of the responses says of the certificate issuer issued.
void readOcsp(const QList<QByteArray>& responses, X509* certificate, X509* issuer,
              Revocation& found) {
    const std::unique_ptr<OCSP_CERTID, IdDeleter> id(OCSP_cert_to_id(nullptr, certificate, issuer));
    for (const QByteArray& der : responses) {
        const auto* at = reinterpret_cast<const unsigned char*>(der.constData());
        const std::unique_ptr<OCSP_RESPONSE, ResponseDeleter> response(
            d2i_OCSP_RESPONSE(nullptr, &at, long(der.size())));
        const std::unique_ptr<OCSP_BASICRESP, BasicDeleter> basic(
            response ? OCSP_response_get1_basic(response.get()) : nullptr);
        int status = -1;
        int reason = 0;
        ASN1_GENERALIZEDTIME* revoked = nullptr;
        ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
        ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
        // An answer that does not parse, is about another certificate or says unknown leaves found
        // as it was.
        if (!id || !basic ||
            OCSP_resp_find_status(basic.get(), id.get(), &status, &reason, &revoked, &thisUpdate,
                                  &nextUpdate) != 1 ||
            status == V_OCSP_CERTSTATUS_UNKNOWN) {
            continue;
        }
        found.known = true;
        // A good answer does not end the search, so a good response followed by a revoked one
        // still yields the date. The time belongs to basic and is converted while that lives.
        if (status == V_OCSP_CERTSTATUS_REVOKED) {
            found.revokedAt = timeOf(revoked);
            return;
        }
    }
}

// What one of the lists of the certificate's issuer says of it.
void readCrls(const QList<QByteArray>& lists, X509* certificate, Revocation& found) {
    for (const QByteArray& der : lists) {
        const auto* at = reinterpret_cast<const unsigned char*>(der.constData());
        const std::unique_ptr<X509_CRL, CrlDeleter> list(
            d2i_X509_CRL(nullptr, &at, long(der.size())));
        if (!list || X509_NAME_cmp(X509_CRL_get_issuer(list.get()),
                                   X509_get_issuer_name(certificate)) != 0) {
            continue;
        }
        // A list of the right issuer settles the status even when it does not name the
        // certificate: it is then known and not revoked.
        found.known = true;
        X509_REVOKED* entry = nullptr;
        if (X509_CRL_get0_by_cert(list.get(), &entry, certificate) == 1) {
            found.revokedAt = timeOf(X509_REVOKED_get0_revocationDate(entry));
            return;
        }
    }
}

}  // namespace

Revocation revocationOf(const ValidationData& data, const QByteArray& certificate,
                        const QList<QByteArray>& chain) {
    Revocation found;
    const Certificate subject = certificateOf(certificate);
    if (!subject) {
        return found;
    }
    // The data's own certificates come before the chain's, and the first issuer that fits is used.
    QList<QByteArray> candidates = data.certificates;
    candidates << chain;
    for (const QByteArray& der : candidates) {
        const Certificate issuer = certificateOf(der);
        if (issuer && X509_cmp(issuer.get(), subject.get()) != 0 &&
            X509_check_issued(issuer.get(), subject.get()) == X509_V_OK) {
            readOcsp(data.ocsps, subject.get(), issuer.get(), found);
            break;
        }
    }
    // The CRLs are read even after a good OCSP answer, so a revocation recorded in either place is
    // found. They also serve when no issuer was found, as they need only its name.
    if (!found.revokedAt.isValid()) {
        readCrls(data.crls, subject.get(), found);
    }
    found.known = found.known || found.revokedAt.isValid();
    return found;
}

}  // namespace signing::nss
