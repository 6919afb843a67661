#include <QTest>

#include "settings/Register.h"
#include "settings/SignatureRecords.h"
#include "settings/tests/StoreFixture.h"

using settings::RecordedSignature;
using settings::test::StoreFixture;

class SignatureRecordsTest : public QObject {
    Q_OBJECT

  private slots:
    // A store that recorded signatures before the register kept them reads
    // them as it wrote them: a value named by the file signed, a line a
    // signature (the signer percent-encoded, the time, the file written,
    // its signatures); a line of another form is passed over. What is
    // recorded now is written so, after them.
    void aStoreRecordedBeforeReadsAsItWasWritten() {
        StoreFixture store;
        const QByteArray book(32, '\x0a');
        const QByteArray once(32, '\x0b');
        store.put(settings::signatureRecordsKey(), QString::fromLatin1(book.toHex()),
                  settings::ValueType::Binary,
                  "In%C3%AAs%20Lopes\t1798761600\t" + once.toHex() + "\t1\nnot a record");
        const QDateTime at = QDateTime::fromSecsSinceEpoch(1798761600, Qt::UTC);
        const RecordedSignature ines{book, QStringLiteral("Inês Lopes"), at, once, 1};
        QCOMPARE(settings::readSignatureRecords(book), QList<RecordedSignature>({ines}));
        const RecordedSignature rita{book, QStringLiteral("Rita\tAlves"), at.addSecs(5),
                                     QByteArray(32, '\x0c'), 1};
        settings::deskRegister().recordSignature(rita);
        QCOMPARE(settings::deskRegister().readSignatureRecords(book),
                 QList<RecordedSignature>({ines, rita}));
        QVERIFY(settings::readSignatureRecords(once).isEmpty());
        QCOMPARE(settings::readEverySignatureRecord(), QList<RecordedSignature>({ines, rita}));
        // The book misses both; the copy Inês signed misses none.
        QCOMPARE(settings::deskRegister().missingSignatures(book, 0),
                 QList<RecordedSignature>({ines, rita}));
        QVERIFY(settings::deskRegister().missingSignatures(once, 1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SignatureRecordsTest)
#include "SignatureRecordsTest.moc"
