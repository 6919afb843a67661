// Signatures at PAdES B-T: a time stamp of a service of the test's own
// (OpenSSL's `ts` behind an HTTP server on 127.0.0.1) over each signature,
// a PDF/A-1b book still PDF/A-1b;
// a service that is down, answers garbage or stamps something else.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "frame/tests/support/ModalDriver.h"
#include "printing/tests/support/Preflight.h"
#include "settings/SigningModules.h"
#include "signing/AssinarWnd.h"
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
#include "widgets/ProgressWindow.h"

using frame::test::ModalDriver;
using signing::PadesLevel;
using signing::SigningOptions;
using signing::TokenSession;
using namespace signing::test;

namespace {

constexpr char kMaria[] = "Maria Teste Silva";  // RSA 2048
constexpr char kLuis[] = "Luis Teste Rocha";    // EC P-384
constexpr char kRui[] = "Rui Teste Antunes";    // expired a month ago
constexpr char kTeresa[] = "Teresa Teste Vaz";  // valid from tomorrow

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

// "Assinar" on path with Maria's certificate (or holder's) chosen, the
// level and service given.
struct Window {
    explicit Window(const QString& path, const QString& holder = QString::fromUtf8(kMaria))
        : window(path) {
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeCertificados"));
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == holder) {
                tree->setCurrentItem(tree->topLevelItem(i));
            }
        }
    }
    QComboBox* level() { return window.findChild<QComboBox*>(QStringLiteral("ComboNivel")); }
    QComboBox* service() { return window.findChild<QComboBox*>(QStringLiteral("ComboServico")); }
    void choose(int levelIndex, const QString& url) {
        level()->setCurrentIndex(levelIndex);
        service()->setCurrentText(url);
    }
    // The PIN typed when asked.
    static void expectPin(ModalDriver& driver) {
        driver.expect([](QWidget* modal) {
            auto* pin = modal->findChild<QLineEdit*>(QStringLiteral("EditPin"));
            QVERIFY(pin != nullptr);
            QTest::keyClicks(pin, QString::fromLatin1(TestToken::kPin));
            QTest::keyClick(pin, Qt::Key_Return);
        });
    }
    void clickAssinar() {
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("ButtonAssinar")),
                          Qt::LeftButton);
    }
    signing::TAssinarWnd window;
};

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
        const QDateTime now = QDateTime::currentDateTimeUtc();
        token_->addSigner(QString::fromUtf8(kRui), QStringLiteral("rsa:2048"), {},
                          {now.addDays(-400), now.addDays(-30)});
        token_->addSigner(QString::fromUtf8(kTeresa), QStringLiteral("rsa:2048"), {},
                          {now.addDays(1), now.addDays(400)});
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
        const signing::SignatureReport report = signing::checkSignatures(output).value(0);
        QVERIFY(report.holds());
        QCOMPARE(report.format, signing::SignatureReport::Format::PadesBT);
        const QStringList pdfA = printing::test::preflightFaults({output});
        QVERIFY2(pdfA.isEmpty(), qPrintable(pdfA.join('\n')));
        QCOMPARE(report.timeStampAuthority, QStringLiteral("Ortavel Teste TSA"));
        QVERIFY(qAbs(report.timeStampedAt.secsTo(QDateTime::currentDateTimeUtc())) < 600);

        // A time stamp changed after: the signature is damaged, told at the
        // B-T it claims, not taken for a sound B-B.
        QByteArray bytes = readAll(output);
        const Signature signature = signaturesIn(bytes).value(0);
        const QByteArray token = timeStampTokenOf(signature.cms);
        // A digit of its time (GeneralizedTime, "20...").
        const qsizetype time =
            token.indexOf(QByteArray("\x18\x0f"
                                     "20",
                                     4));
        QVERIFY(time > 0);
        const qsizetype at = signature.cms.indexOf(token) + time + 5;
        const qsizetype hex = signature.contentsAt + 1 + 2 * at;
        bytes[hex] = bytes[hex] == '0' ? '1' : '0';
        const QString altered = folder.filePath(QStringLiteral("carimbo alterado.pdf"));
        QVERIFY(writeAll(altered, bytes));
        const signing::SignatureReport broken = signing::checkSignatures(altered).value(0);
        QCOMPARE(broken.bytes, signing::SignatureReport::Bytes::Intact);
        QCOMPARE(broken.format, signing::SignatureReport::Format::PadesBT);
        QVERIFY(broken.timeStampDamaged);
        QVERIFY(!broken.holds());
        QVERIFY(!broken.timeStampedAt.isValid());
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
        const SigningOptions options{PadesLevel::B_T, url, [&](const QString& why, PadesLevel) {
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

    // "Assinar" at B-T with the test's service: the file stamped, the level
    // told, and both kept for the next window; the service's field is for
    // B-T alone.
    void theWindowSignsAtTheLevelChosenAndKeepsIt() {
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        {
            Window window(book);
            QCOMPARE(window.level()->currentIndex(), 0);
            QCOMPARE(window.service()->itemText(0),
                     QString::fromLatin1(signing::kStateTimeStampService));
            QVERIFY(!window.service()->isEnabled());
            window.choose(1, service_->url());
            QVERIFY(window.service()->isEnabled());
            ModalDriver driver;
            Window::expectPin(driver);
            driver.expectBox();
            window.clickAssinar();
            QTRY_COMPARE(driver.pending(), 0);
            QVERIFY2(driver.texts().value(0).contains(QStringLiteral("(PAdES B-T)")),
                     qPrintable(driver.texts().join('|')));
        }
        const QString output = folder.filePath(QStringLiteral("Livro - assinado.pdf"));
        QVERIFY(!timeStampTokenOf(signaturesIn(readAll(output)).value(0).cms).isEmpty());
        signing::TAssinaturasWnd check(output);
        const QTreeWidgetItem* row =
            check.findChild<QTreeWidget*>(QStringLiteral("TreeAssinaturas"))->topLevelItem(0);
        QCOMPARE(row->text(5), QStringLiteral("PAdES B-T"));
        QVERIFY2(row->text(6).endsWith(QStringLiteral(", por Ortavel Teste TSA")),
                 qPrintable(row->text(6)));
        Window next(output);
        QCOMPARE(next.level()->currentIndex(), 1);
        QCOMPARE(next.service()->currentText(), service_->url());
        QCOMPARE(next.service()->itemText(0), QString::fromLatin1(signing::kStateTimeStampService));
    }

    // The service down, in the window: asked whether to keep the signature
    // without a time stamp; "Não" writes nothing, "Sim" writes it at B-B
    // and says so.
    void theWindowAsksBeforeKeepingALowerLevel_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Não") << false;
        QTest::newRow("Sim") << true;
    }
    void theWindowAsksBeforeKeepingALowerLevel() {
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        Window window(book);
        const QString dead = TestTimeStampService::deadUrl();
        window.choose(1, dead);
        ModalDriver driver;
        Window::expectPin(driver);
        QString question;
        driver.expect([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            question = box->text();
            box->button(accepted ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        driver.expectBox();  // signed at B-B, or the failure told
        window.clickAssinar();
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY2(question.contains(dead) && question.contains(QStringLiteral("(PAdES B-B)?")),
                 qPrintable(question));
        const QString output = folder.filePath(QStringLiteral("Livro - assinado.pdf"));
        QCOMPARE(QFileInfo::exists(output), accepted);
        const QString told = driver.texts().value(driver.texts().size() - 1);
        QVERIFY2(accepted ? told.contains(QStringLiteral("(PAdES B-B)"))
                          : told.contains(QStringLiteral("não respondeu")),
                 qPrintable(told));
    }

    // A service that takes the request and never answers: "Assinar" waits
    // for it on a thread of its own, so that it repaints and takes keys
    // meanwhile (Esc closing nothing), and its "Cancelar" stops the wait:
    // nothing is written, the original as it was, and the user told so.
    void cancellingASilentServiceWritesNothing() {
        SilentService silent;
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QByteArray original = readAll(book);
        Window window(book);
        window.choose(1, silent.url());
        window.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.window));
        ModalDriver driver;
        Window::expectPin(driver);
        driver.expectBox();
        CancelWhenAnswering user(window.window, [&silent] { return silent.connections() > 0; });
        window.clickAssinar();
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY(user.cancelled);
        QVERIFY(user.repainted);
        QVERIFY(user.keyReached);
        QVERIFY(window.window.isVisible());
        QCOMPARE(silent.connections(), 1);
        QCOMPARE(driver.texts(),
                 QStringList({QString::fromUtf8(signing::texts::kSigningCancelled)}));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"Livro.pdf"}));
        QCOMPARE(readAll(book), original);
        // The window takes commands again, its progress window gone.
        QVERIFY(
            window.window.findChild<QPushButton*>(QStringLiteral("ButtonAssinar"))->isEnabled());
        QVERIFY(window.window.findChild<widgets::ProgressWindow*>() == nullptr);
    }

    // Several documents, the service answering the first and never the
    // second: "Cancelar" while it waits writes neither, the first signed
    // already but not yet written.
    void cancellingTheSecondOfSeveralWritesNeither() {
        QTemporaryDir folder;
        const QString first = pdfABook(folder.path());
        const QString second = folder.filePath(QStringLiteral("Termo.pdf"));
        QVERIFY(QFile::copy(first, second));
        const QByteArray original = readAll(first);
        Window window(first);
        window.window.setDocuments({first, second});
        window.choose(1, service_->url());
        const int before = service_->requests();
        service_->setAnswerAfter(1, TestTimeStampService::Answer::Silence);
        window.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.window));
        ModalDriver driver;
        Window::expectPin(driver);
        driver.expectBox();
        CancelWhenAnswering user(window.window,
                                 [this, before] { return service_->requests() == before + 2; });
        window.clickAssinar();
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY(user.cancelled);
        QCOMPARE(service_->requests(), before + 2);
        QCOMPARE(driver.texts(),
                 QStringList({QString::fromUtf8(signing::texts::kSigningCancelled)}));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList({"Livro.pdf", "Termo.pdf"}));
        QCOMPARE(readAll(first), original);
        QCOMPARE(readAll(second), original);
    }

    // An expired certificate signs nothing, nor one not valid yet: "Assinar"
    // says so, naming when it expired (or from when it is valid), before it
    // asks for the PIN; signing through the session refuses it the same
    // way. Nothing is written.
    void anExpiredCertificateSignsNothing_data() {
        QTest::addColumn<bool>("inWindow");
        QTest::addColumn<bool>("expired");  // or not valid yet
        QTest::newRow("Assinar, expirado") << true << true;
        QTest::newRow("sessão, expirado") << false << true;
        QTest::newRow("Assinar, ainda não válido") << true << false;
        QTest::newRow("sessão, ainda não válido") << false << false;
    }
    void anExpiredCertificateSignsNothing() {
        QFETCH(bool, inWindow);
        QFETCH(bool, expired);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString holder = QString::fromUtf8(expired ? kRui : kTeresa);
        QString told;
        bool pinAsked = false;
        QDateTime limit;  // when it expired, or from when it is valid
        const auto limitOf = [expired](const signing::SigningCertificate& certificate) {
            return expired ? certificate.validUntil : certificate.validFrom;
        };
        if (inWindow) {
            Window window(book, holder);
            ModalDriver driver;
            driver.expect([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    told = box->text();
                    box->button(QMessageBox::Ok)->click();
                    return;
                }
                pinAsked = true;
                qobject_cast<QDialog*>(modal)->reject();
            });
            window.clickAssinar();
            QTRY_COMPARE(driver.pending(), 0);
            TokenSession session;
            limit = limitOf(certificateOf(session, holder));
        } else {
            try {
                TokenSession session;
                QByteArray pin(TestToken::kPin);
                const signing::SigningCertificate certificate = certificateOf(session, holder);
                limit = limitOf(certificate);
                session.sign(certificate, pin, book,
                             folder.filePath(QStringLiteral("assinado.pdf")));
            } catch (const signing::ESigning& e) {
                told = QString::fromUtf8(e.what());
            }
        }
        QVERIFY(!pinAsked);
        QVERIFY(limit.isValid() && (limit < QDateTime::currentDateTimeUtc()) == expired);
        const QString date = limit.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        const QString said =
            expired ? QStringLiteral("expirou em ") : QStringLiteral("só é válido a partir de ");
        QVERIFY2(told.contains(said + date) && told.contains(holder), qPrintable(told));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"Livro.pdf"}));
    }

    // A signature time-stamped while its certificate was valid, checked
    // once it has expired: its chain is expired now and was trusted at the
    // time stamp's time, as "Verificar assinaturas" shows; the time stamp
    // proves it was made in time, so it still holds. (Its certificate is
    // valid for a few seconds.)
    void aSignatureMadeBeforeItsCertificateExpiredHolds() {
        const QString holder = QStringLiteral("Eva Teste Breve");
        const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(20);
        token_->addSigner(holder, QStringLiteral("rsa:2048"), {}, {{}, until});
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("assinado.pdf"));
        QCOMPARE(
            sign(holder, pdfABook(folder.path()), output, {PadesLevel::B_T, service_->url(), {}}),
            PadesLevel::B_T);
        const QString untimed = folder.filePath(QStringLiteral("sem carimbo.pdf"));
        QCOMPARE(sign(holder, pdfABook(folder.path()), untimed, {}), PadesLevel::B_B);
        const signing::SignatureReport valid = signing::checkSignatures(output).value(0);
        QCOMPARE(valid.chain, signing::SignatureReport::Chain::Trusted);
        QVERIFY(valid.timeStampedAt < until);
        QTest::qWait(int(QDateTime::currentDateTimeUtc().msecsTo(until)) + 1500);
        const signing::SignatureReport report = signing::checkSignatures(output).value(0);
        QCOMPARE(report.chain, signing::SignatureReport::Chain::Expired);
        QCOMPARE(report.chainAtSigning, signing::SignatureReport::Chain::Trusted);
        QVERIFY(report.holds());
        signing::TAssinaturasWnd check(output);
        const QTreeWidgetItem* row =
            check.findChild<QTreeWidget*>(QStringLiteral("TreeAssinaturas"))->topLevelItem(0);
        QCOMPARE(row->text(4), QStringLiteral("Expirado"));
        QCOMPARE(row->text(7), QStringLiteral("Confiável"));
        QCOMPARE(check.findChild<QLabel*>(QStringLiteral("LabelResumo"))->text(),
                 QStringLiteral("A assinatura é válida."));

        // Without a time stamp nothing proves when it was made: the time it
        // claims is the signer's clock, and the signature no longer holds.
        const signing::SignatureReport claimed = signing::checkSignatures(untimed).value(0);
        QCOMPARE(claimed.chain, signing::SignatureReport::Chain::Expired);
        QVERIFY(!claimed.timeStampedAt.isValid());
        QVERIFY(!claimed.holds());
    }

    // The state's service counted: the requests of the last 20 minutes, an
    // older one no longer; another service has no limit.
    void theStatesServiceIsCounted() {
        const QString state = QString::fromLatin1(signing::kStateTimeStampService);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QTemporaryDir desk;
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(desk.path()));
        QCOMPARE(signing::timeStampsLeft(state, now), 20);
        signing::recordTimeStamps(state, 5, now.addSecs(-21 * 60));
        signing::recordTimeStamps(state, 18, now.addSecs(-60));
        signing::recordTimeStamps(service_->url(), 30, now);
        QCOMPARE(signing::timeStampsLeft(state, now), 2);
        QCOMPARE(signing::timeStampsLeft(service_->url(), now), -1);
        QCOMPARE(signing::nextTimeStampFree(now), now);
        signing::recordTimeStamps(state, 2, now);
        QCOMPARE(signing::timeStampsLeft(state, now), 0);
        QCOMPARE(signing::nextTimeStampFree(now).toSecsSinceEpoch(),
                 now.addSecs(19 * 60 + 1).toSecsSinceEpoch());
        QCOMPARE(signing::timeStampsLeft(state, now.addSecs(19 * 60 + 1)), 18);
        qputenv("XDG_CONFIG_HOME", config);
    }

    // A PIN refused asks no time stamp: the state's service's count is
    // unchanged.
    void aRefusedPinAsksNoTimeStamp() {
        QTemporaryDir desk;
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
        // The same token and its trust, from a desk of its own.
        QVERIFY(QDir().mkpath(desk.filePath(QStringLiteral("ortavel"))));
        QVERIFY(runTool(QStringLiteral("cp"),
                        {"-r", QDir(QString::fromLocal8Bit(config)).filePath("ortavel/nss"),
                         desk.filePath(QStringLiteral("ortavel/nss"))})
                    .code == 0);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(desk.path()));
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
        const QString state = QString::fromLatin1(signing::kStateTimeStampService);
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        Window window(book);
        window.choose(1, state);
        ModalDriver driver;
        driver.expect([](QWidget* modal) {
            auto* pin = modal->findChild<QLineEdit*>(QStringLiteral("EditPin"));
            QVERIFY(pin != nullptr);
            QTest::keyClicks(pin, QStringLiteral("9999"));
            QTest::keyClick(pin, Qt::Key_Return);
        });
        driver.expectBox();
        window.clickAssinar();
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY2(driver.texts().value(0).contains(QStringLiteral("PIN não está correto")),
                 qPrintable(driver.texts().join('|')));
        QCOMPARE(signing::timeStampsLeft(state, QDateTime::currentDateTimeUtc()),
                 signing::kStateTimeStampLimit);
    }

    // At the state's limit, "Assinar" says so before it asks for the PIN,
    // and signs nothing: at B-T, one time stamp a file; at B-LTA, two (the
    // signature's and the document's), so one left is not enough. (The
    // requests recorded add up, row after row.)
    void theWindowStopsBeforeTheStatesLimit_data() {
        QTest::addColumn<int>("level");  // the index in "Nível"
        QTest::addColumn<int>("recorded");
        QTest::addColumn<QString>("told");
        QTest::newRow("B-LTA, one left") << 3 << signing::kStateTimeStampLimit - 1
                                         << "pediu-lhe 19 nos últimos 20 minutos, e assinar agora "
                                            "pediria mais 2";
        QTest::newRow("B-T, none left") << 1 << 1 << "pediu-lhe 20";
    }
    void theWindowStopsBeforeTheStatesLimit() {
        QFETCH(int, level);
        QFETCH(int, recorded);
        QFETCH(QString, told);
        const QString state = QString::fromLatin1(signing::kStateTimeStampService);
        signing::recordTimeStamps(state, recorded, QDateTime::currentDateTimeUtc());
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        Window window(book);
        window.choose(level, state);
        ModalDriver driver;
        driver.expectBox();
        window.clickAssinar();
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY2(driver.texts().value(0).contains(QStringLiteral("24 horas")) &&
                     driver.texts().value(0).contains(told),
                 qPrintable(driver.texts().join('|')));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"Livro.pdf"}));
    }
};

QTEST_MAIN(TimeStampTest)
#include "TimeStampTest.moc"
