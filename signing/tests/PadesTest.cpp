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
#include "signing/tests/support/SignedFiles.h"
#include "signing/tests/support/TestToken.h"

using signing::SignatureReport;
using signing::SigningCertificate;
using signing::TokenSession;
using namespace signing::test;

namespace {

// The names serve twice: certificateOf finds the certificate by them, and the signer told in a
// report is compared with them.
constexpr char kMaria[] = "Maria Teste Silva";  // RSA 2048
constexpr char kRui[] = "Rui Teste Costa";      // RSA 3072
constexpr char kEva[] = "Eva Teste Nunes";      // EC P-256
constexpr char kLuis[] = "Luis Teste Rocha";    // EC P-384

// Each call opens a session of its own, which ends on return, so no session stays open while the
// tools and checks read the output.
void sign(const QString& holder, const QString& input, const QString& output) {
    TokenSession session;
    QByteArray pin(TestToken::kPin);
    session.sign(certificateOf(session, holder), pin, input, output);
}

// The last match of pattern in text (of a file's revisions, the newest).
QRegularExpressionMatch lastMatch(const QRegularExpression& pattern, const QString& text) {
    // Without a match this stays a default match, whose hasMatch() is false; callers test that
    // before they read a group.
    QRegularExpressionMatch last;
    // Matches come from the start of the text to its end, so the one kept stands nearest the end.
    // Updates are appended, which makes that the newest revision's.
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) {
        last = m;
    }
    return last;
}

// A revision appended by hand to bytes, as another program would write one:
// the first page again, its media box moved.
QByteArray withPageChanged(const QByteArray& bytes) {
    // Groups 1 and 2 are the object's number and generation, group 3 its dictionary. The
    // (?!endobj) before each character keeps a match inside one object, and \b after /Page leaves
    // out the /Pages nodes of the page tree. The dot must match line ends, as a dictionary may
    // span lines.
    static const QRegularExpression page(
        QStringLiteral(
            R"((\d+) (\d+) obj\s*(<<(?:(?!endobj).)*?/Type\s*/Page\b(?!s)(?:(?!endobj).)*>>)\s*endobj)"),
        QRegularExpression::DotMatchesEverythingOption);
    // Fits a classic trailer only, with /Size first and /Root next. A file that has a
    // cross-reference stream alone gives no match, and the function then returns nothing.
    static const QRegularExpression trailer(
        QStringLiteral(R"(trailer\n<< /Size (\d+) /Root (\d+ \d+ R))"));
    static const QRegularExpression startxref(QStringLiteral(R"(startxref\n(\d+))"));
    // Latin-1 makes one character of each byte, so binary streams pass through and toLatin1()
    // gives back the same bytes for the parts copied out.
    const QString text = QString::fromLatin1(bytes);
    const QRegularExpressionMatch object = lastMatch(page, text);
    const QRegularExpressionMatch last = lastMatch(trailer, text);
    const QRegularExpressionMatch previous = lastMatch(startxref, text);
    if (!object.hasMatch() || !last.hasMatch() || !previous.hasMatch()) {
        // An empty result fails the callers' startsWith(bytes) test, so a file these patterns do
        // not fit cannot pass for a changed one.
        return {};
    }
    QString dictionary = object.captured(3);
    // A box [0 0 595 842] becomes [1 0 595 842]. The page must hold its own /MediaBox starting
    // with 0, or its dictionary is repeated as it was.
    dictionary.replace(QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[\s*0)")),
                       QStringLiteral("/MediaBox [1"));
    QByteArray changed = bytes;
    // The length before the object is appended is the object's offset in the file, which its
    // cross-reference entry needs.
    const qsizetype at = changed.size();
    changed +=
        (object.captured(1) + ' ' + object.captured(2) + " obj\n" + dictionary + "\nendobj\n")
            .toLatin1();
    const qsizetype xref = changed.size();
    // One subsection with one entry, for the object written again under its old number. An entry
    // is 20 bytes: for an offset of 5000 and generation 0 it reads "0000005000 00000 n" and the
    // two line-end bytes. /Prev leads to the table before, where all other objects are found;
    // /Size stays, since no number is new.
    changed += "xref\n" + object.captured(1).toLatin1() + " 1\n" +
               QByteArray::number(at).rightJustified(10, '0') + ' ' +
               object.captured(2).toLatin1().rightJustified(5, '0') + " n\r\ntrailer\n<< /Size " +
               last.captured(1).toLatin1() + " /Root " + last.captured(2).toLatin1() + " /Prev " +
               previous.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xref) +
               "\n%%EOF\n";
    return changed;
}

