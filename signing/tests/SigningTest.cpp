/*
 * Signs small generated PDFs with certificates of a test token and checks the results from two
 * sides: the bytes on disk and the verdicts of both the program and the external pdfsig. The token
 * and a temporary settings folder are set up once and shared by the cases, while the desk's record
 * of signatures is cleared before each one. The first cases drive a TokenSession directly. Later
 * ones drive the windows, queueing answers in a ModalDriver before the click that opens the
 * dialogs. Documents live in a temporary folder made by the case, so no case sees another's files.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <poppler-annotation.h>
#include <poppler-qt6.h>

#include "frame/tests/support/ModalDriver.h"
#include "printing/PrinterException.h"
#include "settings/SigningModules.h"
#include "signing/AssinarWnd.h"
#include "signing/AssinaturasWnd.h"
#include "signing/SignatureCheck.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"
#include "signing/TokenSession.h"
#include "signing/tests/support/SignedFiles.h"
#include "signing/tests/support/TestToken.h"

using frame::test::ModalDriver;
using signing::SignatureReport;
using signing::SigningCertificate;
using signing::TokenSession;
using signing::test::TestToken;

namespace {

// The holders the token is filled with. The last gets a certificate but no private key, so it is
// listed like the others yet refused when asked to sign.
constexpr char kMaria[] = "Maria Teste Silva";
constexpr char kRui[] = "Rui Teste Costa";
constexpr char kSemChave[] = "Ana Sem Chave";

// A file that cannot be opened reads as empty, with no failure told. Every byte string starts with
// an empty one, so a startsWith check means something only when the prefix is known to have
// content.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed check here records the failure but returns only from
// this helper, so the calling case runs on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A term of one page, as the program writes one.
QString termPdf(const QString& folder, const QString& name = QStringLiteral("Termo.pdf")) {
    const QString path = QDir(folder).filePath(name);
    QPdfWriter writer(path);
    writer.setTitle(QStringLiteral("Termo de Encerramento"));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Times New Roman"), 12));
    // The position is in the writer's own device units, which are much finer than points.
    painter.drawText(QPointF(400, 800), QStringLiteral("TERMO DE ENCERRAMENTO"));
    // Ending the painting completes the PDF, so the path returned names a finished file that can
    // be read and signed.
    painter.end();
    return path;
}

// Gives the first certificate whose holder matches exactly. A holder not found ends the whole run,
// because no case can go on without its signer; that is also why nothing is returned after the
// loop.
SigningCertificate certificateOf(const TokenSession& session, const QString& holder) {
    for (const SigningCertificate& certificate : session.certificates()) {
        if (certificate.holder == holder) {
            return certificate;
        }
    }
    // Modules that failed to load and the number of certificates listed tell a token that was not
    // reached from a holder that is merely absent.
    qFatal("no certificate of %s (failed: %s; %d listed)", qPrintable(holder),
           qPrintable(session.failedModules().join(",")), int(session.certificates().size()));
}

// Signs as the holder named and checks that the session emptied the PIN buffer it was handed. A
// refusal leaves as an exception, before that check is reached.
void sign(TokenSession& session, const QString& holder, const QString& input, const QString& output,
          const char* pin = TestToken::kPin) {
    // A copy of its own, since the session clears the buffer and the constant must serve again for
    // the next signature.
    QByteArray typed(pin);
    session.sign(certificateOf(session, holder), typed, input, output);
    QVERIFY(typed.isEmpty());
}

// What pdfsig, with the program's certificate database, says of each
// signature: "valid" or "invalid", and "trusted" when its certificate is.
QStringList pdfsigVerdicts(const QString& path, const QString& database) {
    // Reads pdfsig's plain output line by line. A signature with a valid line followed by a
    // trusted certificate line gives "valid trusted"; one whose bytes were changed gives
    // "invalid". The list follows the order in which pdfsig prints the signatures.
    QProcess process;
    process.start(QStringLiteral("pdfsig"),
                  {QStringLiteral("-nssdir"), QStringLiteral("sql:") + database, path});
    // The outcome of the wait is not looked at: if pdfsig is not installed or prints nothing, the
    // list comes back empty and differs from the non-empty lists the callers expect.
    process.waitForFinished(60000);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QStringList verdicts;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("Signature Validation:"))) {
            verdicts << (line.contains(QLatin1String("Signature is Valid"))
                             ? QStringLiteral("valid")
                             : QStringLiteral("invalid"));
        }
        // The certificate line belongs to the signature line printed before it, so it is added to
        // the last verdict. This counts on that order, as last() needs a list that is not empty.
        if (line.contains(QLatin1String("Certificate Validation:")) &&
            line.contains(QLatin1String("Certificate is Trusted"))) {
            verdicts.last() += QStringLiteral(" trusted");
        }
    }
    return verdicts;
}

// Turns a refusal into its text. An empty result means that nothing was thrown, so a caller
// looking for a message fails then too. Exceptions not derived from std::exception pass through.
QString failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

// QtTest runs initTestCase once, then init before each case and before each row of a case with
// data. The settings folder is declared before the token, so it is destroyed after it.
class SigningTest : public QObject {
    Q_OBJECT
    QTemporaryDir config_;
    // Made in initTestCase rather than with the object, so that the settings folder is already in
    // force when the token is created.
    std::unique_ptr<TestToken> token_;

  private slots:
    void initTestCase() {
        // Must come first: the module added below is stored in the settings, and these have to be
        // the temporary ones, not those of the user running the tests.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        token_ = std::make_unique<TestToken>();
        token_->addSigner(QString::fromUtf8(kMaria));
        token_->addSigner(QString::fromUtf8(kRui));
        token_->addCertificateWithoutKey(QString::fromUtf8(kSemChave));
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
    }
    // Each case with no signature recorded: what one signs is recorded on
    // the desk, and files of the same bytes signed by another case (the
    // same term, signed within the same second) would be told as missing
    // its signatures.
    void init() { signing::test::forgetRecordedSignatures(); }

    // The certificate without a key is expected in the list as well: listing does not depend on
    // being able to sign.
    void listsTheTokensCertificatesByHolderAndIssuer() {
        TokenSession session;
        QStringList holders;
        for (const SigningCertificate& certificate : session.certificates()) {
            holders << certificate.holder;
            QCOMPARE(certificate.issuer, QStringLiteral("Ortavel Teste CA"));
            QCOMPARE(certificate.token, token_->label());
            QVERIFY(certificate.qualified);
        }
        // Sorted because the case does not fix the order in which the session lists them; "Ana"
        // then comes before "Maria" and "Rui".
        holders.sort();
        QCOMPARE(holders, QStringList({kSemChave, kMaria, kRui}));
    }

    // Two signers in turn: each signature a revision of its own, every
    // earlier one still valid, for pdfsig and for the program alike; the
    // files signed are left as they were.
    void signersInTurnKeepEveryEarlierSignatureValid() {
        QTemporaryDir folder;
        const QString term = termPdf(folder.path());
        const QByteArray original = readAll(term);
        const QString first = folder.filePath(QStringLiteral("Termo - assinado.pdf"));
        const QString second = folder.filePath(QStringLiteral("Termo - assinado (2).pdf"));
        {
            // One session serves both signers, and the second signs the output of the first, so
            // the files form a chain: term, first, second.
            TokenSession session;
            sign(session, QString::fromUtf8(kMaria), term, first);
            sign(session, QString::fromUtf8(kRui), first, second);
        }
        QCOMPARE(readAll(term), original);
        const QByteArray once = readAll(first);
        QVERIFY(once.startsWith(original));  // appended: an incremental update
        QVERIFY(readAll(second).startsWith(once));
        // The database is the token's own, which is where pdfsig finds what it needs to call the
        // certificates trusted.
        QCOMPARE(pdfsigVerdicts(first, token_->databaseFolder()), QStringList({"valid trusted"}));
        QCOMPARE(pdfsigVerdicts(second, token_->databaseFolder()),
                 QStringList({"valid trusted", "valid trusted"}));
        // The reports are expected in the order of signing, Maria's before Rui's.
        const QList<SignatureReport> reports = signing::checkSignatures(second);
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].signer, QString::fromUtf8(kMaria));
        QCOMPARE(reports[1].signer, QString::fromUtf8(kRui));
        for (const SignatureReport& report : reports) {
            QVERIFY(report.holds());
            // Ten minutes either way allow for a slow run while still catching a time that is
            // missing or read in the wrong time zone.
            QVERIFY(qAbs(report.signedAt.secsTo(QDateTime::currentDateTime())) < 600);
        }
        // The term signed from, unsigned still: both signatures recorded from
        // it are missing there.
        const QList<SignatureReport> unsignedTerm = signing::checkSignatures(term);
        // Rui signed the first output, not the term itself, yet his signature is expected here
        // too: the record has to follow the chain from the term through the first file to the
        // second.
        QCOMPARE(unsignedTerm.size(), 2);
        for (const SignatureReport& report : unsignedTerm) {
            QCOMPARE(report.bytes, SignatureReport::Bytes::Missing);
        }
        QCOMPARE(unsignedTerm[0].signer, QString::fromUtf8(kMaria));
        QCOMPARE(unsignedTerm[1].signer, QString::fromUtf8(kRui));
    }

    // One byte of the signed range changed: invalid for both; a revision
    // that is not a signature, added after: the signature says so.
    void changesAfterSigningAreFound() {
        QTemporaryDir folder;
        const QString term = termPdf(folder.path());
        const QString signedTerm = folder.filePath(QStringLiteral("assinado.pdf"));
        {
            TokenSession session;
            sign(session, QString::fromUtf8(kMaria), term, signedTerm);
        }
        QByteArray bytes = readAll(signedTerm);
        // The page a point wider: still a sound PDF, no longer the one signed.
        const qsizetype box = bytes.indexOf("/MediaBox");
        // The character just before the closing bracket, that is, the last digit of the box's last
        // number. In a box ending in "842]" the 2 becomes a 3.
        const qsizetype digit = bytes.indexOf(']', box) - 1;
        // A 9 is left out because adding one would give a colon instead of a digit. Replacing one
        // digit by another keeps the file's length, so every offset in it still holds and only the
        // signed content differs. A search that finds no box gives -1 and fails here.
        QVERIFY(box > 0 && bytes[digit] >= '0' && bytes[digit] < '9');
        bytes[digit] = char(bytes[digit] + 1);
        const QString altered = folder.filePath(QStringLiteral("alterado.pdf"));
        writeAll(altered, bytes);
        QCOMPARE(pdfsigVerdicts(altered, token_->databaseFolder()), QStringList({"invalid"}));
        // With value(0) an empty list gives a default report to compare, where indexing it would
        // be out of range.
        QCOMPARE(signing::checkSignatures(altered).value(0).bytes, SignatureReport::Bytes::Altered);

        // A note added by a viewer and saved as a new revision.
        const QString annotated = folder.filePath(QStringLiteral("anotado.pdf"));
        {
            std::unique_ptr<Poppler::Document> document = Poppler::Document::load(signedTerm);
            std::unique_ptr<Poppler::Page> page = document->page(0);
            Poppler::TextAnnotation note(Poppler::TextAnnotation::Linked);
            // The rectangle is given in fractions of the page, not in points: a twentieth of its
            // width and height, a tenth in from the edges.
            note.setBoundary(QRectF(0.1, 0.1, 0.05, 0.05));
            note.setContents(QStringLiteral("alterado"));
            page->addAnnotation(&note);
            std::unique_ptr<Poppler::PDFConverter> converter = document->pdfConverter();
            converter->setOutputFileName(annotated);
            // Without this option the converter would save the document as it was loaded, and the
            // note would be lost.
            converter->setPDFOptions(Poppler::PDFConverter::WithChanges);
            QVERIFY(converter->convert());
        }
        // Shows that the note was appended: had the file been rewritten, the signature would be
        // broken and the case would test something else.
        QVERIFY(readAll(annotated).startsWith(readAll(signedTerm)));
        const QList<SignatureReport> reports = signing::checkSignatures(annotated);
        QCOMPARE(reports.size(), 1);
        // The bytes the signature covers are untouched, so it is intact, but a later revision
        // exists. That alone must be enough for holds() to be false.
        QCOMPARE(reports[0].bytes, SignatureReport::Bytes::Intact);
        QVERIFY(reports[0].changedAfter);
        QVERIFY(!reports[0].holds());
        // The counterpart: the file as signed reports no later change, so the flag above comes
        // from the note and not from the signing itself.
        QVERIFY(!signing::checkSignatures(signedTerm).value(0).changedAfter);
    }

    // Each refusal is told, and nothing is written.
    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("input");  // a file name in the folder, made by the row
        QTest::addColumn<QByteArray>("pin");
        QTest::addColumn<QString>("message");
        // Keeps what comes before the first placeholder of a message, as the rest is filled in at
        // run time: "abc %1 def" gives "abc ". A text with no placeholder is kept whole.
        const auto message = [](const char* m) { return QString::fromUtf8(m).section('%', 0, 0); };
        QTest::newRow("PIN errado") << kMaria << "Termo.pdf" << QByteArray("9999")
                                    << QStringLiteral("O PIN não está correto.");
        QTest::newRow("sem chave") << kSemChave << "Termo.pdf" << QByteArray(TestToken::kPin)
                                   << message(signing::texts::kNoKey);
        QTest::newRow("não é PDF") << kMaria << "nota.pdf" << QByteArray(TestToken::kPin)
                                   << QStringLiteral("não é um documento PDF");
        // Only the file's name is looked for, so this row fixes which file the refusal speaks of
        // and not its wording.
        QTest::newRow("cifrado") << kMaria << "cifrado.pdf" << QByteArray(TestToken::kPin)
                                 << QStringLiteral("cifrado.pdf");
        QTest::newRow("o próprio ficheiro") << kMaria << "Termo.pdf" << QByteArray(TestToken::kPin)
                                            << message(signing::texts::kSameFile);
    }
    void refusalsWriteNothing() {
        QFETCH(QString, holder);
        QFETCH(QString, input);
        QFETCH(QByteArray, pin);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString term = termPdf(folder.path());
        writeAll(folder.filePath(QStringLiteral("nota.pdf")), "Ata de 3 de março\n");
        // Makes an encrypted copy of the term. The arguments after --encrypt are the user
        // password, the owner password and the key length in bits.
        signing::test::run(QStringLiteral("qpdf"),
                           {"--encrypt", "leitor", "dono", "256", "--", term,
                            folder.filePath(QStringLiteral("cifrado.pdf"))});
        // Taken once all the inputs exist, hidden files included, so that a temporary file left
        // behind by a refused signature would show as a difference.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        // The row's name decides the output here: only that row signs the term onto itself.
        // Renaming it in the data without changing this line would send it to a new file and lose
        // the case.
        const QString output =
            QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("o próprio ficheiro")
                ? term
                : folder.filePath(QStringLiteral("assinado.pdf"));
        // Needed beside the listing: in the row that signs onto the input, an overwritten term
        // would leave the same file names.
        const QByteArray termBytes = readAll(term);
        TokenSession session;
        const QString told = failureOf([&] {
            // The PIN is copied because the session takes a buffer it may clear. The session
            // itself is made outside, so the same one can be used again after the refusal.
            QByteArray typed = pin;
            session.sign(certificateOf(session, holder), typed, folder.filePath(input), output);
        });
        QVERIFY2(told.contains(message), qPrintable(told));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), before);
        QCOMPARE(readAll(term), termBytes);
        // The wrong PIN was tried once only: the right one still enters.
        sign(session, QString::fromUtf8(kMaria), term,
             folder.filePath(QStringLiteral("depois.pdf")));
    }

    void verificationRefusesWhatIsNoPdf() {
        QTemporaryDir folder;
        writeAll(folder.filePath(QStringLiteral("nota.pdf")), "Ata\n");
        // A file that is no PDF has to raise an error: an empty list of reports would read as a
        // document without signatures.
        const QString told =
            failureOf([&] { signing::checkSignatures(folder.filePath("nota.pdf")); });
        QVERIFY2(told.contains(QStringLiteral("não é um documento PDF")), qPrintable(told));
    }

    // The window: the holder chosen, the PIN typed in a masked dialog, the
    // signed file proposed beside the document, then offered to the next
    // signer; the verification window lists what the file holds.
    void signingWindowSignsInTurnAndTheCheckWindowShowsIt() {
        QTemporaryDir folder;
        const QString term = termPdf(folder.path(), QStringLiteral("Termo de Encerramento.pdf"));
        signing::TAssinarWnd window(term);
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeCertificados"));
        // The window is never shown here, so this also fixes that the certificates are listed as
        // it is constructed.
        QVERIFY(tree->topLevelItemCount() >= 3);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == QString::fromUtf8(kMaria)) {
                tree->setCurrentItem(tree->topLevelItem(i));
            }
        }
        // Answers are queued in the order the dialogs come, the PIN and then the message box. They
        // must be ready before the click, since a modal dialog can keep the test from going on
        // until it is closed.
        ModalDriver driver;
        // Starts as Normal, so the comparison with Password further down also fails if the handler
        // never reached the field. A check that fails inside the handler leaves only the handler.
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        driver.expect([&](QWidget* modal) {
            auto* pin = modal->findChild<QLineEdit*>(QStringLiteral("EditPin"));
            QVERIFY(pin != nullptr);
            echo = pin->echoMode();
            QTest::keyClicks(pin, QString::fromLatin1(TestToken::kPin));
            QTest::keyClick(pin, Qt::Key_Return);
        });
        driver.expectBox();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("ButtonAssinar")),
                          Qt::LeftButton);
        QTRY_COMPARE(driver.pending(), 0);
        QCOMPARE(echo, QLineEdit::Password);
        const QString signedTerm =
            folder.filePath(QStringLiteral("Termo de Encerramento - assinado.pdf"));
        QVERIFY2(driver.texts().value(0).contains(
                     QStringLiteral("Termo de Encerramento - assinado.pdf")),
                 qPrintable(driver.texts().join('|')));
        // The window has moved on to the signed file. The next name proposed counts up to "(2)"
        // instead of adding " - assinado" a second time.
        QCOMPARE(window.document(), signedTerm);
        QCOMPARE(QDir::fromNativeSeparators(
                     window.findChild<QLineEdit*>(QStringLiteral("EditAssinado"))->text()),
                 folder.filePath(QStringLiteral("Termo de Encerramento - assinado (2).pdf")));

        // A file typed over is replaced only when the user says so.
        const QByteArray termBytes = readAll(term);
        // The output now names the original term, while the document to sign is the file signed
        // before.
        window.findChild<QLineEdit*>(QStringLiteral("EditAssinado"))->setText(term);
        // Only the question is awaited and no PIN: answering No has to end the attempt there.
        driver.expect([](QWidget* modal) {
            auto* question = qobject_cast<QMessageBox*>(modal);
            QVERIFY(question != nullptr);
            question->button(QMessageBox::No)->click();
        });
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("ButtonAssinar")),
                          Qt::LeftButton);
        QTRY_COMPARE(driver.pending(), 0);
        QCOMPARE(readAll(term), termBytes);
        QCOMPARE(window.document(), signedTerm);

        signing::TAssinaturasWnd check(signedTerm);
        auto* signatures = check.findChild<QTreeWidget*>(QStringLiteral("TreeAssinaturas"));
        QCOMPARE(signatures->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = signatures->topLevelItem(0);
        // Column 1 is left out of the comparison.
        QCOMPARE(QStringList({row->text(0), row->text(2), row->text(3), row->text(4)}),
                 QStringList({kMaria, "Íntegro", "Não", "Confiável"}));
        QCOMPARE(check.findChild<QLabel*>(QStringLiteral("LabelResumo"))->text(),
                 QStringLiteral("A assinatura é válida."));

        // The term signed from: the signature the window recorded is missing
        // there.
        signing::TAssinaturasWnd before(term);
        auto* missing = before.findChild<QTreeWidget*>(QStringLiteral("TreeAssinaturas"));
        // The term holds no signature itself, so the row comes from the record. There is exactly
        // one because init cleared the record and the second attempt was refused.
        QCOMPARE(missing->topLevelItemCount(), 1);
        QCOMPARE(missing->topLevelItem(0)->text(0), QString::fromUtf8(kMaria));
        QCOMPARE(missing->topLevelItem(0)->text(2), QStringLiteral("Em falta (registada)"));
    }

    // Several documents chosen with "Documentos...": the PIN asked once,
    // each signed into a new file beside its original (the originals as
    // they were), what became of each told, one that is no PDF among them;
    // the signed files are then offered to the next signer.
    void severalDocumentsAreSignedWithOnePin() {
        QTemporaryDir folder;
        const QStringList names{"Termo de Abertura.pdf", "Livro.pdf", "Termo de Encerramento.pdf"};
        // Kept in the order of the names, so that one index pairs each name with its original
        // bytes in the checks below.
        QList<QByteArray> originals;
        for (const QString& name : names) {
            originals << readAll(termPdf(folder.path(), name));
        }
        writeAll(folder.filePath(QStringLiteral("nota.pdf")), "Ata de 3 de março\n");
        signing::TAssinarWnd window(folder.filePath(names[0]));
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeCertificados"));
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == QString::fromUtf8(kMaria)) {
                tree->setCurrentItem(tree->topLevelItem(i));
            }
        }
        ModalDriver driver;
        driver.expect([&](QWidget* modal) {
            // The field looked up below, fileNameEdit, belongs to Qt's own file dialog; a native
            // one has no such child, and the handler would stop at the check.
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            dialog->setDirectory(folder.path());
            QStringList quoted;
            for (const QString& name : names + QStringList{"nota.pdf"}) {
                quoted << '"' + name + '"';
            }
            // Several names typed, each in quotes, as a user types them.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setText(quoted.join(' '));
            // Queued, so that the dialog is accepted from the event loop once this handler has
            // returned, and not while it is still running.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            // Never left open, whatever it made of them.
            QTimer::singleShot(5000, dialog, &QDialog::reject);
        });
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("ButtonDocumentos")),
                          Qt::LeftButton);
        QTRY_COMPARE(driver.pending(), 0);
        // The three terms and the note: a file that is no PDF is taken at this point and refused
        // only when signing.
        QCOMPARE(window.documents().size(), 4);
        // One output name cannot serve several documents, so the field is off and each output is
        // named after its own document.
        QVERIFY(!window.findChild<QLineEdit*>(QStringLiteral("EditAssinado"))->isEnabled());

        int pinsAsked = 0;
        // A single handler for the PIN and a single box for the outcome: four documents must not
        // lead to four dialogs.
        driver.expect([&](QWidget* modal) {
            auto* pin = modal->findChild<QLineEdit*>(QStringLiteral("EditPin"));
            QVERIFY(pin != nullptr);
            ++pinsAsked;
            QTest::keyClicks(pin, QString::fromLatin1(TestToken::kPin));
            QTest::keyClick(pin, Qt::Key_Return);
        });
        driver.expectBox();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("ButtonAssinar")),
                          Qt::LeftButton);
        QTRY_COMPARE(driver.pending(), 0);
        QCOMPARE(pinsAsked, 1);
        QCOMPARE(driver.texts().size(), 1);
        const QString told = driver.texts()[0];
        QStringList signedFiles;
        for (qsizetype k = 0; k < names.size(); ++k) {
            // "Livro.pdf" gives "Livro - assinado.pdf" in the same folder.
            const QString output = folder.filePath(QFileInfo(names[k]).completeBaseName() +
                                                   QStringLiteral(" - assinado.pdf"));
            QVERIFY2(told.contains(QDir::toNativeSeparators(output)), qPrintable(told));
            QCOMPARE(readAll(folder.filePath(names[k])), originals[k]);
            QVERIFY(readAll(output).startsWith(originals[k]));
            const QList<SignatureReport> reports = signing::checkSignatures(output);
            QCOMPARE(reports.size(), 1);
            QVERIFY(reports[0].holds());
            signedFiles << output;
        }
        QVERIFY2(told.contains(QStringLiteral("nota.pdf»: não foi assinado")), qPrintable(told));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("nota - assinado.pdf"))));
        // In the order the dialog gave them.
        QStringList offered = window.documents();
        // Both lists are sorted so that only their content counts. The note must be absent from
        // what is offered next, as it was not signed.
        offered.sort();
        signedFiles.sort();
        QCOMPARE(offered, signedFiles);
    }

    // No token reached: the window says so as it opens, with what to check,
    // and asks for no PIN; "Adicionar módulo..." is the way on, and the
    // certificates of the module added are listed at once.
    void noCertificateIsToldAtOnce() {
        // A desk where no module reaches the token.
        QTemporaryDir otherDesk;
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(otherDesk.path()));
        // A failed check returns from the case at once, so the setting is put back by a guard;
        // otherwise the cases after it would run without the token's module. Being declared before
        // the window, it acts only after the window is gone.
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
        QTemporaryDir folder;
        const QString term = termPdf(folder.path());
        signing::TAssinarWnd window(term);
        window.show();
        // Widgets inside a window that is not shown do not count as visible, so the checks on
        // visibility below need it on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeCertificados"));
        auto* told = window.findChild<QLabel*>(QStringLiteral("LabelSemCertificados"));
        auto* assinar = window.findChild<QPushButton*>(QStringLiteral("ButtonAssinar"));
        auto* adicionar = window.findChild<QPushButton*>(QStringLiteral("ButtonAdicionarModulo"));
        QVERIFY(told != nullptr);
        QCOMPARE(tree->topLevelItemCount(), 0);
        QVERIFY(told->isVisible() && !tree->isVisible());
        QCOMPARE(told->text(), QString::fromUtf8(signing::texts::kNoCertificates));
        // Checked apart from the comparison above, so that rewording the text cannot drop one of
        // these hints unnoticed.
        for (const char* check : {"leitor", "cartão", "módulo", "Adicionar módulo"}) {
            QVERIFY2(told->text().contains(QString::fromUtf8(check)), check);
        }
        QVERIFY(!assinar->isEnabled());
        QVERIFY(adicionar->isEnabled());
        // The focus rests on the one action that helps here, so the keyboard reaches it at once.
        QCOMPARE(QApplication::focusWidget(), adicionar);

        ModalDriver driver;
        driver.expect(frame::test::choosing(QString::fromUtf8(TestToken::kModule)));
        QTest::mouseClick(adicionar, Qt::LeftButton);
        QTRY_COMPARE(driver.pending(), 0);
        // Adding a module that works must raise no message box.
        QVERIFY2(driver.boxes.isEmpty(), qPrintable(driver.texts().join('|')));
        // The same window fills its list without being opened again, and the message gives way to
        // the list.
        QVERIFY(tree->topLevelItemCount() >= 3);
        QVERIFY(tree->isVisible() && !told->isVisible());
        QVERIFY(assinar->isEnabled());
        // The folder still holds the term alone: adding a module signs nothing.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"Termo.pdf"}));
    }
};

// Supplies the main function with the application object the windows need. The class is defined in
// a source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(SigningTest)
#include "SigningTest.moc"
