/*
 * Reads time stamps back and tells whether each one holds. stampOf takes the token from the first
 * signer of a CMS signature and checks it against that signer's signature value; documentStampsOf
 * goes through a PDF's form fields and checks each document stamp against the file bytes its
 * ByteRange names. Both decode through tokenOf and compare hashes through stamps. Unreadable input
 * is told by the result, not by an exception: what could not be read keeps its default, and holds
 * stays false.
 */
#include "signing/TimeStampCheck.h"

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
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
    // Null is tested first because OpenSSL takes a null time to mean the present moment.
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
        return {};
    }
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString commonName(X509* certificate) {
    char name[256] = {};
    // A negative length means the subject has no common name. The buffer keeps one byte for the
    // closing zero, so a name is cut after 255 bytes.
    if (certificate == nullptr ||
        X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName, name,
                                  sizeof name) < 0) {
        return {};
    }
    return QString::fromUtf8(name);
}

// Whether the token's imprint is the hash of data, by the token's own
// algorithm.
bool stamps(TS_TST_INFO* info, const unsigned char* data, size_t size) {
    TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info);
    const ASN1_OBJECT* algorithm = nullptr;
    X509_ALGOR_get0(&algorithm, nullptr, nullptr, TS_MSG_IMPRINT_get_algo(imprint));
    const EVP_MD* digest = EVP_get_digestbyobj(algorithm);
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An algorithm OpenSSL does not know gives a null digest, and the stamp then counts as not
    // matching.
    if (digest == nullptr || EVP_Digest(data, size, hash, &length, digest, nullptr) != 1) {
        return false;
    }
    const ASN1_OCTET_STRING* stamped = TS_MSG_IMPRINT_get_msg(imprint);
    // Lengths are compared first, so an imprint shorter than the hash can neither match by its
    // beginning nor be read past its end.
    return ASN1_STRING_length(stamped) == int(length) &&
           memcmp(ASN1_STRING_get0_data(stamped), hash, length) == 0;
}

bool stamps(TS_TST_INFO* info, const ASN1_OCTET_STRING* value) {
    return stamps(info, ASN1_STRING_get0_data(value), size_t(ASN1_STRING_length(value)));
}

// A time-stamp token read: its content, whether its own signature verifies
// over what it holds by the certificate it carries (whether that chains to
// a trusted root is the chain's check), and that certificate's name and
// expiry.
struct Token {
    // info is decoded from p7's content into a structure of its own, so each is freed by its own
    // deleter.
    std::unique_ptr<PKCS7, Pkcs7Deleter> p7;
    std::unique_ptr<TS_TST_INFO, InfoDeleter> info;
    bool verified = false;
    QString authority;
    QDateTime authorityExpires;
};

// A null info is the sign that the bytes are no time-stamp token; callers test it before they use
// the rest.
Token tokenOf(const unsigned char* at, long size) {
    Token token;
    token.p7.reset(d2i_PKCS7(nullptr, &at, size));
    token.info.reset(token.p7 ? PKCS7_to_TS_TST_INFO(token.p7.get()) : nullptr);
    if (!token.info) {
        return token;
    }
    STACK_OF(X509)* signers = PKCS7_get0_signers(token.p7.get(), nullptr, 0);
    // No separate data is passed, so the content inside the token is what gets verified.
    // PKCS7_NOVERIFY leaves out the chain only; the signature itself is still checked.
    token.verified = signers != nullptr && PKCS7_verify(token.p7.get(), nullptr, nullptr, nullptr,
                                                        nullptr, PKCS7_NOVERIFY) == 1;
    X509* signer =
        signers != nullptr && sk_X509_num(signers) > 0 ? sk_X509_value(signers, 0) : nullptr;
    token.authority = commonName(signer);
    if (signer != nullptr) {
        token.authorityExpires = timeOf(X509_get0_notAfter(signer));
    }
    // Only the stack is freed here: the certificates in it belong to p7.
    sk_X509_free(signers);
    return token;
}