// A revision appended by hand to bytes that adds validation data, as a
// validator's tool writes one: the authority's certificate in the
// catalogue's /DSS, and extra (a catalogue entry's text) beside it.
QByteArray withValidationData(const QByteArray& bytes, const QByteArray& certificate,
                              const QString& extra = {}) {
    // The catalogue must stand on one line, as [^\n]* crosses none. Group 3 stops before the
    // closing >>, so that entries can be added to it before it is closed again.
    static const QRegularExpression catalogue(
        QStringLiteral(R"((\d+) (\d+) obj\n(<< [^\n]*/Type /Catalog[^\n]*)>>\nendobj)"));
    static const QRegularExpression trailer(
        QStringLiteral(R"(trailer\n<< /Size (\d+) /Root (\d+ \d+ R))"));
    static const QRegularExpression startxref(QStringLiteral(R"(startxref\n(\d+))"));
    const QString text = QString::fromLatin1(bytes);
    const QRegularExpressionMatch root = lastMatch(catalogue, text);
    const QRegularExpressionMatch last = lastMatch(trailer, text);
    const QRegularExpressionMatch previous = lastMatch(startxref, text);
    if (!root.hasMatch() || !last.hasMatch() || !previous.hasMatch()) {
        return {};
    }
    // /Size is one more than the highest object number, so it is itself the first free one: with
    // /Size 40 the certificate becomes object 40 and the new trailer says 41.
    const QByteArray stream = last.captured(1).toLatin1();
    QByteArray changed = bytes;
    const qsizetype rootAt = changed.size();
    // The catalogue keeps its number and its old entries; with extra empty, /DSS is the sole
    // difference from the one before.
    changed += (root.captured(1) + ' ' + root.captured(2) + " obj\n" + root.captured(3) + extra +
                " /DSS << /Certs [" + stream + " 0 R] >> >>\nendobj\n")
                   .toLatin1();
    const qsizetype streamAt = changed.size();
    // /Length counts the certificate's bytes alone, not the line end before endstream. The
    // certificate is appended as bytes, outside the text conversion used for the catalogue.
    changed += stream + " 0 obj\n<< /Length " + QByteArray::number(certificate.size()) +
               " >>\nstream\n" + certificate + "\nendstream\nendobj\n";
    const qsizetype xref = changed.size();
    // Two subsections of one entry each, since the catalogue's number and the new stream's need
    // not follow one another. The stream is a new object, hence generation 0.
    changed += "xref\n" + root.captured(1).toLatin1() + " 1\n" +
               QByteArray::number(rootAt).rightJustified(10, '0') + ' ' +
               root.captured(2).toLatin1().rightJustified(5, '0') + " n\r\n" + stream + " 1\n" +
               QByteArray::number(streamAt).rightJustified(10, '0') +
               " 00000 n\r\ntrailer\n<< /Size " + QByteArray::number(stream.toInt() + 1) +
               " /Root " + last.captured(2).toLatin1() + " /Prev " +
               previous.captured(1).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xref) +
               "\n%%EOF\n";
    return changed;
}

}  // namespace

