/*
 * Tests the check of taxpayer numbers and the stored lists of companies, last pages and printed
 * runs, both through the settings functions and by looking at the raw values beneath them. Each
 * test that touches the store first creates a StoreFixture, then saves through the program's
 * functions, and in places overwrites single values by hand to imitate damage or an older program.
 * The helpers read the list back in two ways, in stored order and as the companies window gets it,
 * and turn a failed read into its message. Where a refused change must write nothing, the test
 * compares dumps of the store taken before and after it.
 */
#include <QTest>
#include <algorithm>

#include "settings/Companies.h"
#include "settings/Nipc.h"
#include "settings/Registry.h"
#include "settings/tests/StoreFixture.h"

using settings::test::registryFailure;
using settings::test::StoreFixture;

using namespace settings;

// Lets Qt Test carry a NipcCheck in a table column and fetch it back. The macro specialises a Qt
// template, so it has to stand outside every namespace and name the type in full.
Q_DECLARE_METATYPE(settings::NipcCheck)

namespace {

// The tests use these keys to read and overwrite values directly, past the functions under test.
const QString kCompanies = QString::fromLatin1(kEmpresasKey);
const QString kNumbering = QString::fromLatin1(kNumeracaoKey);

// A valid taxpayer number of the name's own ("5", seven digits from the
// name as companyNameKey has it, the check digit): companies of other
// names are other taxpayers.
QString taxpayerOf(const QString& name) {
    // The remainder has at most seven digits and is padded with zeros to exactly seven, so the
    // text has eight characters whatever the hash. A remainder of 42 gives "50000042".
    QString digits =
        QStringLiteral("5%1").arg(qHash(companyNameKey(name)) % 10000000, 7, 10, QLatin1Char('0'));
    // The digits weigh 9 down to 2 from left to right. For "50000042" the sum is 5 * 9 + 4 * 3 + 2
    // * 2 = 61.
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        sum += digits[i].digitValue() * (9 - i);
    }
    // 61 leaves 6 when divided by 11, so the check digit is 5 and the number 500000425. Remainders
    // 0 and 1 would give 11 and 10, which are no single digit; both become 0.
    const int check = 11 - sum % 11;
    return digits + QString::number(check >= 10 ? 0 : check);
}

// The four texts stand in the order the tests index them by: name, address, taxpayer number,
// registration. Their stored values are Empresa, Sede, Cont and Matr followed by the entry's
// index.
CompanyTexts company(const QString& name, const QString& cont) {
    return {name, QStringLiteral("Rua Direita, 1 Faro"), cont, QStringLiteral("Faro 1234")};
}

// Gives the same number for the same name each time, also in another case, so an expected company
// can be built anew and compared with the one read.
CompanyTexts company(const QString& name) {
    return company(name, taxpayerOf(name));
}

// Collects the companies in stored order. Those handed over before a read fails stay in the list,
// so a test can check both how far the read came and, through failure, what stopped it. Without
// failure, a read that stops early shows only as a shorter list.
QList<CompanyTexts> savedCompanies(QString* failure = nullptr) {
    QList<CompanyTexts> list;
    const QString message =
        registryFailure([&] { readCompanies([&](const CompanyTexts& c) { list << c; }); });
    if (failure != nullptr) {
        *failure = message;
    }
    return list;
}

// The values of one key as the store holds them, "name=text" or "name=#n".
QStringList valuesOf(const QString& key, const QStringList& names) {
    Registry registry;
    QStringList out;
    // Opens without creating the key, so that looking at the store does not change it. A key that
    // is not there gives an empty list, which differs from a list of empty values.
    if (!registry.OpenKey(key, false)) {
        return out;
    }
    for (const QString& name : names) {
        out << name + QLatin1Char('=') +
                   (name.startsWith(QLatin1String("Numero")) || name.startsWith("Folha")
                        ? QLatin1Char('#') + QString::number(registry.ReadInteger(name))
                        : registry.ReadString(name));
    }
    registry.CloseKey();
    return out;
}

