// The signatures made at the desks of an office, recorded in the office's
// database: a file signed at one desk and cut back is told at another desk
// as missing what was signed after; a server that does not answer leaves
// the file's own signatures told.

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "frame/tests/support/ModalDriver.h"
#include "office/Session.h"
#include "office/tests/support/OfficeFixture.h"
#include "settings/OfficeSettings.h"
#include "settings/SignatureRecords.h"
#include "settings/SigningModules.h"
#include "settings/tests/StoreFixture.h"
#include "signing/AssinaturasWnd.h"
#include "signing/SignatureCheck.h"
#include "signing/TokenSession.h"
#include "signing/tests/support/SignedFiles.h"
#include "signing/tests/support/TestToken.h"

using namespace signing;
using namespace signing::test;

namespace {

constexpr char kInes[] = "Ines Teste Lopes";
constexpr char kJoao[] = "Joao Teste Dias";

void sign(const QString& holder, const QString& input, const QString& output) {
    TokenSession session;
    QByteArray pin(TestToken::kPin);
    session.sign(certificateOf(session, holder), pin, input, output);
}

QByteArray sha256Of(const QString& path) {
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256);
}

}  // namespace

class OfficeRecordsTest : public QObject {
    Q_OBJECT

  private slots:
    void aFileCutBackAtAnotherDeskMissesTheOfficesRecords() {
        office::test::OfficeFixture office(QStringLiteral("Posto A"));
        QVERIFY2(office.ok(), qPrintable(office.error()));
        TestToken token;
        token.addSigner(QString::fromUtf8(kInes));
        token.addSigner(QString::fromUtf8(kJoao));
        settings::addSigningModule(QString::fromUtf8(TestToken::kModule));
        QTemporaryDir folder;
        const QString book = pdfABook(folder.path());
        const QString first = folder.filePath(QStringLiteral("primeira.pdf"));
        const QString second = folder.filePath(QStringLiteral("segunda.pdf"));
        sign(QString::fromUtf8(kInes), book, first);
        sign(QString::fromUtf8(kJoao), first, second);
        // In the office's database, not in the desk's own store.
        QVERIFY(settings::readSignatureRecords(sha256Of(book)).isEmpty());
        QVERIFY(settings::readSignatureRecords(sha256Of(first)).isEmpty());

        // Another desk of the office, with a store of its own.
        settings::test::StoreFixture otherDesk;
        settings::OfficeSettings theirs = office.officeSettings();
        theirs.desk = QStringLiteral("Posto B");
        settings::writeOfficeSettings(theirs);
        office::settingsChanged();
        const QString cut = folder.filePath(QStringLiteral("cortado.pdf"));
        QVERIFY(writeAll(cut, readAll(first)));
        const QList<SignatureReport> reports = checkSignatures(cut);
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].signer, QString::fromUtf8(kInes));
        QVERIFY(reports[0].holds());
        QCOMPARE(reports[1].signer, QString::fromUtf8(kJoao));
        QCOMPARE(reports[1].bytes, SignatureReport::Bytes::Missing);
        QVERIFY(reports[1].signedAt.isValid());
        // The whole file misses none; the book signed from misses both.
        QCOMPARE(checkSignatures(second).size(), 2);
        QVERIFY(checkSignatures(second)[1].holds());
        QStringList missing;
        for (const SignatureReport& report : checkSignatures(book)) {
            QCOMPARE(report.bytes, SignatureReport::Bytes::Missing);
            missing << report.signer;
        }
        QCOMPARE(missing, QStringList({kInes, kJoao}));

        // The office's server not answering: the check window shows the
        // file's own signatures, and tells that none was compared with those
        // recorded.
        QTemporaryDir nowhere;
        theirs.host = nowhere.path();
        settings::writeOfficeSettings(theirs);
        office::settingsChanged();
        frame::test::ModalDriver driver;
        driver.expectBox();
        TAssinaturasWnd window(cut);
        QTRY_COMPARE(driver.pending(), 0);
        QVERIFY2(driver.texts().value(0).startsWith(
                     QStringLiteral("Não foi possível ler as assinaturas registadas")),
                 qPrintable(driver.texts().join('|')));
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("TreeAssinaturas"));
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString::fromUtf8(kInes));
        QCOMPARE(tree->topLevelItem(0)->text(2), QStringLiteral("Íntegro"));
        office::settingsChanged();
    }
};

QTEST_MAIN(OfficeRecordsTest)
#include "OfficeRecordsTest.moc"