// The cases share one token with four signers and one configuration folder, both costly to set
// apart; each case writes its PDF files to a temporary folder of its own.
class PadesTest : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    // Held by pointer so that it is made in initTestCase, after the environment is set. Declared
    // after config_, it is destroyed before that folder is removed.
    std::unique_ptr<TestToken> token_;

  private slots:
    void initTestCase() {
        // Set before the token is made and the module added, so that what looks up the
        // configuration folder from here on finds the temporary one, not the user's.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        token_ = std::make_unique<TestToken>();
        token_->addSigner(QString::fromUtf8(kMaria));
        token_->addSigner(QString::fromUtf8(kRui), QStringLiteral("rsa:3072"));
        token_->addSigner(QString::fromUtf8(kEva), QStringLiteral("ec:nistp256"));
        token_->addSigner(QString::fromUtf8(kLuis), QStringLiteral("ec:nistp384"));
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
    }
    // No signature another case recorded (SignedFiles.h).
    void init() { forgetRecordedSignatures(); }

    // A PDF/A-1b book signed three times, each signature an update appended
    // to the file before it: each file still PDF/A-1b, read by qpdf without
    // a warning, every signature valid for pdfsig, for OpenSSL and for the
    // program; each signature grows the file by less than 20 KB.
    void aPdfABookSignedThreeTimesStaysPdfA() {
        QTemporaryDir folder;
        // The book is files[0] and each round signs files.last(), so the second signature goes
        // over the first's output and the third over the second's.
        QStringList files{pdfABook(folder.path())};
        const QStringList signers{kMaria, kEva, kRui};
        for (qsizetype k = 0; k < signers.size(); ++k) {
            const QString output = folder.filePath(QStringLiteral("assinado%1.pdf").arg(k + 1));
            sign(signers[k], files.last(), output);
            const QByteArray before = readAll(files.last());
            const QByteArray after = readAll(output);
            // Earlier signatures cover bytes of the file before, so a writer that moved or rewrote
            // any of them would break those signatures.
            QVERIFY(after.startsWith(before));
            QVERIFY2(after.size() - before.size() < 20 * 1024,
                     qPrintable(QString::number(after.size() - before.size())));
            files << output;
            const Ran checked = runTool(QStringLiteral("qpdf"), {"--check", output});
            QVERIFY2(checked.code == 0, qPrintable(checked.output));
            // All signatures so far are asked for again, not just the new one: in the last round,
            // k is 2 and three verdicts must be valid.
            QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()),
                     QStringList(k + 1, QStringLiteral("valid trusted")));
            const QStringList faults = independentFaults(output, token_->authority(), "sha256");
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            const QList<SignatureReport> reports = signing::checkSignatures(output);
            QCOMPARE(reports.size(), k + 1);
            // Reports come in the order of signing. That the earlier ones still hold shows that a
            // signature appended later is not taken for a change to the document.
            for (qsizetype r = 0; r < reports.size(); ++r) {
                QVERIFY(reports[r].holds());
                QCOMPARE(reports[r].signer, signers[r]);
            }
        }
        // Run once, over the unsigned book and the three signed files together.
        const QStringList faults = printing::test::preflightFaults(files);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // RSA and EC keys of each size sign with the digest their strength asks.
    void eachKeySignsWithItsDigest_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("digest");
        // The name looked for in the signature's ASN.1 dump. For RSA it does not tell the digest,
        // which independentFaults is given apart; for EC the name carries it.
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
        // value(0) gives an empty signature if the file has none, so a failed signing shows as a
        // failed check and not as an index out of range.
        const QString dump = asn1(folder.path(), signaturesIn(readAll(output)).value(0).cms);
        QVERIFY2(dump.contains(QLatin1Char(':') + algorithm), qPrintable(dump));
        const SignatureReport report = signing::checkSignatures(output).value(0);
        QVERIFY(report.holds());
        QCOMPARE(report.format, SignatureReport::Format::PadesBB);
        // A baseline B-B signature carries no time stamp; one that did would be of a higher level.
        QVERIFY(!report.timeStampedAt.isValid());
    }

    // Files as other programs write them: with object streams and a
    // cross-reference stream, linearized, signed before by pdfsig. Each
    // takes the signature as an update of its own, every signature valid.
    void filesOfOtherWritersAreSigned_data() {
        QTest::addColumn<QStringList>("qpdf");  // how qpdf rewrites the book first
        QTest::addColumn<bool>("signedBefore");
        QTest::newRow("object streams") << QStringList{"--object-streams=generate"} << false;
        QTest::newRow("linearized") << QStringList{"--linearize"} << false;
        QTest::newRow("signed by pdfsig") << QStringList{} << true;
    }
    void filesOfOtherWritersAreSigned() {
        QFETCH(QStringList, qpdf);
        QFETCH(bool, signedBefore);
        QTemporaryDir folder;
        QString input = pdfABook(folder.path());
        if (!qpdf.isEmpty()) {
            const QString rewritten = folder.filePath(QStringLiteral("reescrito.pdf"));
            // The rewriting comes before any signature, because qpdf lays the file out anew and
            // would move bytes already signed.
            QCOMPARE(runTool(QStringLiteral("qpdf"), qpdf + QStringList{input, rewritten}).code, 0);
            input = rewritten;
        }
        if (signedBefore) {
            QString nickname;
            {
                // The block ends the session before pdfsig is started on the same token; only the
                // nickname is needed afterwards.
                TokenSession session;
                nickname = certificateOf(session, QString::fromUtf8(kRui)).nickname;
            }
            const QString byPdfsig = folder.filePath(QStringLiteral("pdfsig.pdf"));
            runTool(QStringLiteral("pdfsig"),
                    {"-nssdir", token_->toolDatabase(), "-nss-pwd",
                     QString::fromLatin1(TestToken::kPin), "-add-signature", "-nick", nickname,
                     input, byPdfsig});
            input = byPdfsig;
        }
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        sign(QString::fromUtf8(kEva), input, output);
        QVERIFY(readAll(output).startsWith(readAll(input)));
        const Ran checked = runTool(QStringLiteral("qpdf"), {"--check", output});
        QVERIFY2(checked.code == 0, qPrintable(checked.output));
        // pdfsig's signature and the program's, or the program's alone. This count is also what
        // shows that pdfsig did sign, as its exit code is not read.
        const int count = signedBefore ? 2 : 1;
        QCOMPARE(pdfsigVerdicts(output, token_->databaseFolder()),
                 QStringList(count, QStringLiteral("valid trusted")));
        const QList<SignatureReport> reports = signing::checkSignatures(output);
        QCOMPARE(reports.size(), count);
        for (const SignatureReport& report : reports) {
            QVERIFY(report.holds());
        }
        // The last report is the program's own signature; the format of pdfsig's is the matter of
        // aPkcs7SignatureIsToldApart.
        QCOMPARE(reports.last().format, SignatureReport::Format::PadesBB);
        if (!signedBefore) {
            const QStringList faults = independentFaults(output, token_->authority(), "sha256");
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        }
    }

    // A revision that adds validation data alone (a /DSS) changes nothing
    // the signatures cover; one that changes the catalogue besides does.
    void validationDataAddedAfterIsNoChange() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString first = folder.filePath(QStringLiteral("um.pdf"));
        const QString second = folder.filePath(QStringLiteral("dois.pdf"));
        sign(QString::fromUtf8(kMaria), book, first);
        sign(QString::fromUtf8(kEva), first, second);
        QFile authority(token_->authority());
        QVERIFY(authority.open(QIODevice::ReadOnly));
        const QByteArray certificate = authority.readAll();
        const QByteArray bytes = readAll(second);
        // Both rounds add the /DSS; the second also puts /Lang in the catalogue, so the two
        // results differ by that entry alone.
        for (const bool alsoChanged : {false, true}) {
            const QByteArray added = withValidationData(
                bytes, certificate, alsoChanged ? QStringLiteral("/Lang (en) ") : QString());
            QVERIFY(added.startsWith(bytes) && added.size() > bytes.size());
            const QString path = folder.filePath(QStringLiteral("dss%1.pdf").arg(alsoChanged));
            QVERIFY(writeAll(path, added));
            QCOMPARE(runTool(QStringLiteral("qpdf"), {"--check", path}).code, 0);
            const QList<SignatureReport> reports = signing::checkSignatures(path);
            QCOMPARE(reports.size(), 2);
            for (const SignatureReport& report : reports) {
                // The bytes are intact in both rounds, since the revision lies after what either
                // signature covers. Only changedAfter tells the rounds apart, and for both
                // signatures alike.
                QCOMPARE(report.bytes, SignatureReport::Bytes::Intact);
                QCOMPARE(report.changedAfter, alsoChanged);
            }
        }
    }

    // A signature of the PDF standard's PKCS#7 (as pdfsig writes one) is
    // told from PAdES.
    void aPkcs7SignatureIsToldApart() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString output = folder.filePath(QStringLiteral("pdfsig.pdf"));
        QString nickname;
        {
            TokenSession session;
            nickname = certificateOf(session, QString::fromUtf8(kMaria)).nickname;
        }
        runTool(QStringLiteral("pdfsig"), {"-nssdir", token_->toolDatabase(), "-nss-pwd",
                                           QString::fromLatin1(TestToken::kPin), "-add-signature",
                                           "-nick", nickname, book, output});
        QCOMPARE(signaturesIn(readAll(output)).value(0).subFilter,
                 QStringLiteral("adbe.pkcs7.detached"));
        const SignatureReport report = signing::checkSignatures(output).value(0);
        // Format and validity are told separately: a signature that is not PAdES still has its
        // bytes verified.
        QCOMPARE(report.bytes, SignatureReport::Bytes::Intact);
        QCOMPARE(report.format, SignatureReport::Format::Pkcs7);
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
        // The title must stand uncompressed in the file to be found; indexOf gives -1 when it does
        // not.
        const qsizetype title = altered.indexOf("Livro de Atas");
        QVERIFY(title > 0);
        // One letter for another keeps the length, so offsets and byte ranges still fit and only
        // the digest differs.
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
        // No faults are expected here: the signed range was not touched, so a check of the bytes
        // alone cannot see the new revision.
        const QStringList faults = independentFaults(changedPath, token_->authority(), "sha256");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QList<SignatureReport> reports = signing::checkSignatures(changedPath);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].bytes, SignatureReport::Bytes::Intact);
        QVERIFY(reports[0].changedAfter);
        // holds() asks for more than intact bytes: a change made after the signature is enough to
        // make it false.
        QVERIFY(!reports[0].holds());
        // The same file without the revision is not reported as changed, so the flag above comes
        // from the page written again.
        QVERIFY(!signing::checkSignatures(signedBook).value(0).changedAfter);
    }
};

QTEST_MAIN(PadesTest)
#include "PadesTest.moc"
