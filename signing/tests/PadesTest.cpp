// The program's signatures as PAdES baseline signatures, checked by tools no
// one here wrote: pdfsig, OpenSSL over the signed byte ranges, qpdf, and
// PDFBox Preflight for PDF/A-1b.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "printing/PdfLibrary.h"
#include "printing/Printer.h"
#include "printing/tests/support/Preflight.h"
#include "settings/SigningModules.h"
#include "signing/SignatureCheck.h"
#include "signing/TokenSession.h"
#include "signing/tests/support/TestToken.h"

using signing::SignatureReport;
using signing::SigningCertificate;
using signing::TokenSession;
using signing::test::TestToken;

namespace {

constexpr char kMaria[] = "Maria Teste Silva";  // RSA 2048
constexpr char kRui[] = "Rui Teste Costa";      // RSA 3072
constexpr char kEva[] = "Eva Teste Nunes";      // EC P-256
constexpr char kLuis[] = "Luis Teste Rocha";    // EC P-384

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A book of two sheets as "Livro em PDF..." writes one: PDF/A-1b.
QString pdfABook(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("Livro.pdf"));
    const printing::PageSetup page{
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 300, false};
    auto owned = printing::pdfLibrary().pdfFileDevice(path, QStringLiteral("Livro de Atas"), page,
                                                      printing::PdfFileOptions{true, {}});
    printing::FileDevice& file = *owned;
    printing::TPrinter printer(std::move(owned));
    for (int k = 1; k <= 2; ++k) {
        printing::printSheet(printer, [k](printing::TCanvas& canvas, QSize) {
            canvas.Font.Face = QFont(QStringLiteral("Times New Roman"));
            canvas.Font.Height = -50;
            canvas.TextOut(300, 300, QStringLiteral("Ata número 1, folha %1").arg(k));
        });
    }
    file.commit();
    return path;
}

SigningCertificate certificateOf(const TokenSession& session, const QString& holder) {
    for (const SigningCertificate& certificate : session.certificates()) {
        if (certificate.holder == holder) {
            return certificate;
        }
    }
    qFatal("no certificate of %s", qPrintable(holder));
}

void sign(const QString& holder, const QString& input, const QString& output) {
    TokenSession session;
    QByteArray pin(TestToken::kPin);
    session.sign(certificateOf(session, holder), pin, input, output);
}

// A program's exit code and standard output, its errors after it.
struct Ran {
    int code = -1;
    QString output;
};
Ran runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QStringList pdfsigVerdicts(const QString& path, const QString& database) {
    const QString output =
        runTool(QStringLiteral("pdfsig"), {QStringLiteral("-nssdir"), "sql:" + database, path})
            .output;
    QStringList verdicts;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("Signature Validation:"))) {
            verdicts << (line.contains(QLatin1String("Signature is Valid"))
                             ? QStringLiteral("valid")
                             : QStringLiteral("invalid"));
        }
        if (line.contains(QLatin1String("Certificate Validation:")) &&
            line.contains(QLatin1String("Certificate is Trusted"))) {
            verdicts.last() += QStringLiteral(" trusted");
        }
    }
    return verdicts;
}

// Where each revision of bytes ends: after each end-of-file marker and its
// line end.
QList<qint64> revisionEnds(const QByteArray& bytes) {
    QList<qint64> ends;
    for (qsizetype at = bytes.indexOf("%%EOF"); at >= 0; at = bytes.indexOf("%%EOF", at + 1)) {
        qint64 end = at + 5;
        while (end < bytes.size() && (bytes[end] == '\r' || bytes[end] == '\n')) {
            ++end;
        }
        ends << end;
    }
    return ends;
}

// One signature dictionary as the file holds it.
struct Signature {
    QString subFilter;
    QList<qint64> range;
    qsizetype contentsAt = 0;   // its '<'
    qsizetype contentsEnd = 0;  // after its '>'
    QByteArray cms;
};

