#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

#include "settings/SignatureRecords.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"

namespace signing {

class Tokens;

// A certificate on a token that can sign: the holder's and the issuer's
// names as the certificate states them.
struct SigningCertificate {
    QString holder;
    QString issuer;
    QDateTime validFrom;
    QDateTime validUntil;
    QString token;           // the token's label
    QString nickname;        // the database's name for it, "token:label"
    bool qualified = false;  // its key is for signatures that bind (non-repudiation)
};

// Raises ESigning, naming when it expired (or from when it is valid), when
// certificate is not valid at now: nothing is signed with it, as its
// signature would not hold, and its PIN is not asked.
inline void refuseExpired(const SigningCertificate& certificate, const QDateTime& now) {
    const bool expired = certificate.validUntil.isValid() && certificate.validUntil <= now;
    const bool early = certificate.validFrom.isValid() && certificate.validFrom > now;
    if (!expired && !early) {
        return;
    }
    const QString when =
        QLocale(QLocale::Portuguese, QLocale::Portugal)
            .toString((expired ? certificate.validUntil : certificate.validFrom).toLocalTime(),
                      QStringLiteral("dd/MM/yyyy HH:mm"));
    throw ESigning(
        QString::fromUtf8(expired ? texts::kCertificateExpired : texts::kCertificateNotYetValid)
            .arg(certificate.holder, when)
            .toStdString());
}

// The PAdES baseline levels a signature is made at: B-B, the signature
// alone; B-T, with a time stamp of a time-stamping service over it; B-LT,
// with the validation data of its certificates and its time stamp's (their
// OCSP responses or CRLs) added to the file after it; B-LTA, and a
// document time stamp of the same service over all that, after it.
enum class PadesLevel { B_B, B_T, B_LT, B_LTA };

// The time stamps a file signed at level asks for: none for B-B, the
// signature's from B-T, and the document's for B-LTA.
inline int timeStampsFor(PadesLevel level) {
    return level == PadesLevel::B_B ? 0 : level == PadesLevel::B_LTA ? 2 : 1;
}

// How a document is signed: the level asked and, from B-T, the
// time-stamping service's address. When the time stamp or the validation
// data cannot be had, acceptLower is asked with the reason whether to keep
// the signature at the level below (kept) instead; without it, or when it says
// no, nothing is written.
struct SigningOptions {
    PadesLevel level = PadesLevel::B_B;
    QString timeStampService;
    std::function<bool(const QString& why, PadesLevel kept)> acceptLower;
};

// A file to sign, and where its signed copy goes.
struct SigningJob {
    QString input;
    QString output;
};

// What became of one file of several signed: the level reached, or why it
// was not signed (then nothing was written for it).
struct SigningOutcome {
    PadesLevel level = PadesLevel::B_B;
    int timeStampsAsked = 0;  // the requests the time-stamping service was sent for it
    std::exception_ptr failure;
    // For a file signed: the signature, as the register records it.
    settings::RecordedSignature record;
    bool signedIt() const { return !failure; }
};

// The tokens reachable while this lives: the PKCS#11 modules the program
// knows where they are installed (the smart-card readers' and the citizen
// card's own) and the ones the user added are loaded for it, and unloaded,
// with every card left logged out, when it ends. Opens the certificate
// database. The first session loads the signing module (SigningLibrary.h):
// raises ESigning when it cannot be loaded.
class TokenSession {
  public:
    TokenSession();
    ~TokenSession();
    TokenSession(const TokenSession&) = delete;
    TokenSession& operator=(const TokenSession&) = delete;

    // Every certificate that can sign on the tokens present, those for
    // binding signatures first, then by holder.
    QList<SigningCertificate> certificates() const;
    // The modules that did not load.
    QStringList failedModules() const;

    // Enters certificate's token with pin (one try), then signs input as a
    // new revision appended to it (an invisible signature field with no
    // font, a PAdES signature: CAdES, detached, SHA-256 or stronger as the
    // key asks) and puts the result at output whole, input untouched. The
    // token is left again and pin is wiped, whatever happens. At options'
    // level (B-T: a time stamp of the service over the signature, as its
    // unsigned attribute); the level reached is returned. Raises ESigning
    // (the certificate out of its validity, as refuseExpired says, before
    // the token is entered; the PIN, the token, the key), ETimeStamp (the time stamp, not
    // accepted lower), EPdfInput (input) or EPdfFile (output); then nothing
    // is written.
    PadesLevel sign(const SigningCertificate& certificate, QByteArray& pin, const QString& input,
                    const QString& output, const SigningOptions& options = {});
    // Signs each job's input into its output as sign does, entering the
    // token once with pin for them all: one outcome a job, in order. Each
    // signature written is recorded in the register (office::theRegister());
    // a register that cannot be written leaves the file signed, unrecorded. Raises
    // only what stops every file (the certificate out of its validity, the
    // PIN, the token, the key): then nothing
    // is written; a file that cannot be signed (read, stamped, written) is
    // its outcome, and the others are signed. Every file is signed before
    // the first is written; while a service on the network is waited for,
    // stop is asked whether to give up: once it says so, nothing is written
    // and every outcome is ECancelled (the time stamps asked by then
    // counted).
    QList<SigningOutcome> signAll(const SigningCertificate& certificate, QByteArray& pin,
                                  const QList<SigningJob>& jobs, const SigningOptions& options = {},
                                  const Stop& stop = {});
    // What signAll does in two: the files signed and written (which may
    // wait on the network, on a thread of its own), and then, on the
    // thread that reaches the register, their signatures recorded.
    QList<SigningOutcome> signFiles(const SigningCertificate& certificate, QByteArray& pin,
                                    const QList<SigningJob>& jobs,
                                    const SigningOptions& options = {}, const Stop& stop = {});
    static void recordSignatures(const QList<SigningOutcome>& outcomes);

  private:
    std::unique_ptr<Tokens> tokens_;
};

}  // namespace signing
