#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "signing/SignatureCheck.h"
#include "signing/TokenSession.h"

namespace signing {

// The tokens of a TokenSession, as the signing module reaches them; each
// function does what TokenSession's of the same name does.
class Tokens {
  public:
    virtual ~Tokens() = default;
    virtual QList<SigningCertificate> certificates() const = 0;
    virtual QStringList failedModules() const = 0;
    virtual QList<SigningOutcome> signAll(const SigningCertificate& certificate, QByteArray& pin,
                                          const QList<SigningJob>& jobs,
                                          const SigningOptions& options, const Stop& stop) = 0;
};

// The signing libraries (NSS and the PKCS#11 tokens, qpdf, Poppler's
// signature checks), as the program reaches them: in a module of the program's own,
// loaded at its first need, so that the program starts without them.
class SigningLibrary {
  public:
    virtual ~SigningLibrary() = default;

    // The tokens of a new TokenSession.
    virtual std::unique_ptr<Tokens> openTokens() = 0;
    // What checkFile does.
    virtual CheckedFile checkFile(const QString& path, Network network, const Stop& stop) = 0;
    // What renewValidation does.
    virtual void renewValidation(const QString& path, const QString& service, const Stop& stop) = 0;

    // The module's file name.
    static constexpr char kFileName[] = "libortavel-signing.so";
    // The function that makes the library, which the module exports:
    // SigningLibrary* ortavel_create_signing_library().
    static constexpr char kFactory[] = "ortavel_create_signing_library";
};

// The library of the first of candidates that is a signing module that
// loads. Raises ESigning, saying where the module was looked for or why it
// would not load, when there is none.
std::unique_ptr<SigningLibrary> loadSigningLibrary(const QStringList& candidates);

// The library from the module beside the program, or where it is installed,
// loaded at the first call and kept until the program ends. Raises ESigning
// as loadSigningLibrary does while there is none, and is tried again at the
// next call; the rest of the program works on without it.
SigningLibrary& signingLibrary();

}  // namespace signing
