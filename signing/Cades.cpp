/*
 * Builds a detached CMS SignedData in DER from a certificate, a document digest and a signature
 * value made elsewhere. A SignedData is used in order: construct it, have the key sign toBeSigned,
 * hand back the value with setSignatureValue, add a time-stamp token if there is one, then call
 * encoded. The signed attributes are rebuilt on each call from members that no setter changes, so
 * the bytes signed and the bytes written agree. The free functions choose the digest, compute it
 * through OpenSSL and bound the signature's size.
 */
#include "signing/Cades.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "signing/Der.h"

namespace signing::cades {

namespace {

// Used both in the content-type attribute and as the encapsulated content's type; CMS requires the
// two to match.
constexpr char kData[] = "1.2.840.113549.1.7.1";
constexpr char kSignedData[] = "1.2.840.113549.1.7.2";
constexpr char kContentType[] = "1.2.840.113549.1.9.3";
constexpr char kMessageDigest[] = "1.2.840.113549.1.9.4";
constexpr char kSigningCertificateV2[] = "1.2.840.113549.1.9.16.2.47";
constexpr char kTimeStampToken[] = "1.2.840.113549.1.9.16.2.14";

const char* digestOid(Digest digest) {
    switch (digest) {
        case Digest::Sha384:
            return "2.16.840.1.101.3.4.2.2";
        case Digest::Sha512:
            return "2.16.840.1.101.3.4.2.3";
        case Digest::Sha256:
            break;
    }
    return "2.16.840.1.101.3.4.2.1";
}

// The parameters are left out altogether, unlike the RSA signature algorithm below, which carries
// an explicit NULL.
QByteArray digestAlgorithm(Digest digest) {
    return der::sequence({der::oid(digestOid(digest))});
}

// rsaEncryption (with its NULL parameters), as CMS names an RSA signature
// whatever its digest, or ecdsa-with-SHA*.
QByteArray signatureAlgorithm(KeyKind key, Digest digest) {
    if (key == KeyKind::Rsa) {
        return der::sequence({der::oid("1.2.840.113549.1.1.1"), der::null()});
    }
    // Indexes the table below: SHA-384 gives 1, hence "1.2.840.10045.4.3.3".
    const int n = digest == Digest::Sha256 ? 0 : digest == Digest::Sha384 ? 1 : 2;
    static constexpr const char* ec[] = {"1.2.840.10045.4.3.2", "1.2.840.10045.4.3.3",
                                         "1.2.840.10045.4.3.4"};
    return der::sequence({der::oid(ec[n])});
}

// CMS attributes hold a SET of values, so even a single value is wrapped in one.
QByteArray attribute(const char* type, const QByteArray& value) {
    return der::sequence({der::oid(type), der::setOf({value})});
}

// SigningCertificateV2 with one ESSCertIDv2: the certificate's SHA-256 (the
// default, so not named) and its issuer and serial number.
QByteArray signingCertificateV2(const Signer& signer) {
    // The issuer goes in as a GeneralNames list with one directoryName, tag [4]. A Name is a
    // CHOICE, which can only be tagged explicitly, so the whole encoded Name sits inside the tag.
    const QByteArray issuerSerial = der::sequence(
        {der::sequence({der::context(4, signer.issuer)}), der::integerOctets(signer.serial)});
    const QByteArray certId =
        der::sequence({der::octetString(hash(Digest::Sha256, signer.certificate)), issuerSerial});
    // The inner sequence is the list of certificate identifiers, here just one; the outer one is
    // the attribute's value.
    return der::sequence({der::sequence({certId})});
}

}  // namespace

// The limits differ by kind because RSA needs far more bits for the same strength. RSA 4096 is
// below 7680 and takes SHA-256; a 384-bit curve takes SHA-384 and a 521-bit one SHA-512.
Digest digestFor(KeyKind kind, int bits) {
    if (kind == KeyKind::Ec) {
        return bits > 384 ? Digest::Sha512 : bits > 256 ? Digest::Sha384 : Digest::Sha256;
    }
    return bits >= 15360 ? Digest::Sha512 : bits >= 7680 ? Digest::Sha384 : Digest::Sha256;
}

namespace {

const EVP_MD* mdOf(Digest digest) {
    switch (digest) {
        case Digest::Sha384:
            return EVP_sha384();
        case Digest::Sha512:
            return EVP_sha512();
        case Digest::Sha256:
            break;
    }
    return EVP_sha256();
}

struct MdContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

QByteArray hash(Digest digest, const QByteArray& bytes) {
    return hash(digest, QList<QByteArrayView>{QByteArrayView(bytes)});
}

// Feeds the parts to one context, so the result equals the digest of their concatenation without
// joining them in memory. An empty list gives the digest of no bytes.
QByteArray hash(Digest digest, const QList<QByteArrayView>& parts) {
    const std::unique_ptr<EVP_MD_CTX, MdContextDeleter> context(EVP_MD_CTX_new());
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Once a step fails, done stays false and the later calls are skipped, so a null context is
    // never used; the failure is thrown below.
    bool done = context && EVP_DigestInit_ex(context.get(), mdOf(digest), nullptr) == 1;
    for (const QByteArrayView part : parts) {
        done = done && EVP_DigestUpdate(context.get(), part.data(), size_t(part.size())) == 1;
    }
    if (!done || EVP_DigestFinal_ex(context.get(), value, &length) != 1) {
        throw std::runtime_error("OpenSSL could not hash");
    }
    return QByteArray(reinterpret_cast<const char*>(value), qsizetype(length));
}

int largestSignatureValue(KeyKind kind, int bits) {
    if (kind == KeyKind::Rsa) {
        return (bits + 7) / 8;
    }
    // SEQUENCE { INTEGER r, INTEGER s }, each with a leading zero at most.
    const int n = (bits + 7) / 8 + 1;
    // An upper bound, with 3 octets allowed for each INTEGER's header and 4 for the SEQUENCE's.
    // For a 256-bit curve n is 33, giving 2 * 36 + 4 = 76; a real signature may be shorter.
    return 2 * (n + 3) + 4;
}

SignedData::SignedData(Signer signer, const QByteArray& documentDigest)
    : signer_(std::move(signer)), documentDigest_(documentDigest) {}

QByteArray SignedData::signedAttributes() const {
    QList<QByteArray> list{attribute(kContentType, der::oid(kData)),
                           attribute(kMessageDigest, der::octetString(documentDigest_)),
                           attribute(kSigningCertificateV2, signingCertificateV2(signer_))};
    return der::setOf(list);
}

QByteArray SignedData::toBeSigned() const {
    return signedAttributes();
}

QByteArray SignedData::encoded() const {
    // The same attributes, as the signer's [0] IMPLICIT field.
    const QByteArray attributes = signedAttributes();
    // The key signs the attributes under the SET tag, but the signer's field carries them under
    // [0]. Only the content is taken over, in the same order, and given a new header: attributes
    // beginning 31 81 A0 have contentStart 3 and are written again as A0 81 A0.
    const der::Read set = der::readAt(attributes, 0);
    QList<QByteArray> signerInfo{
        der::integer(1),
        der::sequence({signer_.issuer, der::integerOctets(signer_.serial)}),
        digestAlgorithm(signer_.digest),
        der::context(0, attributes.mid(set.contentStart, set.contentLength)),
        signatureAlgorithm(signer_.key, signer_.digest),
        der::octetString(signature_),
    };
    // Without a token the unsigned attributes are left out, not written empty. A single attribute
    // needs no sorting, so it can be the field's content directly.
    if (!timeStamp_.isEmpty()) {
        signerInfo << der::context(1, attribute(kTimeStampToken, timeStamp_));
    }
    QByteArray certificates = signer_.certificate;
    for (const QByteArray& certificate : signer_.chain) {
        certificates += certificate;
    }
    // The content info holds its type and no content, which is what makes the signature detached.
    // Version 1 goes with a signer named by issuer and serial number.
    const QByteArray signedData = der::sequence({
        der::integer(1),
        der::setOf({digestAlgorithm(signer_.digest)}),
        der::sequence({der::oid(kData)}),
        der::context(0, certificates),
        der::setOf({der::sequence(signerInfo)}),
    });
    return der::sequence({der::oid(kSignedData), der::context(0, signedData)});
}

}  // namespace signing::cades
