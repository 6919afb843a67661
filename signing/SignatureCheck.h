#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace signing {

// One signature of a PDF file, as checked now.
struct SignatureReport {
    // Missing: a signature this desk recorded making on this file (or on
    // one made from it) that the file, signed, does not hold: the file was
    // cut back to an earlier revision (or is a copy the later signer
    // signed).
    enum class Bytes { Intact, Altered, Unreadable, Missing };
    enum class Chain { Trusted, UnknownIssuer, UntrustedIssuer, Revoked, Expired, NotChecked };
    // The signature's format and PAdES baseline level: the PDF standard's
    // PKCS#7 (no PAdES level), PAdES B-B, B-T (with a time stamp over the
    // signature), B-LT (and the file holds validation data, a /DSS, after
    // it, with the certificate and the status of each of its signer's
    // chain), or B-LTA (and a document time stamp over that /DSS).
    enum class Format { Pkcs7, PadesBB, PadesBT, PadesBLT, PadesBLTA };

    QString signer;
    QDateTime signedAt;
    Bytes bytes = Bytes::Unreadable;
    // Whether a later revision of the file is not a signature: the document
    // was changed after this signature.
    bool changedAfter = false;
    Chain chain = Chain::NotChecked;
    Format format = Format::Pkcs7;
    // For B-T: the time stamp's time and the service that stamped it (its
    // certificate's name), the token's own signature and its imprint (the
    // signature value's) checked.
    QDateTime timeStampedAt;
    QString timeStampAuthority;
    // A time stamp the signature or the file carries for it that does not
    // verify (its token broken, or of another imprint): the signature is
    // damaged, whatever level it would have.
    bool timeStampDamaged = false;
    // For B-LTA: when the certificate of the file's last document time
    // stamp expires; a new one is due before.
    QDateTime renewalDue;

    bool holds() const {
        return bytes == Bytes::Intact && !changedAfter && chain == Chain::Trusted &&
               !timeStampDamaged;
    }
};

// Every signature of the PDF file at path, in the order they were made:
// its format and level, whether the bytes it signs are intact, whether the document was changed
// after it, and whether its certificate chains to a root the certificate
// database trusts (and, where the certificate names one, that its issuer's
// status service does not say it was revoked). Raises
// EPdfInput for a file that cannot be read, is not a PDF, is damaged or is
// encrypted; ESigning when the certificate database cannot be opened. The
// first check loads the signing module (SigningLibrary.h): raises ESigning
// when it cannot be loaded.
QList<SignatureReport> checkSignatures(const QString& path);

// Renews the validation of the B-LTA file at path, in place (the file
// replaced whole, its earlier bytes untouched): fresh validation data for
// every certificate its signatures and time stamps carry, then a new
// document time stamp of the time-stamping service at service over it, so
// that it still proves itself once its last time stamp's certificate
// expires (SignatureReport::renewalDue). Needs no PIN. Raises ESigning
// when the file has no document time stamp, EValidationData or ETimeStamp
// when a service fails (nothing written), EPdfInput or EPdfFile.
void renewValidation(const QString& path, const QString& service);

}  // namespace signing
