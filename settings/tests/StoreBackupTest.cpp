/*
 * Tests copying the settings store, putting a copy back, and dropping old automatic copies, all on
 * real files in temporary folders. Before each test init makes a new configuration folder and a
 * separate one for the user's copies. save writes to the store that the environment points to,
 * while termIn opens a store or a copy by its path. Tests save one term, copy it, then save a
 * different one, so the content shows which save a file holds.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "settings/Registry.h"
#include "settings/SavedSettings.h"
#include "settings/StoreBackup.h"
#include "settings/tests/SaveSeries.h"
#include "settings/tests/StoreFixture.h"

using settings::test::registryFailure;
using settings::test::StoreFixture;

namespace {

const QString kAbertura = QString::fromLatin1(settings::kTermoAberturaKey);

// The opening term as the store at path holds it.
QStringList termIn(const QString& path) {
    settings::Registry registry(path);
    QStringList lines;
    // A store without the key gives an empty list, the same as a term whose line count is zero.
    if (!registry.OpenKey(kAbertura, false)) {
        return lines;
    }
    const int count = registry.ReadInteger(QLatin1String(settings::kLineCountName));
    for (int i = 0; i < count; ++i) {
        lines << registry.ReadString(settings::lineName(i));
    }
    return lines;
}

void save(const QStringList& lines) {
    settings::writeTermText(kAbertura, lines);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, which the size check in the damage test then
    // catches.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A term of many lines, so that the store runs to many pages.
QStringList longTerm(const QString& word) {
    QStringList lines;
    // With "copia" as the word, the lines have 43 to 45 characters, 17,890 in all, before what
    // SQLite adds for rows and names.
    for (int i = 0; i < 400; ++i) {
        lines << QStringLiteral("%1 linha %2 de um termo bastante comprido").arg(word).arg(i);
    }
    return lines;
}

}  // namespace

class StoreBackupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StoreFixture> store_;
    std::unique_ptr<QTemporaryDir> outside_;  // where the user keeps copies

    QString outside(const QString& name) const { return outside_->filePath(name); }

  private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees what
    // another left.
    void init() {
        store_ = std::make_unique<StoreFixture>();
        outside_ = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        // The old fixture must go before init makes the next. Assigning over a live one would
        // build the new fixture first, and the old destructor would then point XDG_CONFIG_HOME
        // away from the new folder.
        store_.reset();
        outside_.reset();
    }

    // Copies taken while another instance saves a series of texts each hold
    // one whole save of the series.
    void backupWhileAnotherInstanceSavesIsWhole() {
        QProcess saver;
        saver.start(QStringLiteral(STORE_SAVER), {"B", "400", "abertura"});
        // The saver's first output reports a finished save, so there is a store to copy from here
        // on.
        QVERIFY(saver.waitForReadyRead(30000));
        int copies = 0;
        // Goes on until the saver ends, and makes three copies even if it ends at once.
        while (saver.state() != QProcess::NotRunning || copies < 3) {
            const QString copy = outside(QStringLiteral("copia-%1.db").arg(copies++));
            settings::backUpStore(copy);
            const QStringList lines = termIn(copy);
            QVERIFY2(settings::test::termSaveOf(lines), qPrintable(lines.join('|')));
            // Waits at most 5 ms between copies; with no event loop running, this call is also
            // what lets state() notice that the saver has ended.
            saver.waitForFinished(5);
        }
        QCOMPARE(saver.exitCode(), 0);
        // The loop makes a fourth copy only if the saver was still running after three, so this
        // proves that copying and saving overlapped.
        QVERIFY(copies > 3);
    }

    // A copy put back is what the store held when it was taken; the store
    // it replaces is kept beside it.
    void restorePutsTheCopyBackAndKeepsTheStoreReplaced() {
        save({"antes"});
        settings::backUpStore(outside("copia.db"));
        save({"depois", "da copia"});
        const QString kept = settings::restoreStore(outside("copia.db"));
        QCOMPARE(termIn(store_->storePath()), QStringList{"antes"});
        QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(store_->storePath()).absolutePath());
        QCOMPARE(termIn(kept), (QStringList{"depois", "da copia"}));
    }

    // A file that is not a sound copy of the store is refused before
    // anything changes: the store, and the copies kept, are as they were.
    void restoreOfADamagedOrForeignFileChangesNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        const QString foreign = QStringLiteral("não é uma cópia das definições guardadas");
        const QString damaged = QStringLiteral("está danificado");
        QTest::newRow("text") << 0 << foreign;
        QTest::newRow("another program's database") << 1 << foreign;
        QTest::newRow("a copy cut short") << 2 << damaged;
        QTest::newRow("a copy with a page overwritten") << 3 << damaged;
        QTest::newRow("the store itself") << 4 << QStringLiteral("é o das próprias definições");
    }
    void restoreOfADamagedOrForeignFileChangesNothing() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        save(longTerm(QStringLiteral("copia")));
        const QString copy = outside("copia.db");
        settings::backUpStore(copy);
        QByteArray bytes = bytesOf(copy);
        // The overwrite in case 3 needs a page well inside the file; eight pages of 4096 bytes are
        // 32768.
        QVERIFY(bytes.size() > 8 * 4096);
        switch (kind) {
            case 0:
                writeFile(copy, "Empresa;Sede\nSol;Faro\n");
                break;
            // The tables share the names keys and vals with the store but not its columns, so
            // matching names alone must not be enough.
            case 1:
                writeFile(copy, StoreFixture::databaseMadeBy(
                                    "CREATE TABLE keys (a); CREATE TABLE vals (b);"
                                    "CREATE TABLE other (c);"));
                break;
            // The first half keeps the SQLite header, so the file still looks like a store and
            // must be reported as damaged, not foreign.
            case 2:
                writeFile(copy, bytes.left(bytes.size() / 2));
                break;
            case 3:
                // Overwrites bytes 20580 to 22579, inside the sixth page (20480 to 24575). The
                // length stays the same, so only the content can give the damage away.
                bytes.replace(5 * 4096 + 100, 2000, QByteArray(2000, '\x5A'));
                writeFile(copy, bytes);
                break;
            default:
                break;
        }
        // Makes the store differ from the copy, so a restore that went through would show in the
        // dump.
        save({"guardado"});
        const QString before = store_->dump();
        // When nothing is thrown the message is empty and the check below fails, so a silent
        // success does not pass.
        const QString failure = registryFailure(
            [&] { settings::restoreStore(kind == 4 ? store_->storePath() : copy); });
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QCOMPARE(store_->dump(), before);
        QVERIFY(settings::safetyCopies().isEmpty());
    }

    // The program keeps the last five of the copies it takes by itself,
    // each named with its date.
    void safetyCopiesKeepTheLastFive() {
        QStringList taken;
        for (int i = 0; i < 7; ++i) {
            save({QString::number(i)});
            taken << settings::takeSafetyCopy();
        }
        // Of copies 0 to 6, mid(2) leaves 2 to 6: the five newest, listed oldest first.
        QCOMPARE(settings::safetyCopies(), taken.mid(2));
        QCOMPARE(termIn(taken.last()), QStringList{"6"});
        QVERIFY(QFileInfo(taken.last())
                    .fileName()
                    .startsWith(
                        QDate::currentDate().toString(QStringLiteral("'settings-'yyyy-MM-dd"))));
    }
};

QTEST_GUILESS_MAIN(StoreBackupTest)
#include "StoreBackupTest.moc"
