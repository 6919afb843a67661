#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace signing {

class Tokens;

// A certificate on a token that can sign: the holder's and the issuer's
// names as the certificate states them.
struct SigningCertificate {
    QString holder;
    QString issuer;
    QDateTime validUntil;
    QString token;           // the token's label
    QString nickname;        // the database's name for it, "token:label"
    bool qualified = false;  // its key is for signatures that bind (non-repudiation)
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
    // font, a PAdES B-B signature: CAdES, detached, SHA-256 or stronger as
    // the key asks) and puts the result at output whole, input untouched. The token is left again
    // and pin is wiped, whatever happens. Raises ESigning (the PIN, the token, the key), EPdfInput
    // (input) or EPdfFile (output); then nothing is written.
    void sign(const SigningCertificate& certificate, QByteArray& pin, const QString& input,
              const QString& output);

  private:
    std::unique_ptr<Tokens> tokens_;
};

}  // namespace signing