QList<Signature> signaturesIn(const QByteArray& bytes) {
    QList<Signature> found;
    static const QRegularExpression range(
        QStringLiteral(R"(/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\])"));
    const QString text = QString::fromLatin1(bytes);
    for (const QRegularExpressionMatch& match : range.globalMatch(text)) {
        Signature signature;
        for (int k = 1; k <= 4; ++k) {
            signature.range << match.captured(k).toLongLong();
        }
        const qsizetype dictionary = text.lastIndexOf(QLatin1String("<<"), match.capturedStart());
        const qsizetype end = text.indexOf(QLatin1String("endobj"), match.capturedEnd());
        const QString body = text.mid(dictionary, end - dictionary);
        signature.subFilter = QRegularExpression(QStringLiteral(R"(/SubFilter\s*/([A-Za-z0-9.]+))"))
                                  .match(body)
                                  .captured(1);
        signature.contentsAt = text.indexOf(QLatin1String("/Contents"), dictionary) + 9;
        while (text[signature.contentsAt] != QLatin1Char('<')) {
            ++signature.contentsAt;
        }
        signature.contentsEnd = text.indexOf(QLatin1Char('>'), signature.contentsAt) + 1;
        signature.cms = QByteArray::fromHex(
            bytes.mid(signature.contentsAt + 1, signature.contentsEnd - signature.contentsAt - 2));
        found << signature;
    }
    return found;
}

// What OpenSSL's ASN.1 dump says of der.
QString asn1(const QString& folder, const QByteArray& der) {
    const QString path = QDir(folder).filePath(QStringLiteral("dump.der"));
    writeAll(path, der);
    return runTool(QStringLiteral("openssl"), {"asn1parse", "-inform", "DER", "-in", path, "-i"})
        .output;
}

// The hex of the OCTET STRING that follows the attribute named in dump.
QByteArray attributeValue(const QString& dump, const QString& name) {
    const qsizetype at = dump.indexOf(QLatin1Char(':') + name);
    static const QRegularExpression octets(
        QStringLiteral(R"(OCTET STRING\s*\[HEX DUMP\]:([0-9A-F]+))"));
    return octets.match(dump, at).captured(1).toLatin1();
}

// The checks, made with OpenSSL alone, of every signature of the file at
// path against the authority's certificate: what fails, empty when all
// hold. Each covers the whole of its revision but its /Contents; its CMS
// verifies over those bytes; the message digest is theirs, in digest; it
// names its certificate in signing-certificate-v2, has no signing time, and
// carries the chain.
QStringList independentFaults(const QString& path, const QString& authority,
                              const QString& digest) {
    QStringList faults;
    const QByteArray bytes = readAll(path);
    const QList<qint64> ends = revisionEnds(bytes);
    QTemporaryDir work;
    const QList<Signature> signatures = signaturesIn(bytes);
    if (signatures.isEmpty()) {
        return {QStringLiteral("no signature")};
    }
    for (qsizetype k = 0; k < signatures.size(); ++k) {
        const Signature& s = signatures[k];
        const QString tag = QStringLiteral("signature %1: ").arg(k + 1);
        if (s.subFilter != QLatin1String("ETSI.CAdES.detached")) {
            faults << tag + QStringLiteral("SubFilter ") + s.subFilter;
        }
        const qint64 end = s.range[2] + s.range[3];
        if (s.range[0] != 0 || s.range[1] != s.contentsAt || s.range[2] != s.contentsEnd ||
            !ends.contains(end)) {
            faults << tag + QStringLiteral(
                                "the byte range does not cover its revision but "
                                "/Contents");
            continue;
        }
        const QByteArray covered = bytes.left(s.range[1]) + bytes.mid(s.range[2], s.range[3]);
        const QString content = work.filePath(QStringLiteral("content%1").arg(k));
        const QString cms = work.filePath(QStringLiteral("cms%1.der").arg(k));
        writeAll(content, covered);
        writeAll(cms, s.cms);
        const Ran verified = runTool(QStringLiteral("openssl"),
                                     {"cms", "-verify", "-binary", "-inform", "DER", "-in", cms,
                                      "-content", content, "-CAfile", authority, "-purpose", "any",
                                      "-out", work.filePath(QStringLiteral("out"))});
        if (verified.code != 0) {
            faults << tag + QStringLiteral("OpenSSL does not verify it: ") + verified.output;
        }
        const QString dump = asn1(work.path(), s.cms);
        const QCryptographicHash::Algorithm algorithm =
            digest == QLatin1String("sha384")   ? QCryptographicHash::Sha384
            : digest == QLatin1String("sha512") ? QCryptographicHash::Sha512
                                                : QCryptographicHash::Sha256;
        if (attributeValue(dump, QStringLiteral("messageDigest")) !=
            QCryptographicHash::hash(covered, algorithm).toHex().toUpper()) {
            faults << tag + QStringLiteral("the message digest is not that of the signed bytes");
        }
        if (!dump.contains(QStringLiteral(":") + digest)) {
            faults << tag + QStringLiteral("no digest ") + digest;
        }
        if (!dump.contains(QLatin1String(":id-smime-aa-signingCertificateV2"))) {
            faults << tag + QStringLiteral("no signing-certificate-v2");
        }
        if (dump.contains(QLatin1String(":signingTime"))) {
            faults << tag + QStringLiteral("a signing-time attribute");
        }
        const QString printed =
            runTool(QStringLiteral("openssl"),
                    {"cms", "-cmsout", "-print", "-noout", "-inform", "DER", "-in", cms})
                .output;
        if (printed.count(QLatin1String("d.certificate:")) < 2) {
            faults << tag + QStringLiteral("the chain is missing");
        }
    }
    return faults;
}

