/*
 * Drives the register through short stories of printing, correcting, closing, respelling and
 * importing, and checks what is left stored. Each table row carries a company name, a function of
 * steps to run on it, the last recorded page expected afterwards and the log expected for its book
 * "A C T A S". The test function first points the settings at the desk's store or the office's
 * database, then runs the steps, then compares record and log through the same register calls.
 * Nothing here empties a store between rows, so rows are kept apart by the company name each one
 * gets.
 */
#include <QTest>

#include <functional>
#include <memory>

#include "office/BookHold.h"
#include "office/Connection.h"
#include "office/Schema.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "settings/Books.h"
#include "settings/Nipc.h"
#include "settings/OfficeSettings.h"
#include "settings/RegisterRules.h"
#include "settings/Registry.h"
#include "settings/RegistryException.h"

using office::test::OfficeFixture;
using settings::PrintedRun;
using settings::RunEnding;

namespace {

// Builds a run of sheets first to last that left the book's record at recorded. The book name is
// the one the expectations are read back with, so a case that wants another spelling overwrites
// run.book itself.
PrintedRun aRun(const QString& company, int first, int last, int recorded,
                RunEnding ending = RunEnding::Whole) {
    PrintedRun run;
    run.company = company;
    run.book = QStringLiteral("A C T A S");
    run.when = QDateTime::currentDateTime();
    run.first = first;
    run.last = last;
    // Sheets sent are counted from the recorded page: first 1 and recorded 10 give 10. A run that
    // printed nothing has recorded just before first, as with first 11 and recorded 10, which
    // gives 0. The max keeps the count from going negative when recorded lies further back.
    run.sent = std::max(recorded - first + 1, 0);
    run.ending = ending;
    run.recorded = recorded;
    return run;
}

// Leaves firstSheet at the type's own default; a case about a book that starts later sets it on
// the returned value.
settings::Book aBook(const QString& company, int number) {
    settings::Book book;
    book.company = company;
    book.name = QStringLiteral("A C T A S");
    book.number = number;
    book.opened = QDate(2026, 1, 5);
    book.sheetsPlanned = 10;
    return book;
}

// A company's fields, the taxpayer number as typed.
settings::CompanyTexts aCompany(const QString& name, const QString& taxpayer) {
    // Matr is not set here, so a case that needs it fills it in afterwards.
    settings::CompanyTexts company;
    company[static_cast<std::size_t>(settings::CompanyField::Empresa)] = name;
    company[static_cast<std::size_t>(settings::CompanyField::Sede)] =
        QStringLiteral("Rua Direita, 1");
    company[static_cast<std::size_t>(settings::CompanyField::Cont)] = taxpayer;
    return company;
}

// The register's companies whose taxpayer number is that one, by name.
QStringList companiesNumbered(const QString& taxpayer) {
    QStringList names;
    office::theRegister().readCompanies([&](const settings::CompanyTexts& company) {
        // Both sides are reduced by nipcDigits before comparing, so a number stored as "PT " and
        // the digits is found by the digits alone. More than one name in the result means that two
        // listed companies share the number.
        if (settings::nipcDigits(company[static_cast<std::size_t>(settings::CompanyField::Cont)]) ==
            settings::nipcDigits(taxpayer)) {
            names << company[static_cast<std::size_t>(settings::CompanyField::Empresa)];
        }
    });
    return names;
}

// A company's taxpayer number of its own, from the name's case number: "5"
// and seven digits, then the check digit.
QString taxpayerOf(const QString& company) {
    // Takes the second word of the name, without its comma, and pads it to seven digits: "Empresa
    // 1, Lda" gives "50000001". The name must keep that shape, because a second word that is not a
    // number converts to 0 and such companies would all share one number.
    QString digits = QStringLiteral("5%1").arg(
        company.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(',')).toInt(), 7, 10,
        QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        // The weights run from 9 down to 2 over the eight digits. For "50000001" the sum is 5*9 +
        // 1*2 = 47.
        sum += digits[i].digitValue() * (9 - i);
    }
    // With a sum of 47 the remainder is 3 and the check digit 8, giving "500000018". Remainders 0
    // and 1 would give 11 and 10, which do not fit in one digit and become 0.
    const int check = 11 - sum % 11;
    return digits + QString::number(check >= 10 ? 0 : check);
}

