// Signatures at PAdES B-LT: after the time-stamped signature, the file
// holds what validates it without the network (the certificates, an OCSP
// response from the authority's responder, `openssl ocsp` on 127.0.0.1, or
// its CRL, served on 127.0.0.1), as a revision of its own; at B-LTA, a
// document time stamp of the same service over all that, after it.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "frame/tests/support/ModalDriver.h"
#include "printing/tests/support/Preflight.h"
#include "settings/SigningModules.h"
#include "signing/AssinaturasWnd.h"
#include "signing/SignatureCheck.h"
#include "signing/SigningChoices.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"
#include "signing/TokenSession.h"
#include "signing/tests/support/CancelWhenAnswering.h"
#include "signing/tests/support/SignedFiles.h"
#include "signing/tests/support/TestTimeStampService.h"
#include "signing/tests/support/TestToken.h"

using signing::PadesLevel;
using signing::SignatureReport;
using signing::SigningOptions;
using signing::TokenSession;
using namespace signing::test;

namespace {

constexpr char kInes[] = "Ines Teste Lopes";    // an OCSP responder named
constexpr char kJoao[] = "Joao Teste Dias";     // a CRL named
constexpr char kRita[] = "Rita Teste Alves";    // a responder that does not answer
constexpr char kCarla[] = "Carla Teste Reis";   // revoked
constexpr char kPaulo[] = "Paulo Teste Sousa";  // revoked after signing
constexpr char kSofia[] = "Sofia Teste Matos";  // a responder that never answers

PadesLevel sign(const QString& holder, const QString& input, const QString& output,
                const SigningOptions& options) {
    TokenSession session;
    QByteArray pin(TestToken::kPin);
    return session.sign(certificateOf(session, holder), pin, input, output, options);
}

// The objects the last /DSS of bytes lists under key.
QStringList dssObjects(const QByteArray& bytes, const QString& key) {
    const qsizetype at = bytes.lastIndexOf("/DSS <<");
    if (at < 0) {
        return {};
    }
    const QString dss = QString::fromLatin1(bytes.mid(at, bytes.indexOf(">>", at) - at));
    const QRegularExpression list(QRegularExpression::escape(key) +
                                  QStringLiteral(R"(\s*\[([^\]]*)\])"));
    QStringList numbers;
    static const QRegularExpression reference(QStringLiteral(R"((\d+) \d+ R)"));
    for (const QRegularExpressionMatch& m : reference.globalMatch(list.match(dss).captured(1))) {
        numbers << m.captured(1);
    }
    return numbers;
}

// The stream of object number of the file at path, as qpdf reads it.
QByteArray streamOf(const QString& path, const QString& number) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {"--show-object=" + number, "--raw-stream-data", path});
    qpdf.waitForFinished(60000);
    return qpdf.readAllStandardOutput();
}

// The file at path with the last byte (of the service's signature value)
// of a time-stamp token changed: the signature's at index 0 (within its
// CMS), the file's document time stamp at 1. No signature covers those
// bytes: only the token breaks.
QByteArray withTokenBroken(const QString& path, int index) {
    QByteArray bytes = readAll(path);
    const Signature signature = signaturesIn(bytes).value(index);
    const QByteArray token = index == 0 ? timeStampTokenOf(signature.cms) : signature.cms;
    const qsizetype start = index == 0 ? signature.cms.indexOf(token) : 0;
    const qsizetype at = signature.contentsAt + 1 + 2 * (start + derSize(token) - 1);
    bytes[at] = bytes[at] == '0' ? '1' : '0';
    return bytes;
}

// The certificate's expiry, as OpenSSL reads it (PEM at path).
QDateTime expiryOf(const QString& path) {
    const QString date =
        runTool(QStringLiteral("openssl"), {"x509", "-in", path, "-noout", "-enddate"})
            .output.section(QLatin1Char('='), 1)
            .simplified();
    QDateTime expiry = QDateTime::fromString(date, QStringLiteral("MMM d HH:mm:ss yyyy 'GMT'"));
    expiry.setTimeSpec(Qt::UTC);
    return expiry;
}

}  // namespace

