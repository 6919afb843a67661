#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "signing/SigningLibrary.h"

struct SECMODModuleStr;

// The signing module's own (libortavel-signing.so): signatures made over
// NSS (the CAdES signature and its incremental update written here) and
// checked with Poppler. The program reaches it through
// SigningLibrary alone; each part does what the program's part of the same
// name says (TokenSession, checkSignatures).
namespace signing::nss {

// The PKCS#11 modules the program knows, where they are installed: the
// smart-card readers' (OpenSC) and the citizen card's own.
QStringList installedModules();

// Makes the database at first use (its folder readable by the user alone)
// and opens it for the rest of the process, once. No token's PIN is ever
// asked through it: a token is entered only by TokenSession, with the PIN
// the user typed. Raises ESigning.
void openCertificateDb();

CheckedFile checkFile(const QString& path, Network network, const Stop& stop);
void renewValidation(const QString& path, const QString& service, const Stop& stop);

class TokenSession final : public Tokens {
  public:
    TokenSession();
    ~TokenSession() override;
    TokenSession(const TokenSession&) = delete;
    TokenSession& operator=(const TokenSession&) = delete;

    QList<SigningCertificate> certificates() const override;
    QStringList failedModules() const override { return failed_; }
    QList<SigningOutcome> signAll(const SigningCertificate& certificate, QByteArray& pin,
                                  const QList<SigningJob>& jobs, const SigningOptions& options,
                                  const Stop& stop) override;

  private:
    void load(const QString& path);

    QList<SECMODModuleStr*> modules_;  // loaded for the process
    QStringList failed_;
};

}  // namespace signing::nss