// The names of the register's companies, in stored order.
QStringList companyNames() {
    QStringList names;
    office::theRegister().readCompanies([&](const settings::CompanyTexts& company) {
        names << company[static_cast<std::size_t>(settings::CompanyField::Empresa)];
    });
    return names;
}

// Each company listed as a store kept it before its companies were known
// by their taxpayer numbers, when two spellings of one number were two
// companies: on a desk, entries of its list; in the office, rows of its
// companies, its tables then taken back to the version before that upgrade
// (those of the later upgrades dropped first), which the next connection
// upgrades again.
// The version of the tables before companies were known by their taxpayer
// numbers.
constexpr int kBeforeCompanyIdentity = 7;

void listAsBefore(const QList<settings::CompanyTexts>& companies) {
    if (!office::enabled()) {
        settings::Registry registry;
        // The entries and their count are written inside one update, closed by CommitUpdate below,
        // since the list makes sense only when both agree.
        registry.BeginUpdate();
        registry.OpenKey(QLatin1String(settings::kEmpresasKey), true);
        // A list with no "Numero" value yet counts as empty, so its first entry gets index 0.
        // Otherwise the new entries go after those that earlier rows left there.
        int count = registry.ValueExists(QStringLiteral("Numero"))
                        ? registry.ReadInteger(QStringLiteral("Numero"))
                        : 0;
        for (const settings::CompanyTexts& company : companies) {
            for (settings::CompanyField which : settings::kCompanyFields) {
                // The index is the suffix of each value's name, and all fields of one company
                // share it. With two companies listed already, the next one's fields end in 2.
                registry.WriteString(settings::valueName(which) + QString::number(count),
                                     company[static_cast<std::size_t>(which)]);
            }
            ++count;
        }
        // The stored count is one more than the last index used, so entries 0 to 2 go with a count
        // of 3.
        registry.WriteInteger(QStringLiteral("Numero"), count);
        registry.CommitUpdate();
        registry.CloseKey();
        return;
    }
    office::Connection& db = office::connection();
    for (const settings::CompanyTexts& company : companies) {
        const QString& name = company[static_cast<std::size_t>(settings::CompanyField::Empresa)];
        // Writes the rows directly, not through saveCompany, which would join two spellings of one
        // number and leave nothing for the upgrade to merge. The key column still has to be filled
        // as the register would, hence companyNameKey.
        db.exec(
            "INSERT INTO ortavel.empresas (empresa, sede, cont, matr, chave) "
            "VALUES ($1, $2, $3, $4, $5)",
            {name, company[static_cast<std::size_t>(settings::CompanyField::Sede)],
             company[static_cast<std::size_t>(settings::CompanyField::Cont)],
             company[static_cast<std::size_t>(settings::CompanyField::Matr)],
             settings::companyNameKey(name)});
    }
    db.run("DROP TABLE ortavel.assinaturas_registadas;");
    db.run("DROP FUNCTION ortavel.fundir_empresa(text, text, text); DROP TABLE ortavel.fusoes;");
    // The version is set back after the newer tables and the function are dropped, so the stored
    // number agrees with what the database holds when the upgrade steps run again.
    db.exec("UPDATE ortavel.versao SET versao = $1", {kBeforeCompanyIdentity});
    // Comes last: the connection used above has already seen the newer version, and the upgrade is
    // looked for on the next one.
    office::settingsChanged();
}

// Gives the message of the refusal, or an empty string when the action went through, so a check on
// the text also fails if nothing was refused. Exceptions of unrelated types pass on to the caller.
QString refusalOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const settings::EBookRefused& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// What a case does to its company's book "A C T A S".
using Steps = std::function<void(const QString& company)>;

// The log's entries of the book, as (ending, first, last, recorded).
using Entry = std::tuple<RunEnding, int, int, int>;

