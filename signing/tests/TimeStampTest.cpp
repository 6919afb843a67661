// Signatures at PAdES B-T: a time stamp of a service of the test's own
// (OpenSSL's `ts` behind an HTTP server on 127.0.0.1) over each signature;
// a service that is down, answers garbage or stamps something else.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "settings/SigningModules.h"
#include "signing/SignatureCheck.h"
#include "signing/SigningException.h"
#include "signing/TokenSession.h"
#include "signing/tests/support/SignedFiles.h"
#include "signing/tests/support/TestTimeStampService.h"
#include "signing/tests/support/TestToken.h"

using signing::PadesLevel;
using signing::SigningOptions;
using signing::TokenSession;
using namespace signing::test;

namespace {

constexpr char kMaria[] = "Maria Teste Silva";  // RSA 2048
constexpr char kLuis[] = "Luis Teste Rocha";    // EC P-384

PadesLevel sign(const QString& holder, const QString& input, const QString& output,
                const SigningOptions& options) {
    TokenSession session;
    QByteArray pin(TestToken::kPin);
    return session.sign(certificateOf(session, holder), pin, input, output, options);
}

// The time-stamp token of the file's last signature, checked by OpenSSL
// against the service's certificates, its imprint the signature value's
// hash in digest: what fails, empty when it holds.
QString timeStampFault(const QString& path, const TestTimeStampService& service,
                       QCryptographicHash::Algorithm digest) {
    const QByteArray cms = signaturesIn(readAll(path)).value(0).cms;
    const QByteArray token = timeStampTokenOf(cms);
    if (token.isEmpty()) {
        return QStringLiteral("no time stamp");
    }
    QTemporaryDir work;
    const QString tokenPath = work.filePath(QStringLiteral("token.der"));
    writeAll(tokenPath, token);
    const Ran verified = runTool(
        QStringLiteral("openssl"),
        {"ts", "-verify", "-in", tokenPath, "-token_in", "-digest",
         QString::fromLatin1(QCryptographicHash::hash(signatureValueOf(cms), digest).toHex()),
         "-CAfile", service.authority(), "-untrusted", service.certificate()});
    return verified.code == 0 && verified.output.contains(QLatin1String("Verification: OK"))
               ? QString()
               : verified.output;
}

}  // namespace

class TimeStampTest : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    std::unique_ptr<TestToken> token_;
    std::unique_ptr<TestTimeStampService> service_;

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        token_ = std::make_unique<TestToken>();
        token_->addSigner(QString::fromUtf8(kMaria));
        token_->addSigner(QString::fromUtf8(kLuis), QStringLiteral("ec:nistp384"));
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
        service_ = std::make_unique<TestTimeStampService>();
    }
    void init() { service_->setAnswer(TestTimeStampService::Answer::TimeStamp); }

    // One request of the service for each signature; its token the
    // signature's unsigned attribute, over the signature value; the
    // signature as sound as at B-B, for pdfsig, OpenSSL and the program.
    void aTimeStampedSignatureIsBT_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("digest");
        QTest::newRow("RSA 2048") << kMaria << "sha256";
        QTest::newRow("EC P-384") << kLuis << "sha384";
    }
    void aTimeStampedSignatureIsBT() {
        QFETCH(QString, holder);
        QFETCH(QString, digest);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        const int before = service_->requests();
        QCOMPARE(sign(holder, book, output, {PadesLevel::B_T, service_->url(), {}}),
                 PadesLevel::B_T);
        QCOMPARE(service_->requests(), before + 1);
        QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()), QStringList({"valid trusted"}));
        const QStringList faults = independentFaults(output, token_->authority(), digest);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QString fault =
            timeStampFault(output, *service_,
                           digest == QLatin1String("sha384") ? QCryptographicHash::Sha384
                                                             : QCryptographicHash::Sha256);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(signing::checkSignatures(output).value(0).holds());
    }

    // A time stamp that cannot be had is told, with the service and why;
    // nothing is written unless the user takes the signature without one
    // (B-B), which is then sound.
    void aMissingTimeStampWritesNothingUnlessAccepted_data() {
        QTest::addColumn<QString>("service");  // "dead" or the answer
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("told");
        for (const bool accepted : {false, true}) {
            const char* tag = accepted ? ", aceite B-B" : "";
            QTest::newRow(qPrintable(QStringLiteral("em baixo%1").arg(tag)))
                << "dead" << accepted << "não respondeu (";
            QTest::newRow(qPrintable(QStringLiteral("lixo%1").arg(tag)))
                << "garbage" << accepted << "não respondeu com um carimbo temporal";
            QTest::newRow(qPrintable(QStringLiteral("outra impressão%1").arg(tag)))
                << "other" << accepted << "não é o da assinatura";
        }
    }
    void aMissingTimeStampWritesNothingUnlessAccepted() {
        QFETCH(QString, service);
        QFETCH(bool, accepted);
        QFETCH(QString, told);
        service_->setAnswer(service == QLatin1String("garbage")
                                ? TestTimeStampService::Answer::Garbage
                                : TestTimeStampService::Answer::OtherImprint);
        const QString url =
            service == QLatin1String("dead") ? TestTimeStampService::deadUrl() : service_->url();
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QStringList asked;
        const SigningOptions options{PadesLevel::B_T, url, [&](const QString& why) {
                                         asked << why;
                                         return accepted;
                                     }};
        QString failure;
        PadesLevel reached = PadesLevel::B_T;
        try {
            reached = sign(QString::fromUtf8(kMaria), book, output, options);
        } catch (const signing::ETimeStamp& e) {
            failure = QString::fromUtf8(e.what());
        }
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains(told) && asked[0].contains(url), qPrintable(asked[0]));
        if (!accepted) {
            QCOMPARE(failure, asked[0]);
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"Livro.pdf"}));
            return;
        }
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(reached, PadesLevel::B_B);
        QVERIFY(timeStampTokenOf(signaturesIn(readAll(output)).value(0).cms).isEmpty());
        const QStringList faults = independentFaults(output, token_->authority(), "sha256");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()), QStringList({"valid trusted"}));
    }
};

QTEST_MAIN(TimeStampTest)
#include "TimeStampTest.moc"
