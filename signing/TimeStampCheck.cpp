#include "signing/TimeStampCheck.h"

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <memory>

namespace signing::nss {

namespace {

struct CmsDeleter {
    void operator()(CMS_ContentInfo* cms) const { CMS_ContentInfo_free(cms); }
};
struct Pkcs7Deleter {
    void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};
struct InfoDeleter {
    void operator()(TS_TST_INFO* info) const { TS_TST_INFO_free(info); }
};

QDateTime timeOf(const ASN1_GENERALIZEDTIME* time) {
    struct tm parts {};
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
        return {};
    }
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString commonName(X509* certificate) {
    char name[256] = {};
    if (certificate == nullptr ||
        X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name,
                                  sizeof name) < 0) {
        return {};
    }
    return QString::fromUtf8(name);
}

// Whether the token's imprint is the hash of value, by the token's own
// algorithm.
bool stamps(TS_TST_INFO* info, const ASN1_OCTET_STRING* value) {
    TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info);
    const ASN1_OBJECT* algorithm = nullptr;
    X509_ALGOR_get0(&algorithm, nullptr, nullptr, TS_MSG_IMPRINT_get_algo(imprint));
    const EVP_MD* digest = EVP_get_digestbyobj(algorithm);
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (digest == nullptr ||
        EVP_Digest(ASN1_STRING_get0_data(value), size_t(ASN1_STRING_length(value)), hash, &length,
                   digest, nullptr) != 1) {
        return false;
    }
    const ASN1_OCTET_STRING* stamped = TS_MSG_IMPRINT_get_msg(imprint);
    return ASN1_STRING_length(stamped) == int(length) &&
           memcmp(ASN1_STRING_get0_data(stamped), hash, length) == 0;
}

}  // namespace

StampFound stampOf(const QByteArray& cms) {
    StampFound found;
    const auto* at = reinterpret_cast<const unsigned char*>(cms.constData());
    const std::unique_ptr<CMS_ContentInfo, CmsDeleter> signedData(
        d2i_CMS_ContentInfo(nullptr, &at, long(cms.size())));
    STACK_OF(CMS_SignerInfo)* signers =
        signedData ? CMS_get0_SignerInfos(signedData.get()) : nullptr;
    if (signers == nullptr || sk_CMS_SignerInfo_num(signers) < 1) {
        return found;
    }
    CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);
    const int index = CMS_unsigned_get_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, -1);
    X509_ATTRIBUTE* attribute = index < 0 ? nullptr : CMS_unsigned_get_attr(signer, index);
    ASN1_TYPE* token = attribute == nullptr ? nullptr : X509_ATTRIBUTE_get0_type(attribute, 0);
    if (token == nullptr || token->type != V_ASN1_SEQUENCE) {
        return found;
    }
    found.present = true;
    const auto* tokenAt = token->value.sequence->data;
    const std::unique_ptr<PKCS7, Pkcs7Deleter> p7(
        d2i_PKCS7(nullptr, &tokenAt, token->value.sequence->length));
    const std::unique_ptr<TS_TST_INFO, InfoDeleter> info(p7 ? PKCS7_to_TS_TST_INFO(p7.get())
                                                            : nullptr);
    if (!info) {
        return found;
    }
    // The token's own signature, over what it holds, by the certificate it
    // carries (whether that chains to a trusted root is the chain's check).
    STACK_OF(X509)* tokenSigners = PKCS7_get0_signers(p7.get(), nullptr, 0);
    const bool verified =
        tokenSigners != nullptr &&
        PKCS7_verify(p7.get(), nullptr, nullptr, nullptr, nullptr, PKCS7_NOVERIFY) == 1;
    found.authority = commonName(tokenSigners != nullptr && sk_X509_num(tokenSigners) > 0
                                     ? sk_X509_value(tokenSigners, 0)
                                     : nullptr);
    sk_X509_free(tokenSigners);
    found.holds = verified && stamps(info.get(), CMS_SignerInfo_get0_signature(signer));
    found.time = timeOf(TS_TST_INFO_get_time(info.get()));
    return found;
}

}  // namespace signing::nss