// Keeps the four fields that a case can foretell. The time of a run is the clock's at that moment,
// so it is left out; the desk is checked by a case of its own.
QList<Entry> logOf(const QString& company) {
    QList<Entry> entries;
    for (const PrintedRun& run :
         office::theRegister().readRuns(company, QStringLiteral("A C T A S"))) {
        entries << Entry{run.ending, run.first, run.last, run.recorded};
    }
    return entries;
}

}  // namespace

// The table's columns carry these types as QVariants, which needs them known to the meta-type
// system. The macro has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(QList<Entry>)

// The rules of the numbering and the register, one table of cases run on a
// desk's own store and on the office's database alike: a record only
// rises; a run that printed nothing leaves it; a correction sets it either
// way and is logged; two names of one book are the same book whatever their
// case and blanks; a closed book takes no sheets, and the next book of its
// name does, from its first sheet; a run's reservation is cleared by its
// record, and one given up unrecorded is a run left, settled once.
class RegisterRulesTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    // Qt Test pairs this with the slot of the same name without "_data" and calls that slot once
    // for each row added here. Renaming one without the other would leave the test without its
    // table.
    void bothStoresKeepTheRules_data();
    void bothStoresKeepTheRules();

  private:
    // Set up once in initTestCase and kept as a member, because each office row asks it for its
    // settings again.
    std::unique_ptr<OfficeFixture> office_;
};

// Runs before the table is built. If the fixture did not come up, the failure here makes Qt Test
// skip the rows, and its own error text is shown as the reason.
void RegisterRulesTest::initTestCase() {
    office_ = std::make_unique<OfficeFixture>();
    QVERIFY2(office_->ok(), qPrintable(office_->error()));
}

