/*
 * Asks a time-stamping service to stamp a digest and keeps the token only when the reply answers
 * this very request. askTimeStamp builds a DER query around a fresh nonce, posts it, decodes the
 * reply and compares imprint, algorithm and nonce before it encodes the token for keeping.
 * withDocumentTimeStamp prepares the PDF revision first, has that revision's digest stamped, and
 * then puts the token into it. A reply that fails a check leaves as ETimeStamp, so callers get no
 * partly filled stamp.
 */
#include "signing/TimeStamp.h"

#include <QRandomGenerator>

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <memory>

#include "signing/Der.h"
#include "signing/Http.h"
#include "signing/SignatureUpdate.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"

namespace signing::nss {

namespace {

// The room a document time stamp's token is given: the token and the
// service's certificates it carries.
constexpr int kDocumentTimeStampRoom = 16 * 1024;

// The address goes into the message's first placeholder, and why into the second when the text has
// one. It does not return, so code after a call may use the pointers just tested.
[[noreturn]] void refuse(const char* message, const QString& url, const QString& why = {}) {
    QString text = QString::fromUtf8(message).arg(url);
    if (text.contains(QLatin1String("%2"))) {
        text = text.arg(why);
    }
    throw ETimeStamp(text.toStdString());
}

// The dotted text serves twice: it is encoded into the query and compared with the algorithm the
// reply names. Sha256 leaves the switch for the last return.
const char* digestOid(cades::Digest digest) {
    switch (digest) {
        case cades::Digest::Sha384:
            return "2.16.840.1.101.3.4.2.2";
        case cades::Digest::Sha512:
            return "2.16.840.1.101.3.4.2.3";
        case cades::Digest::Sha256:
            break;
    }
    return "2.16.840.1.101.3.4.2.1";
}

// A positive nonce of 64 bits.
QByteArray newNonce() {
    QByteArray nonce(8, '\0');
    // Two 32-bit words fill the eight bytes exactly; the count and the array's size must change
    // together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()), 2);
    // Clearing the top bit keeps the DER integer positive, and setting the next one keeps the
    // first octet from being zero: 0xff becomes 0x7f, 0x00 becomes 0x40. The nonce therefore
    // always has eight octets and equals what magnitude() gives for its echo.
    nonce[0] = char((nonce[0] & 0x7f) | 0x40);
    return nonce;
}

// TimeStampReq: version 1, the imprint, the nonce, the service's
// certificate asked for.
QByteArray request(cades::Digest digest, const QByteArray& imprint, const QByteArray& nonce) {
    // The imprint goes in as it is given, so it must already be the hash made with digest.
    return der::sequence(
        {der::integer(1),
         der::sequence({der::sequence({der::oid(digestOid(digest))}), der::octetString(imprint)}),
         der::integerOctets(nonce), der::boolean(true)});
}

struct ResponseDeleter {
    void operator()(TS_RESP* response) const { TS_RESP_free(response); }
};

// The service's answer to query.
QByteArray post(const QString& url, const QByteArray& query) {
    QByteArray answer;
    QString why;
    if (!fetch(url, "application/timestamp-query", query, answer, why)) {
        refuse(texts::kTimeStampUnreachable, url, why);
    }
    return answer;
}

QByteArray bytesOf(const ASN1_STRING* string) {
    // Copied by length, so zero octets survive and the result outlives the decoded reply.
    return QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(string)),
                      ASN1_STRING_length(string));
}

// The integer's magnitude, as its content octets without leading zeros.
QByteArray magnitude(const ASN1_INTEGER* integer) {
    BIGNUM* number = ASN1_INTEGER_to_BN(integer, nullptr);
    if (number == nullptr) {
        // An empty result cannot equal the eight-octet nonce, so a failed conversion ends as a
        // refusal.
        return {};
    }
    QByteArray bytes(BN_num_bytes(number), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(number);
    return bytes;
}

QDateTime timeOf(const ASN1_GENERALIZEDTIME* time) {
    struct tm parts {};
    if (ASN1_TIME_to_tm(time, &parts) != 1) {
        return {};
    }
    // struct tm counts years from 1900 and months from 0: 125 and 0 are January 2025.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

}  // namespace

TimeStamp askTimeStamp(const QString& url, cades::Digest digest, const QByteArray& imprint) {
    const QByteArray nonce = newNonce();
    const QByteArray answer = post(url, request(digest, imprint, nonce));
    const auto* at = reinterpret_cast<const unsigned char*>(answer.constData());
    // The decoder moves at forward, so it gets a pointer of its own. What is read below belongs to
    // response and is not freed separately.
    const std::unique_ptr<TS_RESP, ResponseDeleter> response(
        d2i_TS_RESP(nullptr, &at, long(answer.size())));
    if (!response) {
        refuse(texts::kTimeStampNotOne, url);
    }
    const long status =
        ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(response.get())));
    // In RFC 3161, 0 is granted and 1 is granted with modifications; another status, such as 2 for
    // a rejection, goes into the message as its number.
    if (status != 0 && status != 1) {
        refuse(texts::kTimeStampRefused, url, QString::number(status));
    }
    TS_TST_INFO* info = TS_RESP_get_tst_info(response.get());
    PKCS7* token = TS_RESP_get_token(response.get());
    if (info == nullptr || token == nullptr) {
        refuse(texts::kTimeStampNotOne, url);
    }
    TS_MSG_IMPRINT* stamped = TS_TST_INFO_get_msg_imprint(info);
    const X509_ALGOR* algorithm = TS_MSG_IMPRINT_get_algo(stamped);
    const ASN1_OBJECT* algorithmOid = nullptr;
    X509_ALGOR_get0(&algorithmOid, nullptr, nullptr, algorithm);
    char dotted[80] = {};
    // The last argument asks for the dotted form even where OpenSSL knows a name, as digestOid
    // gives numbers.
    OBJ_obj2txt(dotted, sizeof dotted, algorithmOid, 1);
    const ASN1_INTEGER* stampedNonce = TS_TST_INFO_get_nonce(info);
    // The nonce ties the reply to this query: an earlier reply over the same imprint would carry
    // another. Its null test must stay ahead of magnitude(), and a reply without a nonce is
    // refused.
    if (bytesOf(TS_MSG_IMPRINT_get_msg(stamped)) != imprint ||
        qstrcmp(dotted, digestOid(digest)) != 0 || stampedNonce == nullptr ||
        magnitude(stampedNonce) != nonce) {
        refuse(texts::kTimeStampOther, url);
    }
    TimeStamp stamp;
    // The first call only measures; the second writes and moves out forward, which is why it gets
    // a separate pointer.
    stamp.token.resize(i2d_PKCS7(token, nullptr));
    auto* out = reinterpret_cast<unsigned char*>(stamp.token.data());
    if (stamp.token.isEmpty() || i2d_PKCS7(token, &out) != stamp.token.size()) {
        refuse(texts::kTimeStampNotOne, url);
    }
    stamp.time = timeOf(TS_TST_INFO_get_time(info));
    return stamp;
}

QByteArray withDocumentTimeStamp(const QByteArray& file, const QString& url, cades::Digest digest,
                                 const QString& name) {
    // The update comes first because the stamp is made over its digest. The same digest must be
    // used for hashing and for the request, which names the algorithm to the service.
    const SignatureUpdate update =
        SignatureUpdate::documentTimeStamp(file, kDocumentTimeStampRoom, name);
    const TimeStamp stamp = askTimeStamp(url, digest, update.signedDigest(digest));
    return update.withSignature(stamp.token);
}

}  // namespace signing::nss
