/*
 * Checks how term texts and company fields are saved and read through the functions of
 * SavedSettings. Most tests write with those functions or plant raw values through StoreFixture,
 * then read back through callbacks and compare the lines, the failure text and sometimes the raw
 * dump. A term text is a count, "Linhas", and numbered entries from "Linha0" on; the count alone
 * decides where the text ends. Several tests plant counts and types that a normal save would not
 * produce.
 */
#include <QElapsedTimer>
#include <QTest>

#include "settings/Registry.h"
#include "settings/SavedSettings.h"
#include "settings/tests/StoreFixture.h"

using settings::test::registryFailure;
using settings::test::StoreFixture;

using namespace settings;

namespace {

const QString kKey = QString::fromLatin1(kTermoAberturaKey);

// What a term window sees of a read: whether it was cleared, and its lines.
struct ReadResult {
    bool cleared = false;
    // Starts with a text so that a read that touched nothing can be told from one that cleared the
    // window and found no lines.
    QStringList lines{QStringLiteral("texto de arranque")};
    QString failure;
};

// Lines delivered before a failure stay in the result next to the message, which lets tests check
// how far a read got.
ReadResult readTerm(const QString& key = kKey) {
    ReadResult result;
    result.failure = registryFailure([&] {
        readTermText(key, {[&] {
                               result.cleared = true;
                               result.lines.clear();
                           },
                           [&](const QString& line) { result.lines.append(line); }});
    });
    return result;
}

QStringList numbered(int count, const QString& stem) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines << stem + QString::number(i);
    }
    return lines;
}

}  // namespace

class SavedSettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void valueNames() {
        QCOMPARE(lineName(0), QStringLiteral("Linha0"));
        QCOMPARE(lineName(10), QStringLiteral("Linha10"));
        QCOMPARE(valueName(CompanyField::Matr), QStringLiteral("Matr"));
    }

    // A key that was never saved is no error: neither callback runs, so the window keeps its
    // starting text.
    void missingKeyReadsNothingAndSaysNothing() {
        StoreFixture store;
        const ReadResult result = readTerm();
        QCOMPARE(result.failure, QString());
        QVERIFY(!result.cleared);
        QCOMPARE(result.lines, QStringList{QStringLiteral("texto de arranque")});
    }

    void savedTextReadsBackExactly_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("three") << QStringList{"TERMO", "", "O Ajudante"};
        // The empty last line must come back as a third line. Joining or splitting the text at
        // line breaks could easily lose it.
        QTest::newRow("last line empty") << QStringList{"a", "b", ""};
        QTest::newRow("empty text") << QStringList{};
        QTest::newRow("eleven") << numbered(11, QStringLiteral("linha "));
        QTest::newRow("accents and blanks")
            << QStringList{"Contem este livro     folhas", "INVENTÁRIO E BALANÇO  "};
        // Together with the test of the huge count this shows that the ceiling does not cut off
        // lines that are really stored.
        QTest::newRow("more lines than any stored count is trusted for")
            << numbered(kMaxStoredLines + 3, QStringLiteral("l"));
    }
    void savedTextReadsBackExactly() {
        QFETCH(QStringList, lines);
        StoreFixture store;
        writeTermText(kKey, lines);
        const ReadResult result = readTerm();
        QCOMPARE(result.failure, QString());
        QVERIFY(result.cleared);
        QCOMPARE(result.lines, lines);

        Registry registry;
        QVERIFY(registry.OpenKey(kKey, false));
        QCOMPARE(registry.ReadInteger(QStringLiteral("Linhas")), lines.size());
        // Entries count from 0, so after three lines "Linha3" must be empty; a save may not write
        // one entry too many.
        QCOMPARE(registry.ReadString(lineName(static_cast<int>(lines.size()))), QString());
    }

    // The second save writes a count of 2 and two lines, and "Linha2" to "Linha4" stay in the
    // store. Readers must therefore go by the count and not by which entries exist.
    void shorterSaveLeavesOlderEntriesUnread() {
        StoreFixture store;
        writeTermText(kKey, numbered(5, QStringLiteral("velha ")));
        writeTermText(kKey, QStringList{"nova 0", "nova 1"});
        QCOMPARE(readTerm().lines, (QStringList{"nova 0", "nova 1"}));
        Registry registry;
        QVERIFY(registry.OpenKey(kKey, false));
        QCOMPARE(registry.ReadString(QStringLiteral("Linha2")), QStringLiteral("velha 2"));
        QCOMPARE(registry.ReadString(QStringLiteral("Linha4")), QStringLiteral("velha 4"));
    }

    // The planted entries are Linha0, an empty Linha1 and Linha5. A count of 3 thus gives "zero"
    // and two empty lines, the last of them for an entry that does not exist, and never reaches
    // Linha5.
    void storedCounts_data() {
        QTest::addColumn<QByteArray>("linhas");  // raw DWORD, or a string when it starts with 's'
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("failure");
        QTest::newRow("zero") << QByteArray("\0\0\0\0", 4) << QStringList{} << QString();
        // Negative counts clear the window and deliver no lines, just as zero does.
        QTest::newRow("minus one") << QByteArray("\xFF\xFF\xFF\xFF") << QStringList{} << QString();
        QTest::newRow("most negative") << QByteArray("\0\0\0\x80", 4) << QStringList{} << QString();
        QTest::newRow("three, one stored")
            << QByteArray("\3\0\0\0", 4) << QStringList{"zero", "", ""} << QString();
        QTest::newRow("one, more stored")
            << QByteArray("\1\0\0\0", 4) << QStringList{"zero"} << QString();
        // In the failing rows the starting text remains, so the count has to be read before the
        // window is cleared. A short string fits into four bytes and fails by type, a long one by
        // size.
        QTest::newRow("short string") << QByteArray("sab") << QStringList{"texto de arranque"}
                                      << QStringLiteral("Invalid data type for 'Linhas'");
        QTest::newRow("long string") << QByteArray("sabcdef") << QStringList{"texto de arranque"}
                                     << QStringLiteral("Failed to get data for 'Linhas'");
        QTest::newRow("missing") << QByteArray() << QStringList{"texto de arranque"}
                                 << QStringLiteral("Failed to get data for 'Linhas'");
    }
    void storedCounts() {
        QFETCH(QByteArray, linhas);
        QFETCH(QStringList, lines);
        QFETCH(QString, failure);
        StoreFixture store;
        store.putString(kKey, QStringLiteral("Linha0"), "zero");
        store.putString(kKey, QStringLiteral("Linha1"), "");
        store.putString(kKey, QStringLiteral("Linha5"), "sobra");
        // The first byte tells the two forms apart, so a number whose lowest byte is 115, the code
        // of 's', cannot be used in the table. An empty entry plants no count at all.
        if (linhas.startsWith('s')) {
            store.putString(kKey, QStringLiteral("Linhas"), linhas.mid(1));
        } else if (!linhas.isEmpty()) {
            store.put(kKey, QStringLiteral("Linhas"), ValueType::Integer, linhas);
        }
        const QString before = store.dump();
        const ReadResult result = readTerm();
        QCOMPARE(result.failure, failure);
        QCOMPARE(result.lines, lines);
        QCOMPARE(store.dump(), before);  // reading never writes
    }

    // Linha1 is planted last but must be read second, so the order comes from the numbers and not
    // from the store. Reading ends at Linha2, and Linha3 is not delivered although it is valid.
    void wrongLineTypeStopsAfterTheLinesBeforeIt() {
        StoreFixture store;
        store.putInteger(kKey, QStringLiteral("Linhas"), 4);
        store.putString(kKey, QStringLiteral("Linha0"), "primeira");
        store.put(kKey, QStringLiteral("Linha2"), ValueType::Integer, QByteArray(4, '\0'));
        store.putString(kKey, QStringLiteral("Linha3"), "quarta");
        store.put(kKey, QStringLiteral("Linha1"), ValueType::ExpandString,
                  QByteArray("%TEMP%\0", 7));
        const ReadResult result = readTerm();
        QCOMPARE(result.failure, QStringLiteral("Invalid data type for 'Linha2'"));
        QCOMPARE(result.lines, (QStringList{"primeira", "%TEMP%"}));
    }

    // A damaged count must not make the program produce two thousand million lines. The result is
    // cut to kMaxStoredLines, with missing entries as empty lines and the stored one in its place.
    void hugeStoredCountOpensAtOnceWithinTheCeiling() {
        StoreFixture store;
        store.putInteger(kKey, QStringLiteral("Linhas"), 2147483647);
        store.putString(kKey, QStringLiteral("Linha1"), "segunda");
        const ReadResult result = readTerm();
        QCOMPARE(result.failure, QString());
        QCOMPARE(result.lines.size(), kMaxStoredLines);
        QCOMPARE(result.lines[0], QString());
        QCOMPARE(result.lines[1], QStringLiteral("segunda"));
        QCOMPARE(result.lines.last(), QString());
    }

    void failedSaveKeepsTheStoreAsItWas() {
        StoreFixture store;
        writeTermText(kKey, numbered(5, QStringLiteral("antiga ")));
        // By the time this entry is refused, the new count of 8 and the first three lines have
        // been written. Kept, they would mix new and old lines under a wrong count.
        store.refuseWritesOf(QStringLiteral("Linha3"));
        const QString before = store.dump();

        const QString failure =
            registryFailure([] { writeTermText(kKey, numbered(8, QStringLiteral("nova "))); });
        QCOMPARE(failure, QStringLiteral("Failed to set data for 'Linha3'"));
        QCOMPARE(store.dump(), before);
        QCOMPARE(readTerm().lines, numbered(5, QStringLiteral("antiga ")));
    }

    void saveIntoAFolderThatCannotBeMadeFailsOnTheFirstValue() {
        StoreFixture store;
        const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
        // The kernel does not let folders be made under /proc, so the store cannot be created
        // there.
        qputenv("XDG_CONFIG_HOME", "/proc/ortavel-nao-existe");
        const QString term = registryFailure([] { writeTermText(kKey, {"x"}); });
        const QString company = registryFailure([] { writeCompanyFields({"a", "b", "c", "d"}); });
        // The variable is put back before the comparisons, because a failing QCOMPARE returns at
        // once and would leave the bad folder set for later tests.
        qputenv("XDG_CONFIG_HOME", previous);
        // The name in each message shows what is written first: the count for a term, "Empresa"
        // for the company fields.
        QCOMPARE(term, QStringLiteral("Failed to set data for 'Linhas'"));
        QCOMPARE(company, QStringLiteral("Failed to set data for 'Empresa'"));
    }

    void companyFieldsRoundTripWithEmptyOnes() {
        StoreFixture store;
        writeCompanyFields({"Condomínio do Prédio Sol, Lda", "", "501234567", ""});
        // Filled with "x" so that empty fields pass only if the callback really reports them.
        CompanyTexts read{"x", "x", "x", "x"};
        readCompanyFields(
            [&](CompanyField f, const QString& text) { read[static_cast<std::size_t>(f)] = text; });
        QCOMPARE(read, (CompanyTexts{"Condomínio do Prédio Sol, Lda", "", "501234567", ""}));
        QVERIFY(store.dump().contains(QStringLiteral("|Sede|1|00|")));
    }

    // "Sede" is not planted and still arrives, as an empty text in its place. The wrong type of
    // "Matr", the last field, does not take back the three delivered before it.
    void companyFieldsReadInOrderAndStopAtAWrongType() {
        StoreFixture store;
        const QString key = QString::fromLatin1(kCabecalhoKey);
        store.putString(key, QStringLiteral("Empresa"), "Empresa, Lda");
        store.putString(key, QStringLiteral("Cont"), "500000000");
        store.put(key, QStringLiteral("Matr"), ValueType::Integer, QByteArray(4, '\0'));
        QList<CompanyField> order;
        QStringList texts;
        const QString failure = registryFailure([&] {
            readCompanyFields([&](CompanyField f, const QString& text) {
                order << f;
                texts << text;
            });
        });
        QCOMPARE(failure, QStringLiteral("Invalid data type for 'Matr'"));
        QCOMPARE(order, (QList<CompanyField>{CompanyField::Empresa, CompanyField::Sede,
                                             CompanyField::Cont}));
        QCOMPARE(texts, (QStringList{"Empresa, Lda", "", "500000000"}));
    }

    void failedCompanySaveKeepsTheStoreAsItWas() {
        StoreFixture store;
        writeCompanyFields({"A", "B", "C", "D"});
        // "Cont" is the third field, so two new texts have been written by then and must be
        // undone.
        store.refuseWritesOf(QStringLiteral("Cont"));
        const QString before = store.dump();
        QCOMPARE(registryFailure([] {
                     writeCompanyFields({"1", "2", "3", "4"});
                 }),
                 QStringLiteral("Failed to set data for 'Cont'"));
        QCOMPARE(store.dump(), before);
    }

    void nothingButTheTextsIsStored() {
        StoreFixture store;
        writeTermText(QString::fromLatin1(kTermoEncerramentoKey), {"a"});
        writeCompanyFields({"a", "b", "c", "d"});
        const QString dump = store.dump();
        // The dump has one row per key and per value. The 2 are "Linhas" and "Linha0", and the 4
        // are the company fields; any additional stored value would raise the sum above 11.
        QCOMPARE(dump.count(QLatin1Char('\n')), 5 + 2 + 4);  // keys, then values
    }
};

QTEST_GUILESS_MAIN(SavedSettingsTest)
#include "SavedSettingsTest.moc"