void RegisterRulesTest::bothStoresKeepTheRules_data() {
    QTest::addColumn<bool>("inTheOffice");
    QTest::addColumn<QString>("company");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<std::optional<int>>("record");
    QTest::addColumn<QList<Entry>>("log");
    // An empty record means that the book has no record at all, which is not the same as a record
    // of 0. The log is compared in order, in the sequence the register returns it.
    struct Case {
        const char* name;
        Steps steps;
        std::optional<int> record;
        QList<Entry> log;
    };
    const QList<Case> cases = {
        {"a whole run raises the record",
         [](const QString& c) { office::theRegister().recordRun(aRun(c, 1, 10, 10)); },
         10,
         {{RunEnding::Whole, 1, 10, 10}}},
        {"a record never goes back",
         [](const QString& c) {
             office::theRegister().recordRun(aRun(c, 1, 10, 10));
             // Sheets 3 to 5 printed again after 1 to 10: the record stays at 10, while the log
             // still gains the entry with its own recorded page, 5.
             office::theRegister().recordRun(aRun(c, 3, 5, 5));
         },
         10,
         {{RunEnding::Whole, 1, 10, 10}, {RunEnding::Whole, 3, 5, 5}}},
        {"a run that printed nothing leaves the record",
         [](const QString& c) {
             office::theRegister().recordRun(aRun(c, 1, 10, 10));
             // The run was meant for sheets 11 and 12 but its recorded page is still 10, so it
             // counts as nothing sent. The attempt is logged all the same.
             office::theRegister().recordRun(aRun(c, 11, 12, 10, RunEnding::Failed));
         },
         10,
         {{RunEnding::Whole, 1, 10, 10}, {RunEnding::Failed, 11, 12, 10}}},
        {"a first run that printed nothing records none",
         [](const QString& c) {
             // A recorded page of 0 on a book with no record must not create one: the expected
             // record is empty, not 0, though the cancelled run is in the log.
             office::theRegister().recordRun(aRun(c, 1, 3, 0, RunEnding::Cancelled));
         },
         std::nullopt,
         {{RunEnding::Cancelled, 1, 3, 0}}},
        {"a correction lowers the record, logged",
         [](const QString& c) {
             office::theRegister().recordRun(aRun(c, 1, 10, 10));
             // A correction's entry uses the run fields in its own way: first is the record
             // before, last and recorded the one after. Going from 10 to 4 is logged as 10, 4, 4.
             office::theRegister().correctLastPage(c, QStringLiteral("A C T A S"), 4);
         },
         4,
         {{RunEnding::Whole, 1, 10, 10}, {RunEnding::Corrected, 10, 4, 4}}},
        {"a correction of a book with no record raises it, logged",
         [](const QString& c) {
             // With no record before, the entry's first field is 0, so the correction to 20 reads
             // 0, 20, 20.
             office::theRegister().correctLastPage(c, QStringLiteral("A C T A S"), 20);
         },
         20,
         {{RunEnding::Corrected, 0, 20, 20}}},
        {"one book whatever the case and blanks of its names",
         [](const QString& c) {
             // The first run is recorded under an upper-case company name with blanks around it
             // and a lower-case book name, the second under the plain names. Both must show when
             // the log is read by the plain names, and the record must go on from 2 to 4.
             PrintedRun run =
                 aRun(QStringLiteral("  ") + c.toUpper() + QStringLiteral(" "), 1, 2, 2);
             run.book = QStringLiteral(" a c t a s ");
             office::theRegister().recordRun(run);
             office::theRegister().recordRun(aRun(c, 3, 4, 4));
         },
         4,
         {{RunEnding::Whole, 1, 2, 2}, {RunEnding::Whole, 3, 4, 4}}},
        {"a closed book takes no sheets, the next of its name does",
         [](const QString& c) {
             office::theRegister().openBook(aBook(c, 1));
             office::theRegister().recordRun(aRun(c, 1, 4, 4));
             office::theRegister().closeBook(c, QStringLiteral("A C T A S"), QDate(2026, 6, 30));
             QString refused;
             try {
                 // Must throw, as book 1 was closed after its fourth sheet. If it returned, the
                 // text would stay empty and the check below would fail; only the start of the
                 // message is compared.
                 office::theRegister().checkTakesSheets(c, QStringLiteral("A C T A S"));
             } catch (const settings::EBookRefused& e) {
                 refused = QString::fromUtf8(e.what());
             }
             QVERIFY2(refused.startsWith(QStringLiteral("O livro «A C T A S» n.º 1 de «%1» está "
                                                        "encerrado com 4 folhas")
                                             .arg(c)),
                      qPrintable(refused));
             QCOMPARE(office::theRegister().nextBookNumber(c, QStringLiteral("A C T A S")), 2);
             // Opening book 2 sets the record, which belongs to the book's name and not to its
             // number, back from 4 to 0. That is logged as a correction, 4 to 0.
             office::theRegister().openBook(aBook(c, 2));
             // Has no catch around it: a refusal here would leave the steps as an exception and
             // fail the row.
             office::theRegister().checkTakesSheets(c, QStringLiteral("A C T A S"));
         },
         0,  // the next book starts on its first sheet, its record set back, logged
         {{RunEnding::Whole, 1, 4, 4}, {RunEnding::Corrected, 4, 0, 0}}},
        {"a run's record clears its reservation",
         [](const QString& c) {
             // The order is that of a real print: take the hold, reserve the sheets, record the
             // run, release. Taking the hold again then shows whether the reservation outlived its
             // record.
             PrintedRun run = aRun(c, 1, 3, 3);
             office::Holder holder;
             std::unique_ptr<office::BookHold> hold = office::BookHold::take(c, run.book, &holder);
             QVERIFY(hold != nullptr);
             hold->reserve(run);
             office::theRegister().recordRun(run);
             hold->release();
             hold = office::BookHold::take(c, run.book, &holder);
             QVERIFY(hold != nullptr);
             QVERIFY(!hold->leftRun());
         },
         3,
         {{RunEnding::Whole, 1, 3, 3}}},
        {"a run given up unrecorded is among the desk's reservations left, then not",
         [](const QString& c) {
             PrintedRun run = aRun(c, 5, 9, 9);
             // Reservations left are read for all companies together, so they are narrowed to this
             // row's own; one left by another row would otherwise spoil the comparison.
             const auto leftOnIt = [&] {
                 QList<std::pair<int, int>> left;
                 for (const settings::Reservation& reservation :
                      office::theRegister().readLeftReservations()) {
                     if (settings::sameCompanyName(reservation.company, c)) {
                         left << std::pair{reservation.first, reservation.last};
                     }
                 }
                 return left;
             };
             office::Holder holder;
             std::unique_ptr<office::BookHold> hold = office::BookHold::take(c, run.book, &holder);
             QVERIFY(hold != nullptr);
             hold->reserve(run);
             // Released with no recordRun before it, as when printing stops halfway. The
             // reservation of 5 to 9 therefore stays and counts as left.
             hold->release();
             QCOMPARE(leftOnIt(), (QList<std::pair<int, int>>{{5, 9}}));
             hold = office::BookHold::take(c, run.book, &holder);
             QVERIFY(hold != nullptr && hold->leftRun().has_value());
             // Settling says that the run got as far as sheet 6. It sets the record to 6 and logs
             // the reservation as a failed run, 5 to 9 with 6 recorded.
             hold->settleLeftRun(6);
             hold->release();
             QCOMPARE(leftOnIt(), (QList<std::pair<int, int>>{}));
         },
         6,
         {{RunEnding::Failed, 5, 9, 6}}},
        {"a correction is logged with the desk that made it, where the log keeps desks",
         [](const QString& c) {
             office::theRegister().correctLastPage(c, QStringLiteral("A C T A S"), 7);
             const QList<PrintedRun> runs =
                 office::theRegister().readRuns(c, QStringLiteral("A C T A S"));
             // Stops the steps before runs[0] is read from a list that may be empty.
             QCOMPARE(runs.size(), 1);
             // The office's log keeps the name of the desk, while the desk's own store has none to
             // give and returns an empty string.
             QCOMPARE(runs[0].desk, office::enabled() ? office::deskName() : QString());
             QVERIFY(runs[0].confirmed);
         },
         7,
         {{RunEnding::Corrected, 0, 7, 7}}},
        {"a book is opened only after the one of its name is closed",
         [](const QString& c) {
             office::theRegister().openBook(aBook(c, 1));
             const QString refused =
                 refusalOf([&] { office::theRegister().openBook(aBook(c, 2)); });
             QVERIFY2(refused.contains(QStringLiteral("aberto")), qPrintable(refused));
             // The refused book must leave no trace: book 1 is still the only one listed.
             QCOMPARE(office::theRegister().readBooks(c).size(), 1);
             office::theRegister().recordRun(aRun(c, 1, 3, 3));
             office::theRegister().closeBook(c, QStringLiteral("A C T A S"), QDate(2026, 6, 30));
             settings::Book next = aBook(c, 2);
             // A book starting at sheet 11 needs a record of 10, the sheet before it, so that the
             // next sheet to print is its first. The log then shows the record moved from 3 to 10.
             next.firstSheet = 11;
             office::theRegister().openBook(next);
             QCOMPARE(office::theRegister().readOpenBook(c, QStringLiteral("A C T A S"))->number,
                      2);
         },
         10,  // the next book's record set before its own first sheet, logged
         {{RunEnding::Whole, 1, 3, 3}, {RunEnding::Corrected, 3, 10, 10}}},
        {"an import matches a company by its taxpayer number before its name",
         [](const QString& c) {
             const QString number = taxpayerOf(c);
             // The returned count is of companies added or changed: 1 for a new one, 1 for a new
             // spelling of the same number, 0 when the entry is already as given.
             QCOMPARE(office::theRegister().importCompanies({aCompany(c, number)}), 1);
             // Another spelling of the same taxpayer: the same company.
             const QString respelt = c + QStringLiteral(" (nova grafia)");
             QCOMPARE(office::theRegister().importCompanies({aCompany(respelt, number)}), 1);
             QCOMPARE(companiesNumbered(number), QStringList{respelt});
             // Once more the same: nothing changes.
             QCOMPARE(office::theRegister().importCompanies({aCompany(respelt, number)}), 0);
             // Without a number, matched by its name: the listed one takes
             // its fields.
             QCOMPARE(office::theRegister().importCompanies({aCompany(respelt.toUpper(), "")}), 1);
             // The match by name ignores case, and the imported fields replace those listed, the
             // empty number included. Nothing is found under the number any more.
             QCOMPARE(companiesNumbered(number), QStringList{});
             office::theRegister().deleteCompany(respelt);
         },
         std::nullopt,
         {}},
        {"a run given up unrecorded is a run left, settled once",
         [](const QString& c) {
             PrintedRun run = aRun(c, 1, 3, 3);
             office::Holder holder;
             std::unique_ptr<office::BookHold> hold = office::BookHold::take(c, run.book, &holder);
             QVERIFY(hold != nullptr);
             hold->reserve(run);
             hold->release();
             hold = office::BookHold::take(c, run.book, &holder);
             QVERIFY(hold != nullptr);
             QVERIFY(hold->leftRun().has_value());
             QCOMPARE(hold->leftRun()->first, 1);
             QCOMPARE(hold->leftRun()->last, 3);
             // Sheet 2 of the reserved 1 to 3 was the last one printed, so the record becomes 2
             // and the log gets a failed run. The hold taken after this must find nothing left, or
             // the same run would be settled twice.
             hold->settleLeftRun(2);
             hold->release();
             hold = office::BookHold::take(c, run.book, &holder);
             QVERIFY(hold != nullptr);
             QVERIFY(!hold->leftRun());
         },
         2,
         {{RunEnding::Failed, 1, 3, 2}}},
        {"a corrected spelling of a numbered company keeps its counter and its book",
         [](const QString& c) {
             const QString number = taxpayerOf(c);
             const QString old = c + QStringLiteral(" (grafia antiga)");
             office::theRegister().saveCompany(aCompany(old, number));
             office::theRegister().openBook(aBook(old, 1));
             office::theRegister().recordRun(aRun(old, 1, 4, 4));
             // The same number under another name is a change of spelling, not a new company. The
             // record of 4, the open book and the log all move to the new name, and the checks
             // below see that nothing is left under the old one.
             office::theRegister().saveCompany(aCompany(c, number));
             QCOMPARE(companiesNumbered(number), QStringList{c});
             QCOMPARE(office::theRegister().readOpenBook(c, QStringLiteral("A C T A S"))->number,
                      1);
             QVERIFY(!office::theRegister().readLastPage(old, QStringLiteral("A C T A S")));
             QVERIFY(office::theRegister().readBooks(old).isEmpty());
             office::theRegister().checkTakesSheets(c, QStringLiteral("A C T A S"));
             office::theRegister().recordRun(aRun(c, 5, 6, 6));
         },
         6,
         {{RunEnding::Whole, 1, 4, 4}, {RunEnding::Whole, 5, 6, 6}}},
        {"a corrected spelling takes the higher record of a book both spellings numbered",
         [](const QString& c) {
             const QString number = taxpayerOf(c);
             const QString old = c + QStringLiteral(" (grafia antiga)");
             // Recorded under the right spelling before any company is listed: a record does not
             // depend on the list of companies.
             office::theRegister().recordRun(aRun(c, 1, 8, 8));
             office::theRegister().saveCompany(aCompany(old, number));
             office::theRegister().recordRun(aRun(old, 1, 5, 5));
             // Both spellings have a record of the same book, 8 and 5. The higher one is kept,
             // since taking 5 would let sheets 6 to 8 be numbered again, and the log holds the
             // runs of both.
             office::theRegister().saveCompany(aCompany(c, number));
             QCOMPARE(companiesNumbered(number), QStringList{c});
         },
         8,
         {{RunEnding::Whole, 1, 8, 8}, {RunEnding::Whole, 1, 5, 5}}},
        {"an import under another spelling of a number takes the records and books along",
         [](const QString& c) {
             const QString number = taxpayerOf(c);
             const QString old = c + QStringLiteral(" (grafia antiga)");
             office::theRegister().saveCompany(aCompany(old, number));
             office::theRegister().openBook(aBook(old, 1));
             office::theRegister().recordRun(aRun(old, 1, 3, 3));
             // An import follows the same rule as saving by hand: the listed entry is renamed,
             // counted as one change, and its record and book come along.
             QCOMPARE(office::theRegister().importCompanies({aCompany(c, number)}), 1);
             QCOMPARE(companiesNumbered(number), QStringList{c});
             QCOMPARE(office::theRegister().readBooks(c).size(), 1);
         },
         3,
         {{RunEnding::Whole, 1, 3, 3}}},
        {"two companies without a number, of other names, stay apart",
         [](const QString& c) {
             const QString other = c + QStringLiteral(" (outra)");
             office::theRegister().saveCompany(aCompany(c, QString()));
             office::theRegister().saveCompany(aCompany(other, QString()));
             office::theRegister().recordRun(aRun(other, 1, 9, 9));
             office::theRegister().recordRun(aRun(c, 1, 2, 2));
             QVERIFY(companyNames().contains(c));
             QVERIFY(companyNames().contains(other));
             QCOMPARE(office::theRegister().readLastPage(other, QStringLiteral("A C T A S")), 9);
             // A text with no digits is no number. Were it taken for one, this company could be
             // matched with the other that has none, and one of them would vanish from the list.
             office::theRegister().saveCompany(aCompany(other, QStringLiteral("não tem")));
             QVERIFY(companyNames().contains(c));
         },
         2,
         {{RunEnding::Whole, 1, 2, 2}}},
        {"a number given later to a company known by its name, then its spelling corrected",
         [](const QString& c) {
             const QString number = taxpayerOf(c);
             const QString old = c + QStringLiteral(" (grafia antiga)");
             office::theRegister().saveCompany(aCompany(old, QString()));
             office::theRegister().recordRun(aRun(old, 1, 3, 3));
             // The listed company has no number yet, so it is matched by name whatever its case,
             // and takes both the number and the upper-case spelling. From then on the number
             // identifies it, which lets the next save change the name altogether.
             office::theRegister().saveCompany(aCompany(old.toUpper(), number));
             QCOMPARE(companiesNumbered(number), QStringList{old.toUpper()});
             QCOMPARE(office::theRegister().readLastPage(old, QStringLiteral("A C T A S")), 3);
             office::theRegister().saveCompany(aCompany(c, number));
             office::theRegister().recordRun(aRun(c, 4, 5, 5));
             QCOMPARE(companiesNumbered(number), QStringList{c});
         },
         5,
         {{RunEnding::Whole, 1, 3, 3}, {RunEnding::Whole, 4, 5, 5}}},
        {"a corrected spelling is refused a name another company has",
         [](const QString& c) {
             const QString number = taxpayerOf(c);
             const QString other = c + QStringLiteral(" (outra)");
             office::theRegister().saveCompany(aCompany(c, number));
             office::theRegister().recordRun(aRun(c, 1, 7, 7));
             office::theRegister().saveCompany(aCompany(other, QString()));
             QString refused;
             try {
                 // The number belongs to the first company and the name to the second, so saving
                 // would have to join two different companies. It is refused, and the check after
                 // the message sees the number still under its first name.
                 office::theRegister().saveCompany(aCompany(other, number));
             } catch (const settings::ECompanyRefused& e) {
                 refused = QString::fromUtf8(e.what());
             }
             QCOMPARE(refused, QStringLiteral("A empresa com o Nº Cont. %1 está na lista como "
                                              "«%2», e outra empresa da lista já tem o nome "
                                              "«%3»: mude o nome de uma delas antes de guardar.")
                                   .arg(number, c, other));
             QCOMPARE(companiesNumbered(number), QStringList{c});
         },
         7,
         {{RunEnding::Whole, 1, 7, 7}}},
        {"the upgrade merges two spellings of one number: the higher record kept, both logs, told",
         [](const QString& c) {
             const QString number = taxpayerOf(c);
             const QString old = c + QStringLiteral(" (grafia antiga)");
             office::theRegister().recordRun(aRun(old, 1, 5, 5));
             office::theRegister().openBook(aBook(old, 1));
             office::theRegister().recordRun(aRun(c, 1, 8, 8));
             // The two entries write the number differently, one with "PT " before it, so the
             // upgrade can pair them only by their digits. The kept one has no Matr and the merged
             // one has, to show that an empty field is filled from the other spelling.
             settings::CompanyTexts kept = aCompany(c, QStringLiteral("PT ") + number);
             kept[static_cast<std::size_t>(settings::CompanyField::Matr)] = QString();
             settings::CompanyTexts merged = aCompany(old, number);
             merged[static_cast<std::size_t>(settings::CompanyField::Matr)] =
                 QStringLiteral("Lisboa 99");
             // The runs and the book were stored beforehand under both names, so the upgrade has
             // records of 5 and 8 to bring together as well as two list entries.
             listAsBefore({merged, kept});
             const QList<settings::MergedSpellings> told =
                 office::theRegister().takeMergedSpellings();
             QCOMPARE(told.size(), 1);
             QCOMPARE(told[0].kept, c);
             QCOMPARE(told[0].merged, QStringList{old});
             // The merges are told once: the first call takes them, and a second finds none.
             QVERIFY(office::theRegister().takeMergedSpellings().isEmpty());
             QCOMPARE(companiesNumbered(number), QStringList{c});
             settings::CompanyTexts listed;
             office::theRegister().readCompanies([&](const settings::CompanyTexts& company) {
                 if (company[0] == c) {
                     listed = company;
                 }
             });
             QCOMPARE(listed[static_cast<std::size_t>(settings::CompanyField::Matr)],
                      QStringLiteral("Lisboa 99"));
             QCOMPARE(office::theRegister().readOpenBook(c, QStringLiteral("A C T A S"))->number,
                      1);
             QVERIFY(!office::theRegister().readLastPage(old, QStringLiteral("A C T A S")));
         },
         8,
         {{RunEnding::Whole, 1, 5, 5}, {RunEnding::Whole, 1, 8, 8}}},
    };
    int k = 0;
    // The counter runs on across both stores, so no two rows share a company name, and so no two
    // share a taxpayer number made from it.
    for (const bool inTheOffice : {false, true}) {
        for (const Case& c : cases) {
            QTest::addRow("%s: %s", inTheOffice ? "office" : "desk", c.name)
                << inTheOffice << QStringLiteral("Empresa %1, Lda").arg(++k) << c.steps << c.record
                << c.log;
        }
    }
}

