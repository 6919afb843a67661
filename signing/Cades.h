#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// A CAdES signature (CMS SignedData, detached) of a PDF's signed bytes, as
// PAdES asks for it: the signing certificate named in a
// signing-certificate-v2 attribute, no signing-time attribute (the time is a
// time stamp's, or none), the signer's chain included. Written here in DER;
// the signature value itself comes from the key, on its token.
namespace signing::cades {

enum class KeyKind { Rsa, Ec };
enum class Digest { Sha256, Sha384, Sha512 };

// The digest a key of kind and size (in bits: the modulus, or the curve's
// field) signs with: as strong as the key (SHA-256 up to RSA 3072 and
// P-256, SHA-384 for P-384 and RSA 7680, SHA-512 above).
Digest digestFor(KeyKind kind, int bits);
// The digest of bytes, or of parts one after the other: OpenSSL's, which
// hashes a book's megabytes several times quicker than the toolkit's.
QByteArray hash(Digest digest, const QByteArray& bytes);
QByteArray hash(Digest digest, const QList<QByteArrayView>& parts);

struct Signer {
    QByteArray certificate;   // DER
    QByteArray issuer;        // the certificate's issuer, a DER Name
    QByteArray serial;        // the content octets of its serial number
    QList<QByteArray> chain;  // DER, from the signer's issuer up
    KeyKind key = KeyKind::Rsa;
    int bits = 0;  // the key's size: its modulus, or its curve's field
    Digest digest = Digest::Sha256;
};

class SignedData {
  public:
    // The signature of a document whose signed bytes have documentDigest
    // (of signer.digest).
    SignedData(Signer signer, const QByteArray& documentDigest);

    // What the key signs (hashing it with the signer's digest): the signed
    // attributes, as DER encodes them for signing.
    QByteArray toBeSigned() const;
    // The key's signature: PKCS#1 v1.5 for RSA, the DER ECDSA-Sig-Value for
    // EC.
    void setSignatureValue(const QByteArray& value) { signature_ = value; }
    const QByteArray& signatureValue() const { return signature_; }
    // An RFC 3161 time-stamp token (a whole ContentInfo) over the signature
    // value, as the signer's unsigned attribute.
    void setTimeStampToken(const QByteArray& token) { timeStamp_ = token; }

    // The whole ContentInfo.
    QByteArray encoded() const;

  private:
    QByteArray signedAttributes() const;  // each attribute encoded

    Signer signer_;
    QByteArray documentDigest_;
    QByteArray signature_;
    QByteArray timeStamp_;
};

// The largest signature value a key of kind and bits makes, to size what is
// left for the signature in a file before it is made.
int largestSignatureValue(KeyKind kind, int bits);

}  // namespace signing::cades
