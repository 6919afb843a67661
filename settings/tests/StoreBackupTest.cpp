#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include "frame/tests/support/SmallDisk.h"

#include "settings/Books.h"
#include "settings/MinuteFiles.h"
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

// Runs sql on the SQLite file at path, as another program would.
bool executeOn(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    const bool done =
        sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    return sqlite3_close(db) == SQLITE_OK && done;
}

// The files in the folder of the file at path.
QStringList filesBeside(const QString& path) {
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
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
        saver.start(QStringLiteral(STORE_SAVER), {"B", "4000", "abertura"});
        QVERIFY(saver.waitForReadyRead(30000));
        int copies = 0;
        int takenWhileSaving = 0;  // copies that ended before the saver did
        while (saver.state() != QProcess::NotRunning || copies < 3) {
            const QString copy = outside(QStringLiteral("copia-%1.db").arg(copies++));
            settings::backUpStore(copy);
            takenWhileSaving += saver.state() != QProcess::NotRunning ? 1 : 0;
            const QStringList lines = termIn(copy);
            QVERIFY2(settings::test::termSaveOf(lines), qPrintable(lines.join('|')));
            saver.waitForFinished(5);
        }
        QCOMPARE(saver.exitCode(), 0);
        QVERIFY2(takenWhileSaving >= 3, qPrintable(QString::number(takenWhileSaving)));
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
        QCOMPARE(filesBeside(kept), (QStringList{QFileInfo(kept).fileName(), "settings.db"}));
        QCOMPARE(filesBeside(outside("copia.db")), QStringList{"copia.db"});
    }

    // A backup holds the placed minutes' bytes itself: put back on a desk
    // whose minutes' files are gone, the minutes read as they were placed,
    // from their own files again. The copy passes the restore's schema check.
    void backupHoldsTheMinutesWhole() {
        static const char kBytes[] = "%PDF-1.7 \0\xff uma ata ";
        const QByteArray pdf = QByteArray(kBytes, sizeof kBytes - 1).repeated(50);
        settings::recordMinute({"Sol, Lda", "A C T A S", 1, QDateTime::currentDateTime(), "ata.pdf",
                                1, 2, "ab12", pdf});
        settings::backUpStore(outside("copia.db"));
        {
            settings::Registry copy(outside("copia.db"));
            QVERIFY(copy.OpenKey(QString::fromLatin1(settings::kAtasKey), false));
            QCOMPARE(copy.ReadBinaryData(QStringLiteral("Documento0")), pdf);
        }
        QVERIFY(QDir(settings::minutesFolder()).removeRecursively());
        QVERIFY(registryFailure([] {
                    settings::readMinutes("Sol, Lda", "A C T A S", 1, true);
                }).contains(QStringLiteral("falta")));

        settings::restoreStore(outside("copia.db"));
        QCOMPARE(settings::readMinutes("Sol, Lda", "A C T A S", 1, true).value(0).document, pdf);
        QVERIFY(QFile::exists(settings::minuteFilePath(settings::contentHashOf(pdf))));
        QVERIFY(!store_->dump().contains(QStringLiteral("|Documento0|")));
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
        QTest::newRow("a folder") << 5 << foreign;
    }
    void restoreOfADamagedOrForeignFileChangesNothing() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        save(longTerm(QStringLiteral("copia")));
        const QString copy = outside("copia.db");
        settings::backUpStore(copy);
        QByteArray bytes = bytesOf(copy);
        QVERIFY(bytes.size() > 8 * 4096);
        switch (kind) {
            case 0:
                writeFile(copy, "Empresa;Sede\nSol;Faro\n");
                break;
            case 1:
                writeFile(copy, StoreFixture::databaseMadeBy(
                                    "CREATE TABLE keys (a); CREATE TABLE vals (b);"
                                    "CREATE TABLE other (c);"));
                break;
            case 2:
                writeFile(copy, bytes.left(bytes.size() / 2));
                break;
            case 3:
                bytes.replace(5 * 4096 + 100, 2000, QByteArray(2000, '\x5A'));
                writeFile(copy, bytes);
                break;
            case 5:
                QVERIFY(QFile::remove(copy) && QDir().mkdir(copy));
                break;
            default:
                break;
        }
        save({"guardado"});
        const QString before = store_->dump();
        const QString failure = registryFailure(
            [&] { settings::restoreStore(kind == 4 ? store_->storePath() : copy); });
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QCOMPARE(store_->dump(), before);
        QVERIFY(settings::safetyCopies().isEmpty());
    }

    // A copy changed by another program so that it holds more than the
    // store's schema (SQL of its own that saves would run, a table without
    // the store's constraints) or another version is refused: the store is
    // as it was, to the byte, and nothing is left beside it.
    void restoreOfACopyWithAnotherSchemaChangesNothing_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a trigger") << QStringLiteral(
            "CREATE TRIGGER lower AFTER INSERT ON vals BEGIN "
            "UPDATE vals SET data = x'01' WHERE fold = 'ultimo'; DELETE FROM keys; END;");
        QTest::newRow("an aborting trigger") << QStringLiteral(
            "CREATE TRIGGER stop BEFORE UPDATE ON vals BEGIN SELECT RAISE(ABORT, 'no'); END;");
        QTest::newRow("a view") << QStringLiteral("CREATE VIEW everything AS SELECT * FROM vals;");
        QTest::newRow("vals without its unique") << QStringLiteral(
            "CREATE TABLE loose (key TEXT NOT NULL, fold TEXT NOT NULL, name TEXT NOT NULL, "
            "type INTEGER NOT NULL, data BLOB NOT NULL); INSERT INTO loose SELECT * FROM vals; "
            "DROP TABLE vals; ALTER TABLE loose RENAME TO vals;");
        QTest::newRow("an extra table") << QStringLiteral("CREATE TABLE extra (a);");
        QTest::newRow("an extra index") << QStringLiteral("CREATE INDEX byname ON vals (name);");
        QTest::newRow("another version") << QStringLiteral("PRAGMA user_version = 7;");
        QTest::newRow("no tables") << QStringLiteral("DROP TABLE vals; DROP TABLE keys;");
    }
    void restoreOfACopyWithAnotherSchemaChangesNothing() {
        QFETCH(QString, sql);
        save({"na copia"});
        const QString copy = outside("copia.db");
        settings::backUpStore(copy);
        QVERIFY(executeOn(copy, sql));
        save({"guardado"});
        const QByteArray before = bytesOf(store_->storePath());
        const QStringList filesBefore = filesBeside(store_->storePath());
        const QString failure = registryFailure([&] { settings::restoreStore(copy); });
        QVERIFY2(failure.contains(QStringLiteral("não é uma cópia das definições guardadas")),
                 qPrintable(failure));
        QCOMPARE(bytesOf(store_->storePath()), before);
        QCOMPARE(filesBeside(store_->storePath()), filesBefore);
        save({"depois"});
        QCOMPARE(termIn(store_->storePath()), QStringList{"depois"});
    }

    // The copy is read once: what becomes of its file after that (another
    // program writing over it, cutting it short, putting another copy
    // there) changes nothing of what is put back, which is what was read.
    void restorePutsBackTheCopyAsItWasRead_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("written over") << 0;
        QTest::newRow("cut short") << 1;
        QTest::newRow("another copy put there") << 2;
    }
    void restorePutsBackTheCopyAsItWasRead() {
        QFETCH(int, change);
        save(longTerm(QStringLiteral("lida")));
        const QString copy = outside("copia.db");
        settings::backUpStore(copy);
        save({"outra"});
        settings::backUpStore(outside("outra.db"));
        const QByteArray read = bytesOf(copy);
        QByteArray changed = read;
        switch (change) {
            case 0:
                changed.replace(3 * 4096, 8192, QByteArray(8192, '\x5A'));
                break;
            case 1:
                changed.truncate(read.size() / 3);
                break;
            default:
                changed = bytesOf(outside("outra.db"));
                break;
        }
        save({"guardado"});
        settings::setCopyReadHook([&] { writeFile(copy, changed); });
        const QString failure = registryFailure([&] { settings::restoreStore(copy); });
        settings::setCopyReadHook({});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(bytesOf(copy), changed);
        QCOMPARE(termIn(store_->storePath()), longTerm(QStringLiteral("lida")));
        writeFile(outside("lida.db"), read);
        QCOMPARE(termIn(store_->storePath()), termIn(outside("lida.db")));
        QVERIFY(!filesBeside(store_->storePath()).join(' ').contains(QLatin1String(".part-")));
    }

    // A copy or restore killed midway leaves its file of the program's own
    // (and that file's journal) beside the store: the next start removes
    // them, but not one another instance is still writing, nor any other file.
    void leftoversOfAKilledCopyGoAtTheNextStart() {
        save({"guardado"});
        const QDir folder = QFileInfo(store_->storePath()).dir();
        const QStringList leftovers = {"settings.db.part-Ab12Cd", "settings.db.part-Ab12Cd-journal",
                                       "settings.db.part-Ab12Cd-wal",
                                       "settings-2027-01-03-110000-123.db.part-Zz99yY",
                                       "settings.db.part-Qq11Ww-journal"};
        const QStringList kept = {"settings.db", "settings.db.part-Ee55Rr", "settings.db.partial",
                                  "notas.txt"};
        for (const QString& name : leftovers + kept.mid(1)) {
            writeFile(folder.filePath(name), "SQLite format 3");
        }
        // One another instance is writing now: it holds its lock.
        const int held = ::open(QFile::encodeName(folder.filePath(kept.at(1))).constData(),
                                O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
        settings::removeLeftoverCopies();
        ::close(held);
        QStringList expected = kept;
        expected.sort();
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(termIn(store_->storePath()), QStringList{"guardado"});
    }

    // A restore killed midway leaves its file beside the store, which is
    // left alone while that instance runs and removed at the next start;
    // the store is as it was.
    void restoreKilledMidwayLeavesNothingAfterTheNextStart() {
        save({"na copia"});
        settings::backUpStore(outside("copia.db"));
        save({"guardado"});
        const QByteArray before = bytesOf(store_->storePath());
        QProcess restorer;
        restorer.start(QStringLiteral(STORE_SAVER), {"--restore-and-wait", outside("copia.db")});
        QVERIFY(restorer.waitForReadyRead(30000));
        const QStringList during = filesBeside(store_->storePath());
        QVERIFY2(during.join(' ').contains(QLatin1String("settings.db.part-")),
                 qPrintable(during.join(' ')));
        settings::removeLeftoverCopies();
        QCOMPARE(filesBeside(store_->storePath()), during);
        restorer.kill();
        QVERIFY(restorer.waitForFinished(30000));
        QCOMPARE(filesBeside(store_->storePath()), during);
        settings::removeLeftoverCopies();
        QCOMPARE(filesBeside(store_->storePath()), QStringList{"settings.db"});
        QCOMPARE(bytesOf(store_->storePath()), before);
    }

    // A copy not written, or a restore not made, for want of space or of
    // leave to write says so; nothing is left behind and the store is as
    // it was.
    void backupToAFullOrReadOnlyDiskSaysWhy_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("told");
        QTest::newRow("full disk") << false << QStringLiteral("não há espaço livre no disco");
        QTest::newRow("read-only folder") << true << QStringLiteral("não é permitido escrever");
    }
    void backupToAFullOrReadOnlyDiskSaysWhy() {
        QFETCH(bool, readOnly);
        QFETCH(QString, told);
        frame::test::SmallDisk disk;
        if (!disk.mounted) {
            QSKIP("mounting a file system of the test's own takes the administrator");
        }
        save(longTerm(QStringLiteral("grande")));
        if (readOnly) {
            QVERIFY(disk.readOnly());
        } else {
            disk.fill();
        }
        const QString failure =
            registryFailure([&] { settings::backUpStore(disk.filePath("copia.db")); });
        QVERIFY2(failure.contains(told), qPrintable(failure));
        QVERIFY2(failure.contains(disk.filePath("copia.db")), qPrintable(failure));
        QCOMPARE(disk.files(), QStringList());
    }
    void restoreOnAFullOrReadOnlyDiskSaysWhy_data() { backupToAFullOrReadOnlyDiskSaysWhy_data(); }
    void restoreOnAFullOrReadOnlyDiskSaysWhy() {
        QFETCH(bool, readOnly);
        QFETCH(QString, told);
        frame::test::SmallDisk disk;
        if (!disk.mounted) {
            QSKIP("mounting a file system of the test's own takes the administrator");
        }
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.dir.path()));
        const QString store = disk.filePath("ortavel/settings.db");
        save(longTerm(QStringLiteral("copia")));
        settings::backUpStore(outside("copia.db"));
        save({"guardado"});
        const QByteArray before = bytesOf(store);
        if (readOnly) {
            QVERIFY(disk.readOnly());
        } else {
            disk.fill();
        }
        const QString failure =
            registryFailure([&] { settings::restoreStore(outside("copia.db")); });
        const QStringList left = filesBeside(store);
        qputenv("XDG_CONFIG_HOME", config);
        QVERIFY2(failure.contains(told), qPrintable(failure));
        QVERIFY2(failure.contains(QStringLiteral("ficaram como estavam")), qPrintable(failure));
        QCOMPARE(bytesOf(store), before);
        QCOMPARE(left, QStringList{"settings.db"});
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