// A revision appended by hand to bytes, as another program would write one:
// the first page again, its media box moved.
QByteArray withPageChanged(const QByteArray& bytes) {
    static const QRegularExpression page(
        QStringLiteral(
            R"((\d+) (\d+) obj\s*(<<(?:(?!endobj).)*?/Type\s*/Page\b(?!s)(?:(?!endobj).)*>>)\s*endobj)"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression trailer(
        QStringLiteral(R"(trailer\n<< /Size (\d+) /Root (\d+ \d+ R))"));
    static const QRegularExpression startxref(QStringLiteral(R"(startxref\n(\d+))"));
    const QString text = QString::fromLatin1(bytes);
    QRegularExpressionMatch object;
    for (const QRegularExpressionMatch& m : page.globalMatch(text)) {
        object = m;
    }
    QRegularExpressionMatch last;
    for (const QRegularExpressionMatch& m : trailer.globalMatch(text)) {
        last = m;
    }
    QRegularExpressionMatch previous;
    for (const QRegularExpressionMatch& m : startxref.globalMatch(text)) {
        previous = m;
    }
    if (!object.hasMatch() || !last.hasMatch() || !previous.hasMatch()) {
        return {};
    }
    QString dictionary = object.captured(3);
    dictionary.replace(QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[\s*0)")),
                       QStringLiteral("/MediaBox [1"));
    QByteArray changed = bytes;
    const qsizetype at = changed.size();
    changed +=
        (object.captured(1) + ' ' + object.captured(2) + " obj\n" + dictionary + "\nendobj\n")
            .toLatin1();
    const qsizetype xref = changed.size();
    changed += "xref\n" + object.captured(1).toLatin1() + " 1\n" +
               QByteArray::number(at).rightJustified(10, '0') + ' ' +
               object.captured(2).toLatin1().rightJustified(5, '0') + " n\r\ntrailer\n<< /Size " +
               last.captured(1).toLatin1() + " /Root " + last.captured(2).toLatin1() + " /Prev " +
               previous.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xref) +
               "\n%%EOF\n";
    return changed;
}

}  // namespace

