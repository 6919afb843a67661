#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "signing/SigningException.h"

namespace signing {

// One signature of a PDF file, as checked now.
struct SignatureReport {
    // Missing: a signature the register recorded as made on this file (or
    // on one made from it) that the file does not hold: the file was cut
    // back to an earlier revision, all its signatures stripped at most (the
    // unsigned file they were made on), or is a copy the later signer
    // signed.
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
    // The chain as it stood when the signature was made: at its time
    // stamp's time when it has one, else at the time it claims (chain is
    // the chain now). Revoked, at either time, from the status the file
    // holds (or a service gave, when the check asked the network).
    Chain chainAtSigning = Chain::NotChecked;
    QDateTime revokedAt;
    // Whether the file holds the certificate and the status (an OCSP
    // response, or its issuer's CRL) of each certificate of the signer's
    // chain: the check needed no network.
    bool validationInFile = false;
    // For B-LTA: when the certificate of the file's last document time
    // stamp expires; a new one is due before.
    QDateTime renewalDue;

    // Whether the signature holds: its bytes intact, nothing changed after
    // it, its time stamp sound, and its chain trusted now, or expired since
    // the time its time stamp proves it was made, when it was trusted (a
    // certificate expires in time; a time stamp shows the signature came
    // first). The time a signature without one claims proves nothing.
    bool holds() const {
        const bool chainHolds =
            chain == Chain::Trusted || (chain == Chain::Expired && timeStampedAt.isValid() &&
                                        chainAtSigning == Chain::Trusted);
        return bytes == Bytes::Intact && !changedAfter && chainHolds && !timeStampDamaged;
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
//
// The check asks nothing of the network by itself: the chain and the
// certificates' status are those of the file's validation data and the
// database's roots. With network Ask, and only then, the status of each
// certificate is also asked of the services it names (OCSP, or its CRL);
// a service that does not answer leaves what the file holds. While one is
// waited for, stop is asked whether to give up: once it says so, the check
// raises ECancelled.
//
// After the file's own signatures come those the register
// (office::theRegister()) recorded as made on it, or on the files made
// from it, that it does not hold, told Missing (withRecordedSignatures).
enum class Network { FileOnly, Ask };
QList<SignatureReport> checkSignatures(const QString& path, Network network = Network::FileOnly,
                                       const Stop& stop = {});

// What checkSignatures does in two: the file's own signatures checked,
// with the file's SHA-256 and the signatures it holds (not document time
// stamps), which may wait on the network; then, where the register is
// reached, the recorded signatures it misses added after them, as Missing.
struct CheckedFile {
    QList<SignatureReport> reports;
    QByteArray sha256;
    int signatures = 0;
};
CheckedFile checkFile(const QString& path, Network network = Network::FileOnly,
                      const Stop& stop = {});
QList<SignatureReport> withRecordedSignatures(const CheckedFile& file);

// Renews the validation of the B-LTA file at path, in place (the file
// replaced whole, its earlier bytes untouched): fresh validation data for
// every certificate its signatures and time stamps carry, then a new
// document time stamp of the time-stamping service at service over it, so
// that it still proves itself once its last time stamp's certificate
// expires (SignatureReport::renewalDue). Needs no PIN. Raises ESigning
// when the file has no document time stamp, EValidationData or ETimeStamp
// when a service fails (nothing written), EPdfInput or EPdfFile. While a
// service is waited for, stop is asked whether to give up: once it says so
// before the file is written, nothing is, and it raises ECancelled.
void renewValidation(const QString& path, const QString& service, const Stop& stop = {});

}  // namespace signing