class LongTermTest : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    std::unique_ptr<TestToken> token_;
    std::unique_ptr<TestTimeStampService> service_;
    SilentService silent_;

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        token_ = std::make_unique<TestToken>();
        service_ = std::make_unique<TestTimeStampService>();
        token_->addSigner(QString::fromUtf8(kInes), QStringLiteral("rsa:2048"),
                          {token_->ocspUrl(), {}});
        token_->addSigner(QString::fromUtf8(kJoao), QStringLiteral("ec:nistp256"),
                          {{}, service_->crlUrl()});
        token_->addSigner(QString::fromUtf8(kRita), QStringLiteral("rsa:2048"),
                          {TestTimeStampService::deadUrl(), {}});
        token_->addSigner(QString::fromUtf8(kCarla), QStringLiteral("rsa:2048"),
                          {token_->ocspUrl(), {}});
        token_->addSigner(QString::fromUtf8(kPaulo), QStringLiteral("rsa:2048"),
                          {token_->ocspUrl(), {}});
        token_->addSigner(QString::fromUtf8(kSofia), QStringLiteral("rsa:2048"),
                          {silent_.url(), {}});
        token_->revoke(QString::fromUtf8(kCarla));
        token_->startOcspResponder();
        service_->setCrl(token_->crl());
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
    }
    // No signature another case recorded (SignedFiles.h).
    void init() { forgetRecordedSignatures(); }

    // The signature at B-LT: a /DSS with the certificates and the signer's
    // status (an OCSP response that says "good", or the CRL), added after
    // it as validation data alone; the signature still sound for pdfsig,
    // OpenSSL and the program, which tells the level; the book still
    // PDF/A-1b.
    void theFileHoldsWhatValidatesTheSignature_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("kind");  // "/OCSPs" or "/CRLs"
        QTest::newRow("OCSP") << kInes << "/OCSPs";
        QTest::newRow("CRL") << kJoao << "/CRLs";
    }
    void theFileHoldsWhatValidatesTheSignature() {
        QFETCH(QString, holder);
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QCOMPARE(sign(holder, book, output, {PadesLevel::B_LT, service_->url(), {}}),
                 PadesLevel::B_LT);
        const QByteArray bytes = readAll(output);
        QCOMPARE(revisionEnds(bytes).size(), revisionEnds(readAll(book)).size() + 2);
        // The signer's, the authority's and the time-stamping service's.
        QVERIFY(dssObjects(bytes, QStringLiteral("/Certs")).size() >= 3);
        const QStringList status = dssObjects(bytes, kind);
        QCOMPARE(status.size(), 1);
        QTemporaryDir work;
        const QString statusPath = work.filePath(QStringLiteral("status.der"));
        QVERIFY(writeAll(statusPath, streamOf(output, status[0])));
        if (kind == QLatin1String("/OCSPs")) {
            const Ran read = runTool(
                QStringLiteral("openssl"),
                {"ocsp", "-respin", statusPath, "-resp_text", "-CAfile", token_->authority()});
            QVERIFY2(read.output.contains(QLatin1String("Cert Status: good")) &&
                         read.output.contains(QLatin1String("Response verify OK")),
                     qPrintable(read.output));
        } else {
            const Ran read =
                runTool(QStringLiteral("openssl"), {"crl", "-inform", "DER", "-in", statusPath,
                                                    "-noout", "-CAfile", token_->authority()});
            QVERIFY2(read.code == 0 && read.output.contains(QLatin1String("verify OK")),
                     qPrintable(read.output));
        }
        QCOMPARE(runTool(QStringLiteral("qpdf"), {"--check", output}).code, 0);
        QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()), QStringList({"valid trusted"}));
        const QStringList faults = independentFaults(output, token_->authority(), "sha256");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const SignatureReport report = signing::checkSignatures(output).value(0);
        QVERIFY(report.holds());
        QCOMPARE(report.format, SignatureReport::Format::PadesBLT);
        const QStringList pdfA = printing::test::preflightFaults({output});
        QVERIFY2(pdfA.isEmpty(), qPrintable(pdfA.join('\n')));
    }

    // The signature at B-LTA: after the /DSS, a document time stamp of the
    // same service (/Type /DocTimeStamp, /SubFilter /ETSI.RFC3161) as a
    // revision of its own over the whole file, its token verified by OpenSSL
    // over the bytes it covers; the signature still sound for pdfsig and
    // OpenSSL; the program tells B-LTA and when the time stamp's
    // certificate expires; the book still PDF/A-1b.
    void aDocumentTimeStampCoversTheValidationData_data() {
        QTest::addColumn<QString>("holder");
        QTest::newRow("RSA, OCSP") << kInes;
        QTest::newRow("EC, CRL") << kJoao;
    }
    void aDocumentTimeStampCoversTheValidationData() {
        QFETCH(QString, holder);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        const int before = service_->requests();
        QCOMPARE(sign(holder, book, output, {PadesLevel::B_LTA, service_->url(), {}}),
                 PadesLevel::B_LTA);
        QCOMPARE(service_->requests() - before, signing::timeStampsFor(PadesLevel::B_LTA));
        const QByteArray bytes = readAll(output);
        // The signature, the validation data, the document time stamp.
        QCOMPARE(revisionEnds(bytes).size(), revisionEnds(readAll(book)).size() + 3);
        QVERIFY(bytes.indexOf("/DSS") < bytes.lastIndexOf("/ETSI.RFC3161"));
        const QStringList stampFaults =
            documentStampFaults(output, service_->authority(), service_->certificate());
        QVERIFY2(stampFaults.isEmpty(), qPrintable(stampFaults.join('\n')));
        const QStringList faults = independentFaults(output, token_->authority(), "sha256");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(runTool(QStringLiteral("qpdf"), {"--check", output}).code, 0);
        QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()).value(0),
                 QStringLiteral("valid trusted"));
        const QList<SignatureReport> reports = signing::checkSignatures(output);
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].holds());
        QCOMPARE(reports[0].format, SignatureReport::Format::PadesBLTA);
        QCOMPARE(reports[0].renewalDue, expiryOf(service_->certificate()));
        const QStringList pdfA = printing::test::preflightFaults({output});
        QVERIFY2(pdfA.isEmpty(), qPrintable(pdfA.join('\n')));
    }

    // "Renovar validação" on a B-LTA file: fresh validation data and a new
    // document time stamp, each a revision of its own appended to the file
    // in place; both document time stamps verified by OpenSSL, the last over
    // the whole file; still B-LTA, sound, PDF/A-1b. A file without a
    // document time stamp is refused, untouched.
    void renewingAddsValidationDataAndADocumentTimeStamp() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QCOMPARE(
            sign(QString::fromUtf8(kInes), book, output, {PadesLevel::B_LTA, service_->url(), {}}),
            PadesLevel::B_LTA);
        const QByteArray signedBytes = readAll(output);
        const int before = service_->requests();
        signing::renewValidation(output, service_->url());
        QCOMPARE(service_->requests() - before, 1);
        const QByteArray bytes = readAll(output);
        QVERIFY(bytes.startsWith(signedBytes));
        QCOMPARE(revisionEnds(bytes).size(), revisionEnds(signedBytes).size() + 2);
        QCOMPARE(bytes.count("/ETSI.RFC3161"), 2);
        QVERIFY(bytes.lastIndexOf("/DSS") > signedBytes.size());
        QVERIFY(dssObjects(bytes, QStringLiteral("/OCSPs")).size() >
                dssObjects(signedBytes, QStringLiteral("/OCSPs")).size());
        const QStringList stampFaults =
            documentStampFaults(output, service_->authority(), service_->certificate());
        QVERIFY2(stampFaults.isEmpty(), qPrintable(stampFaults.join('\n')));
        const QStringList faults = independentFaults(output, token_->authority(), "sha256");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()).value(0),
                 QStringLiteral("valid trusted"));
        const QList<SignatureReport> reports = signing::checkSignatures(output);
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].holds());
        QCOMPARE(reports[0].format, SignatureReport::Format::PadesBLTA);
        const QStringList pdfA = printing::test::preflightFaults({output});
        QVERIFY2(pdfA.isEmpty(), qPrintable(pdfA.join('\n')));

        const QString longTerm = folder.filePath(QStringLiteral("B-LT.pdf"));
        QCOMPARE(
            sign(QString::fromUtf8(kInes), book, longTerm, {PadesLevel::B_LT, service_->url(), {}}),
            PadesLevel::B_LT);
        const QByteArray kept = readAll(longTerm);
        QString told;
        try {
            signing::renewValidation(longTerm, service_->url());
        } catch (const signing::ESigning& e) {
            told = QString::fromUtf8(e.what());
        }
        QVERIFY2(told.contains(QStringLiteral("B-LTA")), qPrintable(told));
        QCOMPARE(readAll(longTerm), kept);
    }

    // "Verificar assinaturas" on a B-LTA file says until when its last time
    // stamp's certificate holds and offers "Renovar validação...", which
    // renews it with the service "Assinar" keeps and counts the request; on
    // a B-LT file it is not offered.
    void theCheckWindowRenewsABLtaFile() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString archived = folder.filePath(QStringLiteral("B-LTA.pdf"));
        const QString longTerm = folder.filePath(QStringLiteral("B-LT.pdf"));
        QCOMPARE(sign(QString::fromUtf8(kInes), book, archived,
                      {PadesLevel::B_LTA, service_->url(), {}}),
                 PadesLevel::B_LTA);
        QCOMPARE(
            sign(QString::fromUtf8(kInes), book, longTerm, {PadesLevel::B_LT, service_->url(), {}}),
            PadesLevel::B_LT);
        signing::keepSigningChoice({PadesLevel::B_LTA, service_->url()});
        {
            signing::TAssinaturasWnd check(longTerm);
            QVERIFY(!check.findChild<QPushButton*>(QStringLiteral("ButtonRenovar"))->isEnabled());
        }
        signing::TAssinaturasWnd check(archived);
        auto* renew = check.findChild<QPushButton*>(QStringLiteral("ButtonRenovar"));
        QVERIFY(renew->isEnabled());
        const QString due = QLocale(QLocale::Portuguese, QLocale::Portugal)
                                .toString(expiryOf(service_->certificate()).toLocalTime(),
                                          QStringLiteral("dd/MM/yyyy"));
        auto* tree = check.findChild<QTreeWidget*>(QStringLiteral("TreeAssinaturas"));
        QVERIFY2(tree->topLevelItem(0)->text(6).endsWith(
                     QStringLiteral("renovar a validação antes de ") + due),
                 qPrintable(tree->topLevelItem(0)->text(6)));
        const qsizetype revisions = revisionEnds(readAll(archived)).size();
        const int before = service_->requests();
        frame::test::ModalDriver driver;
        driver.expectBox();
        QTest::mouseClick(renew, Qt::LeftButton);
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY2(driver.texts().value(0).contains(QStringLiteral("foi renovada")),
                 qPrintable(driver.texts().join('|')));
        QCOMPARE(service_->requests() - before, 1);
        QCOMPARE(revisionEnds(readAll(archived)).size(), revisions + 2);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(5), QStringLiteral("PAdES B-LTA"));
    }

    // Each signature made is recorded in the desk's store: the file cut
    // back to an earlier revision (byte for byte the file the later
    // signature was made on) is told as missing the signatures recorded
    // after it, its own still sound; the whole file misses none, and a copy
    // signed apart from the same book does not count against either.
    void aFileCutBackMissesTheRecordedSignatures_data() {
        QTest::addColumn<int>("kept");  // the signatures the cut file keeps
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("whole") << 2 << QStringList();
        QTest::newRow("one stripped") << 1 << QStringList({kJoao});
        // The book as it was, byte for byte: every signature recorded from
        // it is missing, the copy's signed apart too.
        QTest::newRow("both stripped") << 0 << QStringList({kInes, kRita, kJoao});
    }
    void aFileCutBackMissesTheRecordedSignatures() {
        QFETCH(int, kept);
        QFETCH(QStringList, missing);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString first = folder.filePath(QStringLiteral("primeira.pdf"));
        const QString second = folder.filePath(QStringLiteral("segunda.pdf"));
        const QString apart = folder.filePath(QStringLiteral("outra.pdf"));
        QCOMPARE(sign(QString::fromUtf8(kInes), book, first, {}), PadesLevel::B_B);
        QCOMPARE(sign(QString::fromUtf8(kJoao), first, second, {}), PadesLevel::B_B);
        QCOMPARE(sign(QString::fromUtf8(kRita), book, apart, {}), PadesLevel::B_B);
        // The later signature's revision stripped: what is left is a prefix.
        const QByteArray whole = readAll(second);
        const qsizetype keptSize = kept == 2   ? whole.size()
                                   : kept == 1 ? readAll(first).size()
                                               : readAll(book).size();
        const QString cut = folder.filePath(QStringLiteral("cortado.pdf"));
        QVERIFY(writeAll(cut, whole.left(keptSize)));
        const QList<SignatureReport> reports = signing::checkSignatures(cut);
        QCOMPARE(reports.size(), kept + missing.size());
        QStringList told;
        for (qsizetype k = 0; k < reports.size(); ++k) {
            if (k < kept) {
                QVERIFY(reports[k].holds());
                continue;
            }
            QCOMPARE(reports[k].bytes, SignatureReport::Bytes::Missing);
            QVERIFY(!reports[k].holds());
            QVERIFY(reports[k].signedAt.isValid());
            told << reports[k].signer;
        }
        QCOMPARE(told, missing);
    }

    // A file signed twice, and then its original bytes checked: both
    // signatures recorded from it are told missing, in the order they were
    // made; an unsigned file no signature was recorded from is told none.
    void theOriginalOfASignedFileMissesItsSignatures() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString first = folder.filePath(QStringLiteral("primeira.pdf"));
        const QString second = folder.filePath(QStringLiteral("segunda.pdf"));
        QCOMPARE(sign(QString::fromUtf8(kInes), book, first, {}), PadesLevel::B_B);
        QCOMPARE(sign(QString::fromUtf8(kJoao), first, second, {}), PadesLevel::B_B);
        const QList<SignatureReport> reports = signing::checkSignatures(book);
        QStringList told;
        for (const SignatureReport& report : reports) {
            QCOMPARE(report.bytes, SignatureReport::Bytes::Missing);
            QVERIFY(!report.holds());
            told << report.signer;
        }
        QCOMPARE(told, QStringList({kInes, kJoao}));
        // The same book with a comment after its end: another file, never
        // signed.
        const QString other = folder.filePath(QStringLiteral("outro.pdf"));
        QVERIFY(writeAll(other, readAll(book) + "\n% outro livro\n"));
        QCOMPARE(signing::checkSignatures(other).size(), 0);
    }

    // A service that answers the signature's time stamp but not the
    // document's: asked whether to keep the signature at B-LT; no, nothing
    // written; yes, the file with its validation data and no document time
    // stamp.
    void aMissingDocumentTimeStampWritesNothingUnlessAccepted_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("não") << false;
        QTest::newRow("sim") << true;
    }
    void aMissingDocumentTimeStampWritesNothingUnlessAccepted() {
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QList<PadesLevel> kept;
        const SigningOptions options{PadesLevel::B_LTA, service_->url(),
                                     [&](const QString&, PadesLevel level) {
                                         kept << level;
                                         return accepted;
                                     }};
        service_->setAnswerAfter(1, TestTimeStampService::Answer::Garbage);
        const auto answerAgain =
            qScopeGuard([this] { service_->setAnswer(TestTimeStampService::Answer::TimeStamp); });
        bool refused = false;
        PadesLevel reached = PadesLevel::B_B;
        try {
            reached = sign(QString::fromUtf8(kInes), book, output, options);
        } catch (const signing::ETimeStamp&) {
            refused = true;
        }
        QCOMPARE(kept, QList<PadesLevel>({PadesLevel::B_LT}));
        if (!accepted) {
            QVERIFY(refused);
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"Livro.pdf"}));
            return;
        }
        QCOMPARE(reached, PadesLevel::B_LT);
        QVERIFY(!readAll(output).contains("/ETSI.RFC3161"));
        QCOMPARE(signing::checkSignatures(output).value(0).format,
                 SignatureReport::Format::PadesBLT);
    }

    // A time stamp whose token no longer verifies (its signature value
    // changed, in bytes no signature covers): the signature is told damaged,
    // not valid, at the level it claims, not one lower.
    void aBrokenTimeStampIsDamaged_data() {
        QTest::addColumn<PadesLevel>("level");
        QTest::addColumn<int>("token");  // 0: the signature's; 1: the document's
        QTest::addColumn<SignatureReport::Format>("format");
        QTest::newRow("B-T, the signature's")
            << PadesLevel::B_T << 0 << SignatureReport::Format::PadesBT;
        QTest::newRow("B-LTA, the document's")
            << PadesLevel::B_LTA << 1 << SignatureReport::Format::PadesBLTA;
    }
    void aBrokenTimeStampIsDamaged() {
        QFETCH(PadesLevel, level);
        QFETCH(int, token);
        QFETCH(SignatureReport::Format, format);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QCOMPARE(sign(QString::fromUtf8(kInes), book, output, {level, service_->url(), {}}), level);
        QVERIFY(signing::checkSignatures(output).value(0).holds());
        const QString broken = folder.filePath(QStringLiteral("danificado.pdf"));
        QVERIFY(writeAll(broken, withTokenBroken(output, token)));
        const SignatureReport report = signing::checkSignatures(broken).value(0);
        QCOMPARE(report.bytes, SignatureReport::Bytes::Intact);
        QVERIFY(report.timeStampDamaged);
        QVERIFY(!report.holds());
        QCOMPARE(report.format, format);
    }

    // A /DSS that a later signer added, with the certificates and status of
    // that signer's chain alone, does not make the earlier signature B-LT:
    // it stays B-T, and the later one is B-LT.
    void validationDataForAnotherSignerLeavesBT() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString first = folder.filePath(QStringLiteral("primeira.pdf"));
        const QString second = folder.filePath(QStringLiteral("segunda.pdf"));
        QCOMPARE(
            sign(QString::fromUtf8(kJoao), book, first, {PadesLevel::B_T, service_->url(), {}}),
            PadesLevel::B_T);
        QCOMPARE(
            sign(QString::fromUtf8(kInes), first, second, {PadesLevel::B_LT, service_->url(), {}}),
            PadesLevel::B_LT);
        const QList<SignatureReport> reports = signing::checkSignatures(second);
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].format, SignatureReport::Format::PadesBT);
        QCOMPARE(reports[1].format, SignatureReport::Format::PadesBLT);
        QVERIFY(reports[0].holds() && reports[1].holds());
    }

    // A responder that does not answer: asked whether to keep the signature
    // at B-T; no, nothing written; yes, a time-stamped file without
    // validation data.
    void aMissingStatusWritesNothingUnlessAccepted_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("não") << false;
        QTest::newRow("sim") << true;
    }
    void aMissingStatusWritesNothingUnlessAccepted() {
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QStringList asked;
        QList<PadesLevel> kept;
        const SigningOptions options{PadesLevel::B_LT, service_->url(),
                                     [&](const QString& why, PadesLevel level) {
                                         asked << why;
                                         kept << level;
                                         return accepted;
                                     }};
        QString failure;
        PadesLevel reached = PadesLevel::B_B;
        try {
            reached = sign(QString::fromUtf8(kRita), book, output, options);
        } catch (const signing::EValidationData& e) {
            failure = QString::fromUtf8(e.what());
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(kept, QList<PadesLevel>({PadesLevel::B_T}));
        QVERIFY2(asked[0].contains(QStringLiteral("(OCSP)")) &&
                     asked[0].contains(QStringLiteral("não respondeu")),
                 qPrintable(asked[0]));
        if (!accepted) {
            QCOMPARE(failure, asked[0]);
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"Livro.pdf"}));
            return;
        }
        QCOMPARE(reached, PadesLevel::B_T);
        QVERIFY(!readAll(output).contains("/DSS"));
        QCOMPARE(signing::checkSignatures(output).value(0).format,
                 SignatureReport::Format::PadesBT);
    }

    // A B-LT file is checked from what it holds: its signer's responder
    // stopped, the chain is trusted at signing and now, the status read
    // from the file.
    void aBLtFileIsCheckedFromWhatItHolds_data() {
        QTest::addColumn<QString>("holder");
        QTest::newRow("OCSP") << kInes;
        QTest::newRow("CRL") << kJoao;
    }
    void aBLtFileIsCheckedFromWhatItHolds() {
        QFETCH(QString, holder);
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QCOMPARE(
            sign(holder, pdfABook(folder.path()), output, {PadesLevel::B_LT, service_->url(), {}}),
            PadesLevel::B_LT);
        token_->stopOcspResponder();
        service_->setCrl({});
        const auto restart = qScopeGuard([this] {
            token_->startOcspResponder();
            service_->setCrl(token_->crl());
        });
        const SignatureReport report = signing::checkSignatures(output).value(0);
        QVERIFY(report.validationInFile);
        QCOMPARE(report.chain, SignatureReport::Chain::Trusted);
        QCOMPARE(report.chainAtSigning, SignatureReport::Chain::Trusted);
        QVERIFY(!report.revokedAt.isValid());
        QVERIFY(report.holds());
    }

    // A file without validation data is told so, and its check asks the
    // signer's responder nothing unless asked to: then it does.
    void aFileWithoutValidationDataAsksTheNetworkOnlyWhenAsked() {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QCOMPARE(sign(QString::fromUtf8(kInes), pdfABook(folder.path()), output,
                      {PadesLevel::B_T, service_->url(), {}}),
                 PadesLevel::B_T);
        token_->stopOcspResponder();
        token_->startOcspResponder();
        const SignatureReport report = signing::checkSignatures(output).value(0);
        QVERIFY(!report.validationInFile);
        QCOMPARE(report.chain, SignatureReport::Chain::Trusted);
        QVERIFY(!token_->ocspAsked());
        const SignatureReport asked =
            signing::checkSignatures(output, signing::Network::Ask).value(0);
        QVERIFY(token_->ocspAsked());
        QVERIFY(!asked.validationInFile);
        QCOMPARE(asked.chain, SignatureReport::Chain::Trusted);
    }

    // A certificate revoked after the signature was time-stamped reads
    // trusted at signing and revoked now, and when; one revoked before
    // reads revoked at both.
    void aRevocationIsToldAtSigningAndNow_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<PadesLevel>("level");
        QTest::addColumn<bool>("revokeAfter");
        QTest::addColumn<SignatureReport::Chain>("atSigning");
        QTest::newRow("revoked after, B-LT")
            << kPaulo << PadesLevel::B_LT << true << SignatureReport::Chain::Trusted;
        QTest::newRow("revoked before, B-T")
            << kCarla << PadesLevel::B_T << false << SignatureReport::Chain::Revoked;
    }
    void aRevocationIsToldAtSigningAndNow() {
        QFETCH(QString, holder);
        QFETCH(PadesLevel, level);
        QFETCH(bool, revokeAfter);
        QFETCH(SignatureReport::Chain, atSigning);
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QCOMPARE(sign(holder, pdfABook(folder.path()), output, {level, service_->url(), {}}),
                 level);
        QDateTime revoked;
        if (revokeAfter) {
            QTest::qWait(1500);
            revoked = QDateTime::currentDateTimeUtc();
            token_->stopOcspResponder();
            token_->revoke(holder, revoked);
            token_->startOcspResponder();
        }
        const SignatureReport fromFile = signing::checkSignatures(output).value(0);
        // The file holds its good word from signing, or nothing.
        QCOMPARE(fromFile.chain, SignatureReport::Chain::Trusted);
        QVERIFY(!fromFile.revokedAt.isValid());
        const SignatureReport report =
            signing::checkSignatures(output, signing::Network::Ask).value(0);
        QCOMPARE(report.chain, SignatureReport::Chain::Revoked);
        QCOMPARE(report.chainAtSigning, atSigning);
        QVERIFY(report.revokedAt.isValid());
        QVERIFY(report.timeStampedAt.isValid());
        QCOMPARE(report.revokedAt > report.timeStampedAt, revokeAfter);
        if (revokeAfter) {
            QVERIFY(qAbs(report.revokedAt.secsTo(revoked)) <= 1);
        }
        QVERIFY(!report.holds());
    }

    // The check window tells a file without validation data so, asking the
    // network nothing; "Consultar na rede" asks it, and the revoked
    // certificate reads revoked now, with its date, and at signing.
    void theCheckWindowAsksTheNetworkWhenTold() {
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QCOMPARE(sign(QString::fromUtf8(kCarla), pdfABook(folder.path()), output,
                      {PadesLevel::B_T, service_->url(), {}}),
                 PadesLevel::B_T);
        token_->stopOcspResponder();
        token_->startOcspResponder();
        signing::TAssinaturasWnd check(output);
        auto* tree = check.findChild<QTreeWidget*>(QStringLiteral("TreeAssinaturas"));
        QCOMPARE(tree->topLevelItem(0)->text(4), QStringLiteral("Confiável"));
        QCOMPARE(tree->topLevelItem(0)->text(8),
                 QStringLiteral("Sem dados de validação no ficheiro"));
        QVERIFY(!token_->ocspAsked());
        QTest::mouseClick(check.findChild<QCheckBox*>(QStringLiteral("CheckRede")), Qt::LeftButton);
        QVERIFY(token_->ocspAsked());
        QVERIFY2(tree->topLevelItem(0)->text(4).startsWith(QStringLiteral("Revogado em ")),
                 qPrintable(tree->topLevelItem(0)->text(4)));
        QCOMPARE(tree->topLevelItem(0)->text(7), tree->topLevelItem(0)->text(4));
    }

    // "Verificar assinaturas" waits for a service that never answers on a
    // thread of its own, repainting and taking keys meanwhile (Esc closing
    // nothing), and its "Cancelar" stops the wait: "Renovar validação..."
    // with a time-stamping service that never answers writes nothing, and
    // "Consultar na rede" with a responder that never answers is turned off
    // again, the file's own word shown; the user is told either way.
    void cancellingASilentServiceInTheCheckWindow_data() {
        QTest::addColumn<bool>("renewing");
        QTest::addColumn<QString>("told");
        QTest::newRow("Renovar validação...") << true << signing::texts::kRenewalCancelled;
        QTest::newRow("Consultar na rede") << false << signing::texts::kAskingCancelled;
    }
    void cancellingASilentServiceInTheCheckWindow() {
        QFETCH(bool, renewing);
        QFETCH(QString, told);
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        const QString holder = QString::fromUtf8(renewing ? kInes : kSofia);
        const PadesLevel level = renewing ? PadesLevel::B_LTA : PadesLevel::B_T;
        QCOMPARE(sign(holder, pdfABook(folder.path()), output, {level, service_->url(), {}}),
                 level);
        const QByteArray signedBytes = readAll(output);
        signing::keepSigningChoice({PadesLevel::B_LTA, silent_.url()});
        const int connections = silent_.connections();
        signing::TAssinaturasWnd check(output);
        check.show();
        QVERIFY(QTest::qWaitForWindowExposed(&check));
        auto* tree = check.findChild<QTreeWidget*>(QStringLiteral("TreeAssinaturas"));
        auto* network = check.findChild<QCheckBox*>(QStringLiteral("CheckRede"));
        frame::test::ModalDriver driver;
        driver.expectBox();
        CancelWhenAnswering user(
            check, [this, connections] { return silent_.connections() > connections; });
        QTest::mouseClick(renewing ? static_cast<QWidget*>(check.findChild<QPushButton*>(
                                         QStringLiteral("ButtonRenovar")))
                                   : network,
                          Qt::LeftButton);
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY(user.cancelled);
        QVERIFY(user.repainted);
        QVERIFY(user.keyReached);
        QVERIFY(check.isVisible());
        QCOMPARE(silent_.connections(), connections + 1);
        QCOMPARE(driver.texts(), QStringList({told}));
        QCOMPARE(readAll(output), signedBytes);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList({"assinado.pdf", "Livro.pdf"}));
        QVERIFY(!network->isChecked());
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(4), QStringLiteral("Confiável"));
        QVERIFY(network->isEnabled());
    }

    // A certificate its responder says was revoked stops the signing: it is
    // told, no lower level is offered, nothing is written.
    void aRevokedCertificateSignsNothing() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        int asked = 0;
        QString told;
        try {
            sign(QString::fromUtf8(kCarla), book, folder.filePath(QStringLiteral("assinado.pdf")),
                 {PadesLevel::B_LT, service_->url(), [&](const QString&, PadesLevel) {
                      ++asked;
                      return true;
                  }});
        } catch (const signing::ESigning& e) {
            told = QString::fromUtf8(e.what());
        }
        QVERIFY2(told.contains(QStringLiteral("foi revogado")) &&
                     told.contains(QString::fromUtf8(kCarla)),
                 qPrintable(told));
        QCOMPARE(asked, 0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"Livro.pdf"}));
    }
};

QTEST_MAIN(LongTermTest)
#include "LongTermTest.moc"