class PadesTest : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    std::unique_ptr<TestToken> token_;

  private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        token_ = std::make_unique<TestToken>();
        token_->addSigner(QString::fromUtf8(kMaria));
        token_->addSigner(QString::fromUtf8(kRui), QStringLiteral("rsa:3072"));
        token_->addSigner(QString::fromUtf8(kEva), QStringLiteral("ec:nistp256"));
        token_->addSigner(QString::fromUtf8(kLuis), QStringLiteral("ec:nistp384"));
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
    }

    // A PDF/A-1b book signed three times, each signature an update appended
    // to the file before it: each file still PDF/A-1b, read by qpdf without
    // a warning, every signature valid for pdfsig, for OpenSSL and for the
    // program; each signature grows the file by less than 20 KB.
    void aPdfABookSignedThreeTimesStaysPdfA() {
        QTemporaryDir folder;
        QStringList files{pdfABook(folder.path())};
        const QStringList signers{kMaria, kEva, kRui};
        for (qsizetype k = 0; k < signers.size(); ++k) {
            const QString output = folder.filePath(QStringLiteral("assinado%1.pdf").arg(k + 1));
            sign(signers[k], files.last(), output);
            const QByteArray before = readAll(files.last());
            const QByteArray after = readAll(output);
            QVERIFY(after.startsWith(before));
            QVERIFY2(after.size() - before.size() < 20 * 1024,
                     qPrintable(QString::number(after.size() - before.size())));
            files << output;
            const Ran checked = runTool(QStringLiteral("qpdf"), {"--check", output});
            QVERIFY2(checked.code == 0, qPrintable(checked.output));
            QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()),
                     QStringList(k + 1, QStringLiteral("valid trusted")));
            const QStringList faults = independentFaults(output, token_->authority(), "sha256");
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            const QList<SignatureReport> reports = signing::checkSignatures(output);
            QCOMPARE(reports.size(), k + 1);
            for (qsizetype r = 0; r < reports.size(); ++r) {
                QVERIFY(reports[r].holds());
                QCOMPARE(reports[r].signer, signers[r]);
            }
        }
        const QStringList faults = printing::test::preflightFaults(files);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // RSA and EC keys of each size sign with the digest their strength asks.
    void eachKeySignsWithItsDigest_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("algorithm");
        QTest::newRow("RSA 2048") << kMaria << "sha256"
                                  << "rsaEncryption";
        QTest::newRow("RSA 3072") << kRui << "sha256"
                                  << "rsaEncryption";
        QTest::newRow("EC P-256") << kEva << "sha256"
                                  << "ecdsa-with-SHA256";
        QTest::newRow("EC P-384") << kLuis << "sha384"
                                  << "ecdsa-with-SHA384";
    }
    void eachKeySignsWithItsDigest() {
        QFETCH(QString, holder);
        QFETCH(QString, digest);
        QFETCH(QString, algorithm);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        sign(holder, book, output);
        QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()), QStringList({"valid trusted"}));
        const QStringList faults = independentFaults(output, token_->authority(), digest);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QString dump = asn1(folder.path(), signaturesIn(readAll(output)).value(0).cms);
        QVERIFY2(dump.contains(QLatin1Char(':') + algorithm), qPrintable(dump));
        QVERIFY(signing::checkSignatures(output).value(0).holds());
    }

    // A byte changed in the signed range: OpenSSL, pdfsig and the program
    // find the signature broken. A revision that changes a page, appended
    // after: the signature still verifies over its bytes, and the program
    // says the document was changed after it.
    void tamperingIsShown() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString signedBook = folder.filePath(QStringLiteral("assinado.pdf"));
        sign(QString::fromUtf8(kEva), book, signedBook);
        const QByteArray bytes = readAll(signedBook);

        QByteArray altered = bytes;
        const qsizetype title = altered.indexOf("Livro de Atas");
        QVERIFY(title > 0);
        altered[title] = 'l';
        const QString alteredPath = folder.filePath(QStringLiteral("alterado.pdf"));
        QVERIFY(writeAll(alteredPath, altered));
        QVERIFY(!independentFaults(alteredPath, token_->authority(), "sha256").isEmpty());
        QCOMPARE(pdfsigVerdicts(alteredPath, token_->databaseFolder()), QStringList({"invalid"}));
        QCOMPARE(signing::checkSignatures(alteredPath).value(0).bytes,
                 SignatureReport::Bytes::Altered);

        const QByteArray changed = withPageChanged(bytes);
        QVERIFY(changed.startsWith(bytes) && changed.size() > bytes.size());
        const QString changedPath = folder.filePath(QStringLiteral("pagina.pdf"));
        QVERIFY(writeAll(changedPath, changed));
        QVERIFY(runTool(QStringLiteral("qpdf"), {"--check", changedPath}).code == 0);
        const QStringList faults = independentFaults(changedPath, token_->authority(), "sha256");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QList<SignatureReport> reports = signing::checkSignatures(changedPath);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].bytes, SignatureReport::Bytes::Intact);
        QVERIFY(reports[0].changedAfter);
        QVERIFY(!reports[0].holds());
        QVERIFY(!signing::checkSignatures(signedBook).value(0).changedAfter);
    }
};

QTEST_MAIN(PadesTest)
#include "PadesTest.moc"
