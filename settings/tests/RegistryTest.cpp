/*
 * Drives the settings store through its Registry interface and checks the result in the SQLite
 * file underneath. Tests set up a StoreFixture before using a Registry, then seed data through
 * either of them, act, and compare values read back, a text dump of the store or the raw bytes of
 * the file. Expected errors are compared as text: registryFailure runs a callback and gives back
 * its failure message, which is empty when the callback succeeds. Later tests replace, damage,
 * lock or share the file, and check that a save either goes in whole or leaves the content as it
 * was.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QTest>
#include <functional>
#include <thread>

#include "settings/Companies.h"
#include "settings/Registry.h"
#include "settings/RegistryException.h"
#include "settings/SavedSettings.h"
#include "settings/tests/StoreFixture.h"

using settings::Registry;
using settings::ValueType;
using settings::test::registryFailure;
using settings::test::statementsRunBy;
using settings::test::StoreFixture;

namespace {

// The leading backslash makes the path start at the root. Without it, OpenKey continues from the
// key already open.
const QString kKey = QStringLiteral("\\Software\\KELMARO Lda\\ORV\\Teste");

constexpr ValueType kOther{99};  // a type the program never writes

// The statement that checks the whole file before it is written.
const QString kCheck = QStringLiteral("PRAGMA quick_check(1)");

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and its partner then runs once per row, each time with a new StoreFixture, so rows do not see
// each other's data.
class RegistryTest : public QObject {
    Q_OBJECT
  private slots:
    void openKeyWithoutCreateFindsOnlyExistingKeys() {
        StoreFixture store;
        Registry registry;
        QVERIFY(!registry.OpenKey(kKey, false));
        QVERIFY(!QFile::exists(store.storePath()));  // reading creates nothing

        // Creating the deepest key must create its parents too: the loop below opens two of them
        // that nothing created by name. Its third path differs from the stored one only in case,
        // so it must find the same key.
        QVERIFY(registry.OpenKey(kKey, true));
        registry.CloseKey();
        for (const char* path :
             {"\\Software", "\\Software\\KELMARO Lda", "\\SOFTWARE\\kelmaro lda\\orv\\TESTE"}) {
            Registry again;
            QVERIFY2(again.OpenKey(QString::fromUtf8(path), false), path);
        }
        Registry relative;
        QVERIFY(relative.OpenKey(QStringLiteral("\\Software\\KELMARO Lda"), false));
        // With no leading backslash this resolves under the key opened just before. The value
        // written here is then looked up through the absolute path, which proves that both paths
        // lead to one key, and as "n" instead of "N", because value names ignore case too.
        QVERIFY(relative.OpenKey(QStringLiteral("ORV\\Teste"), false));
        relative.WriteInteger(QStringLiteral("N"), 7);
        Registry check;
        QVERIFY(check.OpenKey(kKey, false));
        QCOMPARE(check.ReadInteger(QStringLiteral("n")), 7);
    }

    void storeFileIsPrivateToTheUser() {
        StoreFixture store;
        Registry registry;
        QVERIFY(registry.OpenKey(kKey, true));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(store.storePath()).constData(), &info), 0);
        // st_mode also carries the file type, so the mask keeps just the permission bits. 0600 is
        // read and write for the owner and nothing for group or others.
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    // The dump shows name, type number and bytes in hexadecimal. A string is type 1, one byte per
    // character with a closing zero: the ç of "Cabeçalho" is E7, and an empty text is still the
    // single byte 00. An integer is type 4, four bytes with the lowest first, so 11 is 0B000000
    // and -1 is FFFFFFFF.
    void writesKeepTypeAndExactBytes() {
        StoreFixture store;
        Registry registry;
        QVERIFY(registry.OpenKey(kKey, true));
        registry.WriteString(QStringLiteral("Texto"), QStringLiteral("Cabeçalho"));
        registry.WriteString(QStringLiteral("Vazio"), QString());
        registry.WriteInteger(QStringLiteral("Menos"), -1);
        registry.WriteInteger(QStringLiteral("Linhas"), 3);
        registry.WriteInteger(QStringLiteral("LINHAS"), 11);  // same value, other case
        const QString dump = store.dump();
        QVERIFY2(dump.contains(QStringLiteral("|Texto|1|43616265E7616C686F00|")), qPrintable(dump));
        QVERIFY2(dump.contains(QStringLiteral("|Vazio|1|00|")), qPrintable(dump));
        QVERIFY2(dump.contains(QStringLiteral("|Menos|4|FFFFFFFF|")), qPrintable(dump));
        QVERIFY2(dump.contains(QStringLiteral("|LINHAS|4|0B000000|")), qPrintable(dump));
        // QString::contains respects case by default, so this shows that the second write replaced
        // the value and took over its new spelling, and did not add a row beside the old one.
        QVERIFY2(!dump.contains(QStringLiteral("|Linhas|")), qPrintable(dump));
    }

    // An empty failure means that the read must succeed. Rows that fail expect the value 0,
    // because the test's variable starts at 0 and the exception leaves before the assignment.
    void readInteger_data() {
        QTest::addColumn<ValueType>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("failure");
        // The two messages show the order of the checks. More than four bytes fails with getData
        // whatever the type; data that fits but is not an Integer fails with badType. That is why
        // a string of 3 characters (4 bytes with its zero) and one of 4 characters (5 bytes) fail
        // differently.
        const QString getData = QStringLiteral("Failed to get data for 'Linhas'");
        const QString badType = QStringLiteral("Invalid data type for 'Linhas'");
        // The explicit length keeps the zero bytes. Without it QByteArray would stop at the first
        // one and hold a single byte.
        QTest::newRow("dword 3") << ValueType::Integer << QByteArray("\x03\0\0\0", 4) << 3
                                 << QString();
        QTest::newRow("4294967295 is -1")
            << ValueType::Integer << QByteArray("\xFF\xFF\xFF\xFF") << -1 << QString();
        QTest::newRow("largest") << ValueType::Integer << QByteArray("\xFF\xFF\xFF\x7F")
                                 << 2147483647 << QString();
        // Missing high bytes count as zero: 0x02 + 0x01 * 256 = 0x102, which is 258. By the same
        // rule the next row, with no bytes at all, reads as 0 without a failure.
        QTest::newRow("short dword")
            << ValueType::Integer << QByteArray("\x02\x01") << 0x102 << QString();
        QTest::newRow("empty dword") << ValueType::Integer << QByteArray() << 0 << QString();
        QTest::newRow("dword too long")
            << ValueType::Integer << QByteArray(8, '\1') << 0 << getData;
        QTest::newRow("string of 3 chars")
            << ValueType::String << QByteArray("abc\0", 4) << 0 << badType;
        QTest::newRow("string of 4 chars")
            << ValueType::String << QByteArray("abcd\0", 5) << 0 << getData;
        QTest::newRow("empty string") << ValueType::String << QByteArray(1, '\0') << 0 << badType;
        QTest::newRow("binary 4") << ValueType::Binary << QByteArray(4, '\1') << 0 << badType;
        QTest::newRow("big endian dword")
            << ValueType::IntegerBigEndian << QByteArray(4, '\1') << 0 << badType;
        QTest::newRow("expand string")
            << ValueType::ExpandString << QByteArray("1\0", 2) << 0 << badType;
        QTest::newRow("unknown type") << kOther << QByteArray(2, '\1') << 0 << badType;
        // Having no data does not excuse a wrong type here, unlike in ReadString, where an empty
        // value reads as an empty text.
        QTest::newRow("none type, no data") << ValueType::None << QByteArray() << 0 << badType;
    }
    void readInteger() {
        QFETCH(ValueType, type);
        QFETCH(QByteArray, data);
        QFETCH(int, value);
        QFETCH(QString, failure);
        StoreFixture store;
        // The fixture stores the given type and bytes as they are, which allows combinations that
        // WriteInteger does not produce, such as a two-byte integer.
        store.put(kKey, QStringLiteral("Linhas"), type, data);
        for (const bool whole : {false, true}) {  // value by value, or the key read whole
            Registry registry;
            QVERIFY(registry.OpenKey(kKey, false));
            if (whole) {
                registry.ReadWholeKey();
            }
            int read = 0;
            QCOMPARE(
                registryFailure([&] { read = registry.ReadInteger(QStringLiteral("Linhas")); }),
                failure);
            QCOMPARE(read, value);
        }
    }

    // A value that does not exist gives the same message as one that is too long. After CloseKey
    // even a value that does exist fails that way, so a closed Registry must not go on answering
    // from its last key.
    void readIntegerOfMissingValue() {
        StoreFixture store;
        store.putInteger(kKey, QStringLiteral("Outro"), 1);
        Registry registry;
        QVERIFY(registry.OpenKey(kKey, false));
        QCOMPARE(registryFailure([&] { registry.ReadInteger(QStringLiteral("Linhas")); }),
                 QStringLiteral("Failed to get data for 'Linhas'"));
        registry.CloseKey();
        QCOMPARE(registryFailure([&] { registry.ReadInteger(QStringLiteral("Outro")); }),
                 QStringLiteral("Failed to get data for 'Outro'"));
    }

    void readString_data() {
        QTest::addColumn<ValueType>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");
        const QString badType =
            QStringLiteral("Invalid data type for 'LINHA0'");  // the name as asked
        QTest::newRow("string") << ValueType::String << QByteArray("O Ajudante\0", 11)
                                << QStringLiteral("O Ajudante") << QString();
        // \xC1 is Á in a single byte. A hexadecimal escape takes in all the hexadecimal digits
        // that follow it; it ends here because R is not one. Keep that in mind when changing the
        // text.
        QTest::newRow("accents") << ValueType::String << QByteArray("DI\xC1RIO\0", 7)
                                 << QStringLiteral("DIÁRIO") << QString();
        QTest::newRow("one zero byte")
            << ValueType::String << QByteArray(1, '\0') << QString() << QString();
        // The closing zero is optional when reading: the text ends at the first zero byte or at
        // the end of the data, whichever comes first. The next row covers the other case, where
        // "cd" after the zero is dropped.
        QTest::newRow("no zero byte")
            << ValueType::String << QByteArray("abc") << QStringLiteral("abc") << QString();
        QTest::newRow("stops at first zero")
            << ValueType::String << QByteArray("ab\0cd\0", 6) << QStringLiteral("ab") << QString();
        // Names between percent signs come back as stored; the environment is not consulted.
        QTest::newRow("expand string literal")
            << ValueType::ExpandString << QByteArray("%PATH% 100%\0", 12)
            << QStringLiteral("%PATH% 100%") << QString();
        // Windows-1252 assigns no character to these five bytes. They must come back as the code
        // points of the same number, not as replacement characters, so that no data is lost.
        QTest::newRow("undefined bytes")
            << ValueType::String << QByteArray("\x81\x8D\x8F\x90\x9D\0", 6)
            << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)
            << QString();
        // Empty data gives an empty text even for an Integer, while the next row shows the same
        // type failing once it has bytes.
        QTest::newRow("no data of any type")
            << ValueType::Integer << QByteArray() << QString() << QString();
        QTest::newRow("dword") << ValueType::Integer << QByteArray(4, '\1') << QString() << badType;
        QTest::newRow("binary") << ValueType::Binary << QByteArray("x\0", 2) << QString()
                                << badType;
        QTest::newRow("multi string")
            << ValueType::MultiString << QByteArray("a\0\0", 3) << QString() << badType;
        QTest::newRow("unknown type") << kOther << QByteArray(1, 'x') << QString() << badType;
    }
    void readString() {
        QFETCH(ValueType, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QFETCH(QString, failure);
        StoreFixture store;
        store.put(kKey, QStringLiteral("Linha0"), type, data);
        for (const bool whole : {false, true}) {  // value by value, or the key read whole
            Registry registry;
            QVERIFY(registry.OpenKey(kKey, false));
            if (whole) {
                registry.ReadWholeKey();
            }
            QString read;
            QCOMPARE(registryFailure([&] { read = registry.ReadString(QStringLiteral("LINHA0")); }),
                     failure);
            QCOMPARE(read, text);
            // A missing string reads as empty without a failure, whereas ReadInteger throws for a
            // missing value. This must hold both before and after ReadWholeKey.
            QCOMPARE(registry.ReadString(QStringLiteral("Linha1")), QString());  // missing
        }
    }

    // A key read whole answers from what it read until it is written.
    void wholeKeyFollowsWrites() {
        StoreFixture store;
        Registry registry;
        registry.BeginUpdate();
        QVERIFY(registry.OpenKey(kKey, true));
        registry.WriteString(QStringLiteral("A"), QStringLiteral("antes"));
        registry.ReadWholeKey();
        QCOMPARE(registry.ReadString(QStringLiteral("a")), QStringLiteral("antes"));
        // The key was read whole before this write, so a copy in memory left unchanged would still
        // answer "antes". The read that follows must see the new text even though the update is
        // not yet committed.
        registry.WriteString(QStringLiteral("A"), QStringLiteral("depois"));
        QCOMPARE(registry.ReadString(QStringLiteral("A")), QStringLiteral("depois"));
        registry.CommitUpdate();
    }

    void largeStringHasNoLimit() {
        StoreFixture store;
        const QString big(10 * 1024 * 1024, QLatin1Char('x'));
        {
            // The inner scope destroys the writer before the reader is made, so the 10 MiB text
            // has to come from the store and not from anything the first Registry still holds.
            Registry registry;
            QVERIFY(registry.OpenKey(kKey, true));
            registry.WriteString(QStringLiteral("Grande"), big);
        }
        Registry registry;
        QVERIFY(registry.OpenKey(kKey, false));
        QCOMPARE(registry.ReadString(QStringLiteral("Grande")), big);
    }

    void writesWithoutAnOpenKeyFail() {
        StoreFixture store;
        Registry registry;
        QCOMPARE(registryFailure([&] { registry.WriteInteger(QStringLiteral("Linhas"), 1); }),
                 QStringLiteral("Failed to set data for 'Linhas'"));
        QCOMPARE(registryFailure(
                     [&] { registry.WriteString(QStringLiteral("Empresa"), QStringLiteral("x")); }),
                 QStringLiteral("Failed to set data for 'Empresa'"));
        QVERIFY(registry.OpenKey(kKey, true));
        registry.CloseKey();
        QCOMPARE(registryFailure([&] { registry.WriteInteger(QStringLiteral("Linhas"), 1); }),
                 QStringLiteral("Failed to set data for 'Linhas'"));
    }

    // The first block fails halfway through an update and the second completes one, which also
    // shows that the abandoned update left no lock behind.
    void updateIsAllOrNothing() {
        StoreFixture store;
        store.putInteger(kKey, QStringLiteral("A"), 1);
        // Makes the third write fail after A and B have been accepted, so there is something to
        // undo.
        store.refuseWritesOf(QStringLiteral("C"));
        const QString before = store.dump();
        {
            Registry registry;
            registry.BeginUpdate();
            // The new key is created inside the update, so it must disappear along with the
            // values.
            QVERIFY(registry.OpenKey(kKey + QStringLiteral("\\Nova"), true));
            registry.WriteInteger(QStringLiteral("A"), 2);
            registry.WriteInteger(QStringLiteral("B"), 2);
            QCOMPARE(registryFailure([&] { registry.WriteInteger(QStringLiteral("C"), 2); }),
                     QStringLiteral("Failed to set data for 'C'"));
        }
        // The Registry went out of scope without CommitUpdate, and that alone must roll everything
        // back. Comparing whole dumps also catches a leftover key, which reading the values would
        // not.
        QCOMPARE(store.dump(), before);
        {
            Registry registry;
            registry.BeginUpdate();
            QVERIFY(registry.OpenKey(kKey, true));
            registry.WriteInteger(QStringLiteral("A"), 3);
            registry.CommitUpdate();
        }
        Registry registry;
        QVERIFY(registry.OpenKey(kKey, false));
        QCOMPARE(registry.ReadInteger(QStringLiteral("A")), 3);
    }

    // The whole file is checked the first time this program writes it, after
    // taking the write lock and once however many keys the save opens; then
    // only when another program has changed it since, so that a save costs
    // the same however much the store holds.
    void fileIsCheckedFirstAndWhenChangedElsewhere_data() {
        // "before" names the state that the test builds before the save, "save" is the action to
        // watch, and "steps" lists the transaction and check statements expected from it, in
        // order.
        QTest::addColumn<QString>("before");
        QTest::addColumn<std::function<void()>>("save");
        QTest::addColumn<QStringList>("steps");
        const QStringList update = {"BEGIN IMMEDIATE", "COMMIT"};
        // BEGIN IMMEDIATE takes SQLite's write lock at once and not at the first write. With the
        // check after it, no other writer can change the file between the check and the commit.
        const QStringList checked = {"BEGIN IMMEDIATE", kCheck, "COMMIT"};
        const QStringList lines = {QStringLiteral("um"), QStringLiteral("dois")};
        const settings::CompanyTexts company = {"Sol, Lda", "Faro", "500100200", "1"};
        // Captured by copy because the callback is stored in the table and runs after this
        // function has returned; a reference to lines would dangle by then.
        const auto term = std::function<void()>([=] {
            settings::writeTermText(QString::fromLatin1(settings::kTermoAberturaKey), lines);
        });
        const auto threeKeys = std::function<void()>([] {
            Registry registry;
            registry.BeginUpdate();
            for (const char* key : {"\\A", "\\A\\B", "\\C"}) {
                QVERIFY(registry.OpenKey(QString::fromLatin1(key), true));
                registry.WriteInteger(QStringLiteral("N"), 1);
            }
            registry.CommitUpdate();
        });
        // Without BeginUpdate the expected list has no BEGIN or COMMIT. When the file was changed
        // elsewhere, the check stands alone in it and still runs once for the two keys.
        const auto twoKeysOutside = std::function<void()>([] {
            Registry registry;
            for (const char* key : {"\\A", "\\C"}) {
                QVERIFY(registry.OpenKey(QString::fromLatin1(key), true));
                registry.WriteInteger(QStringLiteral("N"), 1);
            }
        });
        QTest::newRow("term, first save") << "none" << term << checked;
        QTest::newRow("term") << "this program" << term << update;
        QTest::newRow("term, the file changed by another program")
            << "another program" << term << checked;
        QTest::newRow("term, the file put back from a copy") << "copy put back" << term << checked;
        QTest::newRow("header fields")
            << "this program"
            << std::function<void()>([=] { settings::writeCompanyFields(company); }) << update;
        // Saving and deleting are two separate updates, so BEGIN IMMEDIATE and COMMIT are expected
        // twice, with no check in between: the program's own commit does not count as a change
        // from elsewhere.
        QTest::newRow("company removed") << "this program" << std::function<void()>([=] {
            settings::saveCompany(company);
            settings::deleteCompany(company[0]);
        }) << update + update;
        QTest::newRow("last page") << "this program" << std::function<void()>([] {
            settings::writeLastPage(QStringLiteral("Sol, Lda"), QStringLiteral("Diário"), 7);
        }) << update;
        QTest::newRow("three keys in one update") << "this program" << threeKeys << update;
        QTest::newRow("three keys in one update, the file changed by another program")
            << "another program" << threeKeys << checked;
        QTest::newRow("two keys outside an update")
            << "this program" << twoKeysOutside << QStringList();
        QTest::newRow("two keys outside an update, the file changed by another program")
            << "another program" << twoKeysOutside << QStringList{kCheck};
    }
    void fileIsCheckedFirstAndWhenChangedElsewhere() {
        QFETCH(QString, before);
        QFETCH(std::function<void()>, save);
        QFETCH(QStringList, steps);
        StoreFixture store;
        if (before != QLatin1String("none")) {
            // This write counts as the program's own first save, so "this program" rows expect no
            // further check.
            store.putInteger(kKey, QStringLiteral("Linhas"), 1);
        }
        if (before == QLatin1String("another program")) {
            // Raw SQL run by the fixture goes round Registry and so stands for a change made by
            // another program.
            store.execute(QStringLiteral("INSERT INTO keys VALUES ('outra', 'Outra')"));
        } else if (before == QLatin1String("copy put back")) {
            // The content stays the same, but the path now leads to a different file. The check
            // must run even so, which means that equal content is not enough to skip it.
            const QString copy = store.storePath() + QStringLiteral(".copia");
            QVERIFY(QFile::copy(store.storePath(), copy));
            QVERIFY(QFile::remove(store.storePath()));
            QVERIFY(QFile::rename(copy, store.storePath()));
        }
        const QStringList run = statementsRunBy(save);
        QStringList seen;
        for (const QString& sql : run) {
            // Other statements are ignored, so the test does not depend on how values are read or
            // written. ROLLBACK is kept so that a save that was undone cannot pass for a committed
            // one.
            if (sql == kCheck || sql.startsWith(QLatin1String("BEGIN")) ||
                sql == QLatin1String("COMMIT") || sql == QLatin1String("ROLLBACK")) {
                seen << sql;
            }
        }
        QCOMPARE(seen, steps);
    }

    // A page damaged where this program did not see it happen (the file's
    // time put back as it was) is found when a write meets it: the store is
    // reported as damaged and left as it is.
    void damageMetByAWriteIsReportedAndLeftAlone() {
        StoreFixture store;
        // 400 values of 300 bytes are about 120,000 bytes, or some 29 pages of 4096, well above
        // the 8 pages required below.
        for (int i = 0; i < 400; ++i) {
            store.putString(kKey, QStringLiteral("Linha%1").arg(i), QByteArray(300, 'a'));
        }
        const QByteArray path = QFile::encodeName(store.storePath());
        // Taken before the damage is done, since these are the times to be put back afterwards.
        struct stat info {};
        QCOMPARE(::stat(path.constData(), &info), 0);
        QFile file(store.storePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        QVERIFY(file.size() > 8 * pageSize);
        // Starts at page 1 to leave the first page, which holds SQLite's file header, intact: the
        // file still opens as a database and the damage shows up later. Overwriting the first 64
        // bytes of a page destroys its own header without changing the file's size.
        for (qint64 page = 1; page < file.size() / pageSize; ++page) {
            file.seek(page * pageSize);
            file.write(QByteArray(64, '\xA5'));
        }
        file.close();
        // utimensat expects the access time first and the modification time second. It must run
        // after close, because flushing the buffered writes would set a new modification time.
        const timespec times[2] = {info.st_atim, info.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray damaged = file.readAll();
        file.close();

        const QString message = registryFailure([&] {
            Registry registry;
            registry.BeginUpdate();
            QVERIFY(registry.OpenKey(kKey, true));
            // Rewriting all the values leads the writes to the damaged pages. Which one fails
            // first does not matter, as the exception ends the callback before the commit.
            for (int i = 0; i < 400; ++i) {
                registry.WriteString(QStringLiteral("Linha%1").arg(i), QStringLiteral("b"));
            }
            registry.CommitUpdate();
        });
        QVERIFY2(message.contains(QStringLiteral("danificado")), qPrintable(message));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
    }

    void damagedStoreIsReportedAndLeftAlone_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text file") << QByteArray("Isto não é uma base de dados.\n").repeated(200);
        // The signature that opens an SQLite file is 16 bytes including its closing zero, hence
        // the explicit length. With 84 more bytes the content is exactly as long as SQLite's
        // 100-byte header, but the rest of its fields are nonsense.
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("header only") << header + QByteArray(84, '\x07');
        // A sound database without the store's tables must be refused too, and must not have those
        // tables added to it.
        QTest::newRow("another program's database") << StoreFixture::databaseMadeBy(
            "CREATE TABLE notas (texto TEXT); INSERT INTO notas VALUES ('reunião');");
    }
    void damagedStoreIsReportedAndLeftAlone() {
        QFETCH(QByteArray, content);
        StoreFixture store;
        QVERIFY(QDir().mkpath(QFileInfo(store.storePath()).absolutePath()));
        QFile file(store.storePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        for (bool create : {false, true}) {
            Registry registry;
            // Any of the three calls may be the one that throws; just the message matters. It must
            // come whether or not the key may be created.
            const QString message = registryFailure([&] {
                registry.BeginUpdate();
                registry.OpenKey(kKey, create);
                registry.WriteInteger(QStringLiteral("Linhas"), 1);
            });
            QVERIFY2(message.contains(QStringLiteral("danificado")), qPrintable(message));
            QVERIFY2(message.contains(store.storePath()), qPrintable(message));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // No journal, backup or replacement file may be left beside the store.
        QCOMPARE(QDir(QFileInfo(store.storePath()).absolutePath()).entryList(QDir::Files),
                 QStringList{QStringLiteral("settings.db")});
    }

    void truncatedStoreIsReportedAndLeftAlone() {
        StoreFixture store;
        for (int i = 0; i < 400; ++i) {
            store.putString(kKey, QStringLiteral("Linha%1").arg(i), QByteArray(300, 'a'));
        }
        QFile file(store.storePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first half keeps the header, so the file still looks like a database but ends before
        // the pages it refers to.
        const QByteArray half = file.readAll().left(file.size() / 2);
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(half);
        file.close();

        Registry registry;
        const QString message = registryFailure([&] {
            registry.BeginUpdate();
            // The damage must be reported by the time the key is opened, before a value is
            // written.
            registry.OpenKey(kKey, true);
        });
        QVERIFY2(message.contains(QStringLiteral("danificado")), qPrintable(message));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), half);
    }

    void readOnlyStoreRefusesTheKey() {
        StoreFixture store;
        store.putInteger(kKey, QStringLiteral("Linhas"), 1);
        QVERIFY(QFile::setPermissions(store.storePath(), QFile::ReadOwner));
        Registry registry;
        // Even opening without create is refused when the file cannot be written. OpenKey returns
        // false here and does not throw, and the write below then fails as it does with no open
        // key.
        QVERIFY(!registry.OpenKey(kKey, false));
        QVERIFY(!registry.OpenKey(kKey, true));
        QCOMPARE(registryFailure([&] { registry.WriteInteger(QStringLiteral("Linhas"), 2); }),
                 QStringLiteral("Failed to set data for 'Linhas'"));
    }

    void storeHeldByAnotherInstanceIsReportedAsBusy() {
        StoreFixture store;
        store.putInteger(kKey, QStringLiteral("Linhas"), 1);
        const QString before = store.dump();
        Registry holder;
        // The holder keeps its update open until the end of the test, so the other Registry cannot
        // get the write lock however long it waits. Its failure must say that another instance has
        // the store, not that the store is damaged.
        holder.BeginUpdate();
        QVERIFY(holder.OpenKey(kKey, true));
        holder.WriteInteger(QStringLiteral("Linhas"), 5);

        Registry other;
        const QString message = registryFailure([&] {
            other.BeginUpdate();
            other.OpenKey(kKey, true);
        });
        QVERIFY2(message.contains(QStringLiteral("outra instância")), qPrintable(message));
        QCOMPARE(store.dump(), before);  // the holder has not committed
    }

    // In contrast to a holder that never lets go, these two release the lock after each save, so a
    // writer that finds the store taken has to wait its turn and not fail.
    void twoInstancesSavingAtOnceBothSucceed() {
        StoreFixture store;
        constexpr int kSaves = 100;
        auto saver = [&](const QString& name, QString* failure) {
            // Stops at the first failure; otherwise the next successful save would overwrite the
            // message with an empty one.
            for (int i = 0; i < kSaves && failure->isEmpty(); ++i) {
                *failure = registryFailure([&] {
                    Registry registry;
                    registry.BeginUpdate();
                    registry.OpenKey(kKey, true);
                    registry.WriteInteger(name, i);
                    registry.WriteInteger(name + QStringLiteral("Copia"), i);
                    registry.CommitUpdate();
                });
            }
        };
        QString failureA, failureB;
        std::thread a(saver, QStringLiteral("A"), &failureA);
        std::thread b(saver, QStringLiteral("B"), &failureB);
        // Both threads must end before their failure texts are read, since each thread writes to
        // its own without a lock.
        a.join();
        b.join();
        QCOMPARE(failureA, QString());
        QCOMPARE(failureB, QString());
        Registry registry;
        QVERIFY(registry.OpenKey(kKey, false));
        for (const char* name : {"A", "ACopia", "B", "BCopia"}) {
            // The loop counts from 0, so the last save of each thread writes 99. Finding it in all
            // four values shows that neither thread's updates wiped out the other's.
            QCOMPARE(registry.ReadInteger(QString::fromLatin1(name)), kSaves - 1);
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(RegistryTest)
#include "RegistryTest.moc"
