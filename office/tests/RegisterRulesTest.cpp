#include <QTest>

#include <functional>
#include <memory>

#include "office/BookHold.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "settings/Books.h"
#include "settings/OfficeSettings.h"
#include "settings/RegistryException.h"

using office::test::OfficeFixture;
using settings::PrintedRun;
using settings::RunEnding;

namespace {

PrintedRun aRun(const QString& company, int first, int last, int recorded,
                RunEnding ending = RunEnding::Whole) {
    PrintedRun run;
    run.company = company;
    run.book = QStringLiteral("A C T A S");
    run.when = QDateTime::currentDateTime();
    run.first = first;
    run.last = last;
    run.sent = std::max(recorded - first + 1, 0);
    run.ending = ending;
    run.recorded = recorded;
    return run;
}

settings::Book aBook(const QString& company, int number) {
    settings::Book book;
    book.company = company;
    book.name = QStringLiteral("A C T A S");
    book.number = number;
    book.opened = QDate(2026, 1, 5);
    book.sheetsPlanned = 10;
    return book;
}

// What a case does to its company's book "A C T A S".
using Steps = std::function<void(const QString& company)>;

// The log's entries of the book, as (ending, first, last, recorded).
using Entry = std::tuple<RunEnding, int, int, int>;

QList<Entry> logOf(const QString& company) {
    QList<Entry> entries;
    for (const PrintedRun& run :
         office::theRegister().readRuns(company, QStringLiteral("A C T A S"))) {
        entries << Entry{run.ending, run.first, run.last, run.recorded};
    }
    return entries;
}

}  // namespace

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
    void bothStoresKeepTheRules_data();
    void bothStoresKeepTheRules();

  private:
    std::unique_ptr<OfficeFixture> office_;
};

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
             office::theRegister().recordRun(aRun(c, 3, 5, 5));
         },
         10,
         {{RunEnding::Whole, 1, 10, 10}, {RunEnding::Whole, 3, 5, 5}}},
        {"a run that printed nothing leaves the record",
         [](const QString& c) {
             office::theRegister().recordRun(aRun(c, 1, 10, 10));
             office::theRegister().recordRun(aRun(c, 11, 12, 10, RunEnding::Failed));
         },
         10,
         {{RunEnding::Whole, 1, 10, 10}, {RunEnding::Failed, 11, 12, 10}}},
        {"a first run that printed nothing records none",
         [](const QString& c) {
             office::theRegister().recordRun(aRun(c, 1, 3, 0, RunEnding::Cancelled));
         },
         std::nullopt,
         {{RunEnding::Cancelled, 1, 3, 0}}},
        {"a correction lowers the record, logged",
         [](const QString& c) {
             office::theRegister().recordRun(aRun(c, 1, 10, 10));
             office::theRegister().correctLastPage(c, QStringLiteral("A C T A S"), 4);
         },
         4,
         {{RunEnding::Whole, 1, 10, 10}, {RunEnding::Corrected, 10, 4, 4}}},
        {"a correction of a book with no record raises it, logged",
         [](const QString& c) {
             office::theRegister().correctLastPage(c, QStringLiteral("A C T A S"), 20);
         },
         20,
         {{RunEnding::Corrected, 0, 20, 20}}},
        {"one book whatever the case and blanks of its names",
         [](const QString& c) {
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
                 office::theRegister().checkTakesSheets(c, QStringLiteral("A C T A S"));
             } catch (const settings::EBookRefused& e) {
                 refused = QString::fromUtf8(e.what());
             }
             QVERIFY2(refused.startsWith(QStringLiteral("O livro «A C T A S» n.º 1 de «%1» está "
                                                        "encerrado com 4 folhas")
                                             .arg(c)),
                      qPrintable(refused));
             QCOMPARE(office::theRegister().nextBookNumber(c, QStringLiteral("A C T A S")), 2);
             office::theRegister().openBook(aBook(c, 2));
             office::theRegister().checkTakesSheets(c, QStringLiteral("A C T A S"));
         },
         0,  // the next book starts on its first sheet, its record set back, logged
         {{RunEnding::Whole, 1, 4, 4}, {RunEnding::Corrected, 4, 0, 0}}},
        {"a run's record clears its reservation",
         [](const QString& c) {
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
             hold->settleLeftRun(2);
             hold->release();
             hold = office::BookHold::take(c, run.book, &holder);
             QVERIFY(hold != nullptr);
             QVERIFY(!hold->leftRun());
         },
         2,
         {{RunEnding::Failed, 1, 3, 2}}},
    };
    int k = 0;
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
    office::settingsChanged();
    QCOMPARE(office::enabled(), inTheOffice);
    steps(company);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(office::theRegister().readLastPage(company, QStringLiteral("A C T A S")), record);
    QCOMPARE(logOf(company), log);
}

QTEST_GUILESS_MAIN(RegisterRulesTest)
#include "RegisterRulesTest.moc"