// What the companies window lists: the names, in the order read, and
// whether the store gave them in name order.
struct Listed {
    QStringList names;
    bool inNameOrder = false;
    QString failure;
};

// Reads through readCompanyListing, the counterpart of savedCompanies. Companies placed in the
// listing before a failure are kept, as damagedCompanies checks.
Listed listedCompanies() {
    CompanyListing listing;
    Listed listed;
    listed.failure = registryFailure([&] { readCompanyListing(listing); });
    for (const ListedCompany& company : listing.companies) {
        listed.names << company.name;
    }
    listed.inNameOrder = listing.inNameOrder;
    return listed;
}

// The names in the order readCompanies gives them.
QStringList savedNames() {
    QStringList names;
    for (const CompanyTexts& c : savedCompanies()) {
        names << c[0];
    }
    return names;
}

}  // namespace

// Qt Test calls each private slot as a test of its own; one with a twin ending in _data runs once
// for each row of that twin, so the column names and types must match the QFETCH lines.
class CompaniesTest : public QObject {
    Q_OBJECT
  private slots:
    // The check and the first digits it tells a number by: one, or two
    // where the first alone does not tell (4, 7, 9), or the first that no
    // number starts with.
    void nipcCheckTellsWhatIsWrong_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NipcCheck>("check");
        QTest::addColumn<QString>("leading");
        QTest::newRow("valid") << "123456789" << NipcCheck::Valid << "1";
        QTest::newRow("valid, company") << "500000000" << NipcCheck::Valid << "5";
        // This row and the next two hold the edges of the rule. 1 * 9 + 1 * 2 = 11 leaves 0, and
        // 11 - 0 becomes 0; 50123456 sums to 122, leaves 1, and 11 - 1 becomes 0 too; 45 sums to
        // 76, leaves 10, and gives 1.
        QTest::newRow("remainder 0 gives 0") << "100000010" << NipcCheck::Valid << "1";
        QTest::newRow("remainder 1 gives 0") << "501234560" << NipcCheck::Valid << "5";
        QTest::newRow("remainder 10 gives 1") << "450000001" << NipcCheck::Valid << "45";
        QTest::newRow("in groups of three") << " 123 456 789 " << NipcCheck::Valid << "1";
        QTest::newRow("country prefix") << "PT507312457" << NipcCheck::Valid << "5";
        QTest::newRow("prefix and groups") << "PT 507 312 457" << NipcCheck::Valid << "5";
        QTest::newRow("prefix in small letters") << "pt507312457" << NipcCheck::Valid << "5";
        QTest::newRow("prefix and a wrong digit")
            << "PT507312458" << NipcCheck::BadCheckDigit << "5";
        // Without exactly nine digits after the optional prefix there are no leading digits to
        // tell, so the third column is empty in all such rows.
        QTest::newRow("prefix alone") << "PT" << NipcCheck::NotNineDigits << "";
        QTest::newRow("prefix after the digits") << "507312457PT" << NipcCheck::NotNineDigits << "";
        QTest::newRow("another country's prefix")
            << "ES507312457" << NipcCheck::NotNineDigits << "";
        QTest::newRow("public body") << "600000001" << NipcCheck::Valid << "6";
        QTest::newRow("70") << "700000003" << NipcCheck::Valid << "70";
        QTest::newRow("8") << "800000005" << NipcCheck::Valid << "8";
        QTest::newRow("90, a condominium") << "900000007" << NipcCheck::Valid << "90";
        QTest::newRow("91") << "910000000" << NipcCheck::Valid << "91";
        QTest::newRow("98") << "980000009" << NipcCheck::Valid << "98";
        QTest::newRow("99") << "990000001" << NipcCheck::Valid << "99";
        // From here to the row of 97 the check digit is right, so the start alone is at fault.
        // 400000008, for example, sums to 36, leaves 3 and needs 8.
        QTest::newRow("all zeros") << "000000000" << NipcCheck::BadFirstDigits << "0";
        QTest::newRow("4 but not 45") << "400000008" << NipcCheck::BadFirstDigits << "40";
        QTest::newRow("44") << "440000009" << NipcCheck::BadFirstDigits << "44";
        QTest::newRow("73") << "730000001" << NipcCheck::BadFirstDigits << "73";
        QTest::newRow("76") << "760000000" << NipcCheck::BadFirstDigits << "76";
        QTest::newRow("92") << "920000002" << NipcCheck::BadFirstDigits << "92";
        QTest::newRow("97") << "970000006" << NipcCheck::BadFirstDigits << "97";
        // Eight zeros need the check digit 0, so the 1 is wrong as well. The start is told before
        // the check digit.
        QTest::newRow("bad start and check digit")
            << "000000001" << NipcCheck::BadFirstDigits << "0";
        QTest::newRow("wrong check digit") << "123456780" << NipcCheck::BadCheckDigit << "1";
        // The number of the first row with its first two digits swapped: the sum goes from 156 to
        // 157, the remainder from 2 to 3, and the digit needed from 9 to 8.
        QTest::newRow("two digits swapped") << "213456789" << NipcCheck::BadCheckDigit << "2";
        QTest::newRow("remainder 1, check 1") << "501234561" << NipcCheck::BadCheckDigit << "5";
        QTest::newRow("eight digits") << "12345678" << NipcCheck::NotNineDigits << "";
        QTest::newRow("ten digits") << "1234567890" << NipcCheck::NotNineDigits << "";
        QTest::newRow("a letter") << "12345678A" << NipcCheck::NotNineDigits << "";
        // Nine characters that Unicode counts as decimal digits, so QChar::isDigit would accept
        // them. Only 0 to 9 count here.
        QTest::newRow("Arabic-Indic digits")
            << QString::fromUtf8("١٢٣٤٥٦٧٨٩") << NipcCheck::NotNineDigits << "";
        QTest::newRow("empty") << "" << NipcCheck::Empty << "";
        QTest::newRow("blanks only") << "   " << NipcCheck::Empty << "";
    }
    void nipcCheckTellsWhatIsWrong() {
        QFETCH(QString, text);
        QFETCH(NipcCheck, check);
        QFETCH(QString, leading);
        QCOMPARE(checkNipc(text), check);
        QCOMPARE(nipcLeadingDigits(text), leading);
    }

    // Indexed values under one key: a name's backslash is a character of a
    // value, never a step in the key tree.
    void companiesStoredForm() {
        StoreFixture store;
        saveCompany(company(QStringLiteral("Sol\\Mar, Lda"), QStringLiteral("123456789")));
        saveCompany(company(QStringLiteral("Condomínio Rua A, 5"), QString()));
        QCOMPARE(valuesOf(kCompanies,
                          {"Numero", "Empresa0", "Cont0", "Matr0", "Empresa1", "Cont1", "Sede1"}),
                 QStringList({"Numero=#2", "Empresa0=Sol\\Mar, Lda", "Cont0=123456789",
                              "Matr0=Faro 1234", "Empresa1=Condomínio Rua A, 5",
                              "Cont1=", "Sede1=Rua Direita, 1 Faro"}));
        // The dump shows the key itself but no key below it, so the backslash in the name opened
        // no level of its own.
        const QString dump = store.dump();
        QVERIFY2(dump.contains("Software\\KELMARO Lda\\ORV\\Empresas|\n"), qPrintable(dump));
        QVERIFY2(!dump.contains("Empresas\\"), qPrintable(dump));
        QCOMPARE(savedCompanies(),
                 QList<CompanyTexts>({company(QStringLiteral("Sol\\Mar, Lda"), "123456789"),
                                      company(QStringLiteral("Condomínio Rua A, 5"), QString())}));
    }

    void sameNameReplaces_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("as saved") << "Sol Nascente, Lda";
        QTest::newRow("other case") << "SOL NASCENTE, LDA";
        QTest::newRow("blanks around") << "  Sol Nascente, Lda ";
    }
    void sameNameReplaces() {
        QFETCH(QString, name);
        StoreFixture store;
        saveCompany(company(QStringLiteral("Outra, SA")));
        saveCompany(company(QStringLiteral("Sol Nascente, Lda")));
        // Names match with case and outer blanks aside, yet the name is stored as it was last
        // given, blanks included. The entry keeps its place, second after "Outra, SA", and its
        // number is replaced.
        saveCompany(company(name, QStringLiteral("500000000")));
        QCOMPARE(savedCompanies(), QList<CompanyTexts>({company(QStringLiteral("Outra, SA")),
                                                        company(name, "500000000")}));
    }

    // The last company fills the gap; the removed one's texts are gone.
    void deleteMovesTheLastIntoTheGap() {
        StoreFixture store;
        for (const char* name : {"A", "B", "C"}) {
            saveCompany(company(QString::fromLatin1(name)));
        }
        // A, B and C stand at 0, 1 and 2. Removing A moves C to 0 and leaves B at 1, so only one
        // entry has to be rewritten, whatever the length of the list.
        deleteCompany(QStringLiteral(" a"));
        QCOMPARE(savedCompanies(), QList<CompanyTexts>({company("C"), company("B")}));
        QCOMPARE(valuesOf(kCompanies, {"Numero", "Empresa2", "Sede2", "Cont2", "Matr2"}),
                 QStringList({"Numero=#2", "Empresa2=", "Sede2=", "Cont2=", "Matr2="}));
        // Deleting a name that is not in the list must leave the store as it was, to the byte.
        const QString before = store.dump();
        deleteCompany(QStringLiteral("Z"));
        QCOMPARE(store.dump(), before);
        deleteCompany(QStringLiteral("B"));
        deleteCompany(QStringLiteral("C"));
        QCOMPARE(savedCompanies(), QList<CompanyTexts>());
    }

    // Damaged values behave as elsewhere in the store: the read stops with
    // the store's message, and a save that would need them writes nothing.
    void damagedCompanies_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ValueType>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("readBefore");
        QTest::newRow("count as a short string")
            << "Numero" << ValueType::String << QByteArray("2\0", 2)
            << "Invalid data type for 'Numero'" << 0;
        // Eight bytes are more than an integer holds, and this gives another message than a value
        // of the wrong type.
        QTest::newRow("count too long") << "Numero" << ValueType::Binary << QByteArray(8, '\0')
                                        << "Failed to get data for 'Numero'" << 0;
        // The first company is read whole before the second name fails, hence one company read.
        QTest::newRow("a name as a number")
            << "Empresa1" << ValueType::Integer << QByteArray(4, '\1')
            << "Invalid data type for 'Empresa1'" << 1;
    }
    void damagedCompanies() {
        QFETCH(QString, name);
        QFETCH(ValueType, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, failure);
        QFETCH(int, readBefore);
        StoreFixture store;
        saveCompany(company("A"));
        saveCompany(company("B"));
        store.put(kCompanies, name, type, data);
        QString message;
        QCOMPARE(savedCompanies(&message).size(), readBefore);
        QCOMPARE(message, failure);
        const Listed listed = listedCompanies();
        QCOMPARE(listed.names, QStringList({"A", "B"}).mid(0, readBefore));
        QCOMPARE(listed.failure, failure);
        // Taken after the damage, so that the comparison shows only what the refused save did. The
        // save needs the count and the names already there, and must fail before its first write.
        const QString before = store.dump();
        QCOMPARE(registryFailure([] { saveCompany(company("C")); }), failure);
        QCOMPARE(store.dump(), before);
    }

    // The list is read as each value would be read by its name: a name in
    // another case is the same value, an index written otherwise ("Sede01")
    // names no field, a text ends at its first zero byte, an empty value of
    // any type reads as empty, and a second failing value leaves the first
    // one told.
    void valuesAreReadAsTheirNamesSay() {
        StoreFixture store;
        saveCompany(company("A"));
        saveCompany(company("B"));
        // Replaces Sede0, since value names ignore case. The 15 bytes are "Rua Nova", a zero,
        // "resto" and the literal's own closing zero; the text read stops at the first zero.
        store.put(kCompanies, QStringLiteral("SEDE0"), ValueType::String,
                  QByteArray("Rua Nova\0resto", 15));
        store.put(kCompanies, QStringLiteral("Sede01"), ValueType::String, "Outra\0");
        store.put(kCompanies, QStringLiteral("Matr1"), ValueType::Binary, QByteArray());
        const QList<CompanyTexts> listed = savedCompanies();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0][1], QStringLiteral("Rua Nova"));
        QCOMPARE(listed[1][3], QString());
        // Matr1 is damaged first, but Cont1 comes before it among a company's fields, so Cont1 is
        // the one told, whatever the order of the writes.
        store.put(kCompanies, QStringLiteral("Matr1"), ValueType::Integer, QByteArray(4, '\1'));
        store.put(kCompanies, QStringLiteral("Cont1"), ValueType::Binary, QByteArray(4, '\1'));
        QString message;
        QCOMPARE(savedCompanies(&message).size(), 1);
        QCOMPARE(message, QStringLiteral("Invalid data type for 'Cont1'"));
        QCOMPARE(listedCompanies().names, QStringList{"A"});
        QCOMPARE(listedCompanies().failure, QStringLiteral("Invalid data type for 'Cont1'"));
    }

    // A count past the stored entries reads no blank companies; a count of 0
    // or less reads none.
    void countAgainstEntries_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("listed");
        QTest::newRow("larger") << 5 << 2;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -1 << 0;
        // A reader that trusted this count would go through two thousand million indexes; the
        // entries stored have to bound the read.
        QTest::newRow("huge") << 2000000000 << 2;
    }
    void countAgainstEntries() {
        QFETCH(int, count);
        QFETCH(int, listed);
        StoreFixture store;
        saveCompany(company("A"));
        saveCompany(company("B"));
        // Only the count changes; the entries A and B stay. That is why a count of 0 must hide
        // them while 5 finds just the two.
        store.putInteger(kCompanies, "Numero", count);
        QCOMPARE(savedCompanies().size(), listed);
        QCOMPARE(listedCompanies().names.size(), listed);
    }

    // Every change of the list keeps its name order beside it (Portuguese,
    // case and accents aside at first), so the list is read in that order,
    // each company's other fields read from its place.
    void listingKeepsTheNameOrder_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("names");
        const QStringList four = {"Álvaro & Filhos", "ana, Lda", "Beira\\Mar", "Zé, SA"};
        QTest::newRow("saved") << "save" << four;
        QTest::newRow("one saved again")
            << "save again" << QStringList{"Álvaro & Filhos", "ANA, LDA", "Beira\\Mar", "Zé, SA"};
        QTest::newRow("imported") << "import"
                                  << QStringList{"Álvaro & Filhos", "ana, Lda", "Beira\\Mar",
                                                 "Castro", "Zé, SA"};
        QTest::newRow("the last deleted")
            << "delete" << QStringList{"ana, Lda", "Beira\\Mar", "Zé, SA"};
        QTest::newRow("the first deleted, the last in its place")
            << "delete first" << QStringList{"Álvaro & Filhos", "ana, Lda", "Beira\\Mar"};
    }
    void listingKeepsTheNameOrder() {
        QFETCH(QString, change);
        QFETCH(QStringList, names);
        StoreFixture store;
        // Saved in the reverse of name order, so "Zé, SA" has place 0 and "Álvaro & Filhos" place
        // 3. A listing that merely followed the stored order would fail every row.
        for (const char* name : {"Zé, SA", "Beira\\Mar", "ana, Lda", "Álvaro & Filhos"}) {
            saveCompany(company(QString::fromUtf8(name)));
        }
        if (change == "save again") {
            saveCompany(company(QStringLiteral("ANA, LDA")));
        } else if (change == "import") {
            // The result counts the companies added: Castro is new and "Zé, SA" is already in the
            // list, so it is 1.
            QCOMPARE(
                importCompanies({company(QStringLiteral("Castro"), QStringLiteral("501234560")),
                                 company(QStringLiteral("Zé, SA"))}),
                1);
        } else if (change == "delete") {
            // Place 3 is the last, so nothing moves to fill the gap.
            deleteCompany(QString::fromUtf8("álvaro & filhos"));
        } else if (change == "delete first") {
            // Frees place 0, into which the last entry moves from place 3. The kept order must
            // then point to "Álvaro & Filhos" at its new place, though its rank among the names is
            // unchanged.
            deleteCompany(QString::fromUtf8("ZÉ, SA"));
        }
        const Listed listed = listedCompanies();
        QCOMPARE(listed.failure, QString());
        QVERIFY(listed.inNameOrder);
        QCOMPARE(listed.names, names);
        CompanyListing listing;
        readCompanyListing(listing);
        // The listing runs in name order while place is an index into the stored order, so each
        // entry is compared with savedCompanies at its place, not at the loop's position.
        for (const ListedCompany& entry : listing.companies) {
            QCOMPARE(readListedCompany(entry),
                     std::optional<CompanyTexts>(savedCompanies()[entry.place]));
            QCOMPARE(entry.cont, savedCompanies()[entry.place][2]);
        }
    }

    // Saved and deleted one at a time, each change placing its entry in the
    // kept order, the list stands in the order one sort of it gives.
    void orderKeptOneChangeAtATimeIsTheWholeSort() {
        StoreFixture store;
        QStringList names;
        for (int i = 0; i < 60; ++i) {
            // A control character counts for nothing in the order: "Sol\x01 2"
            // is listed as "Sol 2" is, and is a company of its own.
            static const char* const kWords[] = {"Sol",   "sol",   "Sól",       "Mar",
                                                 "Évora", "évora", "Ana",       "Ânia",
                                                 "Zé",    "ze",    "Beira-Mar", "Sol\x01"};
            // 7 and 12 share no factor, so the words come in a scattered order, and over 60 steps
            // each word meets each number from 0 to 4 once. Spellings that differ only in case are
            // one company and replace each other, so fewer than 60 remain.
            names << QString::fromUtf8(kWords[(i * 7) % 12]) + QStringLiteral(" %1").arg(i % 5);
        }
        for (const QString& name : names) {
            saveCompany(company(name));
        }
        // Each deletion moves the last entry into the gap, and saving the name again in capitals
        // adds it at the end, so places and order keep shifting against each other.
        for (int i = 0; i < 60; i += 9) {
            deleteCompany(names[i]);
            saveCompany(company(names[i].toUpper()));
        }
        // 5 * 7 % 12 is 11 and 5 % 5 is 0, so this deletes the name with the control character
        // followed by 0.
        deleteCompany(names[5]);
        const QStringList saved = savedNames();
        QStringList sorted;
        // nameOrder gives indexes into the list it was handed, so it must be handed the names in
        // stored order. Full texts are compared below, so both ways must also agree on names the
        // order cannot tell apart, such as "Sol 2" and the one with the control character.
        for (const qsizetype i : nameOrder(saved)) {
            sorted << saved[i];
        }
        const Listed listed = listedCompanies();
        QVERIFY(listed.inNameOrder);
        QCOMPARE(listed.names, sorted);
    }

    // A list changed without its order, as an older program changes it, or
    // an order that does not hold each entry once, is read in stored order
    // (and sorted by whoever shows it); the next change orders it again.
    void listingChangedBehindItsOrderIsReadAsStored_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("names");
        const QStringList stored = {"C", "A", "B"};
        // A, B, Z would still follow the kept order, as Z takes the place of C at the end. The
        // order is set aside all the same, because the names are no longer those it was made for.
        QTest::newRow("a name changed")
            << "Empresa0" << QByteArray("Z\0", 2) << QStringList{"Z", "A", "B"};
        QTest::newRow("an entry added")
            << "Numero" << QByteArray() << QStringList{"C", "A", "B", "D"};
        // In the two rows for Ordem the data is a word that picks the change made below, not bytes
        // to store.
        QTest::newRow("the order cut short") << "Ordem" << QByteArray("cut") << stored;
        QTest::newRow("an entry twice") << "Ordem" << QByteArray("twice") << stored;
    }
    void listingChangedBehindItsOrderIsReadAsStored() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, names);
        StoreFixture store;
        for (const char* n : {"C", "A", "B"}) {
            saveCompany(company(QString::fromLatin1(n)));
        }
        QCOMPARE(listedCompanies().names, QStringList({"A", "B", "C"}));
        if (name == "Numero") {
            // Writes the fourth entry as its name and the new count alone, leaving Ordem as it was
            // for three.
            store.putInteger(kCompanies, "Numero", 4);
            store.putString(kCompanies, "Empresa3", "D");
        } else if (name == "Ordem") {
            Registry registry;
            registry.OpenKey(kCompanies, false);
            QByteArray order = registry.ReadBinaryData(name);
            registry.CloseKey();
            // The order is 8 bytes followed by 4 for each entry, 20 for three. The offsets used
            // below rest on this size.
            QCOMPARE(order.size(), 8 + 3 * 4);
            if (data == "cut") {
                order.chop(4);
            } else {
                // Copies the first entry's 4 bytes over the second's. The size stays right, so
                // only a check that each entry appears once can notice it.
                order.replace(8 + 4, 4, order.mid(8, 4));
            }
            store.put(kCompanies, name, ValueType::Binary, order);
        } else {
            store.put(kCompanies, name, ValueType::String, data);
        }
        const Listed listed = listedCompanies();
        QCOMPARE(listed.failure, QString());
        QVERIFY(!listed.inNameOrder);
        QCOMPARE(listed.names, names);
        QCOMPARE(listed.names, savedNames());

        // Any save through the program builds the order anew, even after one that could not be
        // used.
        saveCompany(company(QStringLiteral("E")));
        QVERIFY(listedCompanies().inNameOrder);
        QStringList sorted = names;
        sorted << "E";
        // Plain comparison of characters is enough here, as the names are single capital letters.
        // For the changed name, Z, A, B and E become A, B, E, Z.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(listedCompanies().names, sorted);
    }

    // A place that no longer holds the listed company reads as none.
    void listedCompanyMovedOrGoneReadsAsNone() {
        StoreFixture store;
        for (const char* name : {"A", "B", "C"}) {
            saveCompany(company(QString::fromLatin1(name)));
        }
        CompanyListing listing;
        readCompanyListing(listing);
        QCOMPARE(listing.companies.size(), 3);
        // Copies, so that they go on naming the old places, 0 for A and 2 for C, while the store
        // changes under them.
        const ListedCompany a = listing.companies[0];
        const ListedCompany c = listing.companies[2];
        QCOMPARE(readListedCompany(c), std::optional<CompanyTexts>(company("C")));
        deleteCompany(QStringLiteral("A"));  // C moves into A's place
        // Place 0 now holds C, another name than the one listed, so the texts of C must not be
        // given as those of A.
        QCOMPARE(readListedCompany(a), std::nullopt);
        // C is still stored, at place 0, but its listed place 2 lies past the end. The company is
        // not searched for; whoever holds the entry has to read the listing again.
        QCOMPARE(readListedCompany(c), std::nullopt);
        deleteCompany(QStringLiteral("B"));
        deleteCompany(QStringLiteral("C"));
        QCOMPARE(readListedCompany(c), std::nullopt);
    }

    void lastPageStoredForm() {
        StoreFixture store;
        // No value at all, as distinct from a last page of 0.
        QCOMPARE(readLastPage("Sol\\Mar, Lda", "A C T A S"), std::nullopt);
        writeLastPage("Sol\\Mar, Lda", "A C T A S", 3);
        writeLastPage("Sol\\Mar, Lda", "DIÁRIO E RAZÃO", 50);
        // Matches the first entry in spite of case and the blank at the end, so its page goes from
        // 3 to 120. Unlike saving a company, this keeps the name as it was first written.
        writeLastPage("sol\\mar, lda ", "A C T A S", 120);
        QCOMPARE(
            valuesOf(kNumbering,
                     {"Numero", "Empresa0", "Livro0", "Folha0", "Empresa1", "Livro1", "Folha1"}),
            QStringList({"Numero=#2", "Empresa0=Sol\\Mar, Lda", "Livro0=A C T A S", "Folha0=#120",
                         "Empresa1=Sol\\Mar, Lda", "Livro1=DIÁRIO E RAZÃO", "Folha1=#50"}));
        QCOMPARE(readLastPage("SOL\\MAR, LDA", "A C T A S"), std::optional<int>(120));
        QCOMPARE(readLastPage("Sol\\Mar, Lda", "DIÁRIO E RAZÃO"), std::optional<int>(50));
        QCOMPARE(readLastPage("Sol\\Mar, Lda", "INVENTÁRIO E BALANÇO"), std::nullopt);
        // The whole name must match; the start of a stored one finds nothing.
        QCOMPARE(readLastPage("Sol", "A C T A S"), std::nullopt);
        // Nothing of it under the header window's own key.
        QVERIFY(!store.dump().contains("Cabecalho"));
    }

    // The log keeps how many of a run's sheets a stopped printer held; an
    // entry written before it kept that reads as none held.
    void logKeepsTheHeldSheets() {
        StoreFixture store;
        const QString log = QString::fromLatin1(kImpressoesKey);
        // Written by hand because recordRun would store the number of held sheets too. This entry
        // lacks that value.
        store.putInteger(log, "Numero", 1);
        store.putString(log, "Empresa0", "Sol, Lda");
        store.putString(log, "Livro0", "A C T A S");
        store.putString(log, "Data0", "2026-12-14T10:42:00");
        for (const char* name : {"Primeira0", "Registada0"}) {
            store.putInteger(log, name, 1);
        }
        for (const char* name : {"Ultima0", "Enviadas0"}) {
            store.putInteger(log, name, 200);
        }
        store.putInteger(log, "Fim0", 0);
        store.putString(log, "Falha0", "");
        store.putInteger(log, "Confirmada0", 0);
        PrintedRun jammed{"Sol, Lda",
                          "A C T A S",
                          QDateTime::currentDateTime(),
                          201,
                          400,
                          200,
                          RunEnding::Whole,
                          {},
                          400,
                          false};
        // Sheets 201 to 400 are 200, and the 107 held are part of them: sent stays 200 when read
        // back, and the last page becomes 400, not 293.
        jammed.held = 107;
        recordRun(jammed);
        const QList<PrintedRun> runs = readRuns("Sol, Lda", "A C T A S");
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].sent, 200);
        QCOMPARE(runs[0].held, 0);
        QCOMPARE(runs[1].sent, 200);
        QCOMPARE(runs[1].held, 107);
        QCOMPARE(readLastPage("Sol, Lda", "A C T A S"), std::optional<int>(400));
    }

    void damagedLastPage() {
        StoreFixture store;
        writeLastPage("A", "A C T A S", 3);
        // An integer value replaced by a text. It must be told as damage, not read as 3 or as a
        // book without a last page.
        store.putString(kNumbering, "Folha0", "3");
        QCOMPARE(registryFailure([] { readLastPage("A", "A C T A S"); }),
                 QStringLiteral("Invalid data type for 'Folha0'"));
        // A new company and book need the count to find their index. With the count unreadable the
        // write has to stop before it stores anything.
        store.putString(kNumbering, "Numero", "1");
        const QString before = store.dump();
        QCOMPARE(registryFailure([] { writeLastPage("B", "A C T A S", 1); }),
                 QStringLiteral("Invalid data type for 'Numero'"));
        QCOMPARE(store.dump(), before);
    }
};

// Runs the tests under a core application, so they need no display. The include after it brings in
// the code moc generates, needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(CompaniesTest)
#include "CompaniesTest.moc"