void RegisterRulesTest::bothStoresKeepTheRules() {
    QFETCH(bool, inTheOffice);
    QFETCH(QString, company);
    QFETCH(Steps, steps);
    QFETCH(std::optional<int>, record);
    QFETCH(QList<Entry>, log);
    if (inTheOffice) {
        settings::writeOfficeSettings(office_->officeSettings());
    } else {
        settings::clearOfficeSettings();
    }
    // Called after the settings are written or cleared and before the register is used, so that
    // the choice of store follows them. The check below stops the row if it did not, as it would
    // otherwise test the wrong store.
    office::settingsChanged();
    QCOMPARE(office::enabled(), inTheOffice);
    steps(company);
    // A failed QVERIFY or QCOMPARE inside the steps returns only from that function, not from this
    // one. Without this check the row would go on to compare a half-done story.
    if (QTest::currentTestFailed()) {
        return;
    }
    // Read under the row's plain company name, so a case that renames a company has to end with
    // that spelling.
    QCOMPARE(office::theRegister().readLastPage(company, QStringLiteral("A C T A S")), record);
    QCOMPARE(logOf(company), log);
}

// Gives a main with a core application and no GUI, so no display is needed. The moc output is
// included after it because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_GUILESS_MAIN(RegisterRulesTest)
#include "RegisterRulesTest.moc"
