#pragma once

#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace signing::test {

// A software token (SoftHSM2) of this process, with a test certification
// authority of its own (OpenSSL) that the program's certificate database
// trusts, and signers whose keys are made on the token. Made with the
// tools of those packages, as a card's issuer would make a card.
class TestToken {
  public:
    static constexpr char kPin[] = "1234";
    static constexpr char kModule[] = "/usr/lib/softhsm/libsofthsm2.so";

    // A token labelled label, in a token folder of its own that the process
    // is pointed at; the authority made and trusted by the program's
    // database (in the configuration folder in use).
    explicit TestToken(const QString& label = QStringLiteral("Cartao Teste"));
    ~TestToken();

    // A signer's key made on the token and its certificate, issued by the
    // authority, stored beside it. key is "rsa:<bits>" or "ec:<curve>"
    // (certutil's curve names: "nistp256", "nistp384").
    // Where its certificate says its status is told: an OCSP responder, a
    // CRL (none when empty).
    struct Services {
        QString ocsp;
        QString crl;
    };
    // When its certificate is valid: for a year from now when left invalid.
    struct Validity {
        QDateTime from;
        QDateTime until;
    };
    void addSigner(const QString& holder, const QString& key = QStringLiteral("rsa:2048"),
                   const Services& services = {}, const Validity& validity = {});

    // The authority's OCSP responder (OpenSSL's `ocsp`) on 127.0.0.1, at a
    // port the system gave: its address, for certificates issued after,
    // and the responder started, for the certificates issued before.
    QString ocspUrl();
    void startOcspResponder();
    // The responder stopped (started again with startOcspResponder, which
    // reads the authority's records anew).
    void stopOcspResponder();
    // Whether the responder was asked anything since it started.
    bool ocspAsked() const;
    // The holder's certificate revoked in the authority's records, a minute
    // ago, or at at (before its responder starts).
    void revoke(const QString& holder, const QDateTime& at = {});
    // The authority's CRL of the certificates it issued, those revoked
    // listed, DER.
    QByteArray crl();
    // A certificate put on the token without its key (the key never leaves
    // the authority's folder).
    void addCertificateWithoutKey(const QString& holder);

    QString label() const { return label_; }
    // The database the tools (certutil, pdfsig) reach the token through.
    QString toolDatabase() const { return QStringLiteral("sql:") + path(QStringLiteral("setup")); }
    // The authority's certificate, PEM.
    QString authority() const { return path(QStringLiteral("ca.pem")); }
    // The program's certificate database folder.
    QString databaseFolder() const;

  private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString issue(const QString& holder, const QString& request, bool der,
                  const Services& services = {}, const Validity& validity = {});
    // The certificate of request (PEM) issued by the authority as its
    // `ca` command does, valid within validity.
    void issueDated(const QString& request, const QString& extensions, int serial,
                    const Validity& validity, const QString& certificate);

    QTemporaryDir dir_;
    QString label_;
    int serial_ = 1;
    int ocspPort_ = 0;
    std::unique_ptr<QProcess> responder_;
};

// Runs program with arguments and fails the test when it exits other than
// with 0; its standard output. Crashes of the token's library as a tool
// exits are told apart by crashOk.
QString run(const QString& program, const QStringList& arguments, bool crashOk = false);

}  // namespace signing::test