// The document time stamp of the signature dictionary value, when it is
// one, over bytes.
bool readDocumentStamp(QPDFObjectHandle value, const QByteArray& bytes, DocumentStampFound& found) {
    if (!value.isDictionary() || !value.getKey("/SubFilter").isNameAndEquals("/ETSI.RFC3161")) {
        return false;
    }
    QPDFObjectHandle range = value.getKey("/ByteRange");
    QPDFObjectHandle contents = value.getKey("/Contents");
    if (!range.isArray() || range.getArrayNItems() != 4 || !contents.isString()) {
        return true;  // one, unreadable: it holds nothing
    }
    qint64 r[4];
    for (int k = 0; k < 4; ++k) {
        QPDFObjectHandle item = range.getArrayItem(k);
        // An entry that is no integer becomes -1, which the range test below turns away in any of
        // the four places.
        r[k] = item.isInteger() ? item.getIntValue() : -1;
    }
    // Set before the range is judged, so that a stamp refused below still carries an end to be
    // sorted by.
    found.end = r[2] + r[3];
    // The first part must start the file, the second must not begin before the first ends, and
    // both must lie within the file. For 0 1000 9000 500 the end is 9500; a file of 12000 bytes
    // passes, as later revisions may follow.
    if (r[0] != 0 || r[1] < 0 || r[2] < r[1] || r[3] < 0 || found.end > bytes.size()) {
        return true;
    }
    const std::string token = contents.getStringValue();
    const Token read =
        tokenOf(reinterpret_cast<const unsigned char*>(token.data()), long(token.size()));
    if (!read.info) {
        return true;
    }
    // The two parts are joined without the gap between them, which a token cannot cover as it lies
    // there itself: 0 1000 9000 500 gives 1500 bytes to hash.
    QByteArray covered = bytes.left(r[1]);
    covered += bytes.mid(r[2], r[3]);
    // Both halves are needed: a token may verify by itself and yet be the stamp of other bytes.
    found.holds = read.verified &&
                  stamps(read.info.get(), reinterpret_cast<const unsigned char*>(covered.data()),
                         size_t(covered.size()));
    found.time = timeOf(TS_TST_INFO_get_time(read.info.get()));
    found.authority = read.authority;
    found.authorityExpires = read.authorityExpires;
    return true;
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
    // The -1 starts the search at the first attribute; a negative answer means there is no token.
    const int index = CMS_unsigned_get_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, -1);
    X509_ATTRIBUTE* attribute = index < 0 ? nullptr : CMS_unsigned_get_attr(signer, index);
    ASN1_TYPE* token = attribute == nullptr ? nullptr : X509_ATTRIBUTE_get0_type(attribute, 0);
    if (token == nullptr || token->type != V_ASN1_SEQUENCE) {
        return found;
    }
    found.present = true;
    // OpenSSL keeps a SEQUENCE value here with its tag and length, so these bytes are the whole
    // token and can be decoded as they are. They are copied because signedData is freed on return.
    found.token = QByteArray(reinterpret_cast<const char*>(token->value.sequence->data),
                             token->value.sequence->length);
    const Token read = tokenOf(token->value.sequence->data, token->value.sequence->length);
    // The token stays present with its bytes when it cannot be decoded, but without time or
    // authority.
    if (!read.info) {
        return found;
    }
    found.authority = read.authority;
    found.holds = read.verified && stamps(read.info.get(), CMS_SignerInfo_get0_signature(signer));
    found.time = timeOf(TS_TST_INFO_get_time(read.info.get()));
    return found;
}

QList<DocumentStampFound> documentStampsOf(const QByteArray& bytes) {
    QList<DocumentStampFound> all;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // QPDF reads from this memory without copying it, so bytes must stay unchanged while pdf
        // is in use.
        pdf.processMemoryFile("document", bytes.constData(), size_t(bytes.size()));
        QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
        QPDFObjectHandle fields = form.isDictionary() ? form.getKey("/Fields") : form;
        if (!fields.isArray()) {
            return all;
        }
        for (QPDFObjectHandle field : fields.getArrayAsVector()) {
            DocumentStampFound found;
            if (field.isDictionary() && readDocumentStamp(field.getKey("/V"), bytes, found)) {
                all << found;
            }
        }
    } catch (const std::exception&) {
        // An error midway also drops the stamps already collected, so a partial list is not
        // returned.
        return {};
    }
    // Each revision is appended after the earlier ones, so a later stamp covers bytes further on
    // and the end gives the order of making. Equal ends keep the order of the fields.
    std::stable_sort(
        all.begin(), all.end(),
        [](const DocumentStampFound& a, const DocumentStampFound& b) { return a.end < b.end; });
    return all;
}

}  // namespace signing::nss
