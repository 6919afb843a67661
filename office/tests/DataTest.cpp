/*
 * Exercises the office's register against a real PostgreSQL server. A test makes an OfficeFixture,
 * stops with its error if that failed, then writes and reads through office::theRegister(), and at
 * times asks the database directly through psql. The upgrade tests store data, take the tables
 * back with upgradeFrom(), call settingsChanged() so that the next use connects and checks the
 * tables again, and then compare old and new rows. The settings:: functions of the same names read
 * the desk's own store, which must stay untouched.
 */
#include <QTest>
#include <iterator>

#include "office/Connection.h"
#include "office/OfficeException.h"
#include "office/Schema.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "settings/OfficeSettings.h"
#include "settings/RegistryException.h"
#include "settings/SignatureRecords.h"

using office::test::OfficeFixture;
using settings::CompanyTexts;

namespace {

// The fields go by position: name, address, taxpayer number, registration. The tests change one by
// its index, as in renamed[1] for the address.
const CompanyTexts kRibeira = {QStringLiteral("Tipografia Ribeira, Lda"),
                               QStringLiteral("Rua do Almada, 12, Porto"),
                               QStringLiteral("503 004 219"), QStringLiteral("C.R.C. Porto 4410")};

// Gathers what the callback is given, in the order the office lists it. It raises EOffice when the
// office can't be reached, which the refused connection test relies on.
QList<CompanyTexts> officeCompanies() {
    QList<CompanyTexts> companies;
    office::theRegister().readCompanies([&](const CompanyTexts& company) { companies << company; });
    return companies;
}

// Ribeira's first book of minutes, as it is opened.
settings::Book ribeiraActas() {
    // The number and the first sheet are left at their defaults; the tests then find it as book 1,
    // and the next free number as 2.
    settings::Book book;
    book.company = kRibeira[0];
    book.name = QStringLiteral("A C T A S");
    book.body = QStringLiteral("Assembleia geral");
    book.opened = QDate(2026, 3, 1);
    book.sheetsPlanned = 100;
    return book;
}

// Gives the message of an EOffice, or an empty string when f() raised nothing. Another kind of
// exception passes through and fails the test, so a wrong error is not taken for the expected one.
QString officeFailure(const std::function<void()>& f) {
    try {
        f();
    } catch (const office::EOffice& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

// Qt Test runs the private slots in turn as tests; the slot ending in _data is not a test but
// supplies the rows for the one it is named after.
class DataTest : public QObject {
    Q_OBJECT

  private slots:
    void companiesAreTheOfficesNotTheDesks();
    void booksOpenAndCloseInTheOffice();
    void theTablesAreMadeOnceAndOthersRefused();
    void tablesOfVersionOneAreUpgradedWithTheirRuns();
    void tablesOfVersionTwoAreUpgradedWithTheirBooks();
    void spoiledSheetsAreTheOfficesAndTablesOfVersionThreeTakeThem();
    void aMinutesMeetingIsKeptAndTablesOfVersionFourTakeIt();
    void whoSignsIsTheOfficesAndTablesOfVersionFiveTakeIt();
    void aMinuteIsRecordedWithItsSignaturesInOneTransaction();
    void tablesOfVersionFiveLearnTheirDesksAsTheyConnect();
    void tablesOfVersionSevenMergeTheSpellingsOfOneNumber();
    void tablesOfVersionNineChainTheirLogFromTheFirst();
    void signaturesAreRecordedInTheOfficeAndTablesOfVersionTenTakeThem();
    void aRefusedConnectionIsToldAndTheDeskKeepsItsStore_data();
    void aRefusedConnectionIsToldAndTheDeskKeepsItsStore();
};

// Saved at one desk, found at every desk; the desk's own list is left as it
// was.
void DataTest::companiesAreTheOfficesNotTheDesks() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    office::theRegister().saveCompany(kRibeira);
    CompanyTexts renamed = kRibeira;
    renamed[1] = QStringLiteral("Avenida da Boavista, 1");
    office::theRegister().saveCompany(renamed);  // the same name: in its place
    QCOMPARE(officeCompanies(), QList<CompanyTexts>{renamed});
    QList<CompanyTexts> local;
    // This free function reads the desk's own store, not the office's, and so shows that the saves
    // above did not reach it.
    settings::readCompanies([&](const CompanyTexts& company) { local << company; });
    QVERIFY(local.isEmpty());

    // An import matches by taxpayer number first, then by name.
    CompanyTexts byNumber = kRibeira;
    // It carries the number of the row already saved under a new name, so it takes that row over,
    // address included, instead of adding a second company.
    byNumber[0] = QStringLiteral("Tipografia Ribeira, S.A.");
    // Without a taxpayer number it can be matched by name alone.
    const CompanyTexts other = {QStringLiteral("Condomínio do Prédio Sol"), QString(), QString(),
                                QString()};
    // Of the three, the first replaces the saved row and the second is new; the third repeats the
    // second and adds nothing. So 2 are counted and two companies listed.
    QCOMPARE(office::theRegister().importCompanies({byNumber, other, other}), 2);
    QCOMPARE(officeCompanies(), (QList<CompanyTexts>{byNumber, other}));
    // The spaces around the name and its small letters show that a company is deleted by the
    // name's key, not by its exact text.
    office::theRegister().deleteCompany(QStringLiteral(" condomínio do prédio sol "));
    QCOMPARE(officeCompanies(), QList<CompanyTexts>{byNumber});
}

// Follows one book through its life: opened, refused a second opening, printed on, given a minute,
// closed, and followed by a second book of the same name.
void DataTest::booksOpenAndCloseInTheOffice() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    settings::Book book = ribeiraActas();
    office::theRegister().openBook(book);
    // The book is still open, so opening it again must be refused, and the next number must still
    // be 2, as the refused call used none up.
    QVERIFY_THROWS_EXCEPTION(settings::EBookRefused, office::theRegister().openBook(book));
    QCOMPARE(office::theRegister().nextBookNumber(book.company, book.name), 2);

    settings::PrintedRun run;
    run.company = book.company;
    run.book = book.name;
    run.when = QDateTime::currentDateTime();
    run.first = 1;
    run.last = 4;
    run.sent = 4;
    run.recorded = 4;
    run.held = 3;  // the printer stopped after the first
    // recordRun() returns the record after the run, here its last recorded sheet, 4. The held
    // sheets do not lower it.
    QCOMPARE(office::theRegister().recordRun(run), std::optional<int>(4));
    QCOMPARE(office::theRegister().readRuns(book.company, book.name).value(0).held, 3);
    // The bytes include a zero and 0xff, so a document cut at the zero or converted as text would
    // not compare equal. The size less one leaves out only the literal's closing zero.
    static const char kBytes[] = "%PDF-1.7 \x00\xff bytes";
    const QByteArray pdf(kBytes, sizeof kBytes - 1);
    office::theRegister().recordMinute({book.company, book.name, 1, run.when,
                                        QStringLiteral("ata 1.pdf"), 1, 4, QStringLiteral("ab12"),
                                        pdf});
    // The last argument asks for the document's bytes along with the minute.
    QCOMPARE(office::theRegister().readMinutes(book.company, book.name, 1, true).value(0).document,
             pdf);
    // The open book's last sheet follows the numbering record, which the run took to 4, and
    // closing the book below keeps that figure.
    QCOMPARE(office::theRegister().readOpenBook(book.company, book.name)->lastSheet, 4);

    office::theRegister().closeBook(book.company, book.name, QDate(2026, 12, 31));
    const QList<settings::Book> books = office::theRegister().readBooks(book.company);
    QCOMPARE(books.size(), 1);
    QCOMPARE(books[0].state, settings::BookState::Closed);
    QCOMPARE(books[0].lastSheet, 4);

    // The next book of that name starts after the closed one's sheets.
    book.number = 2;
    book.firstSheet = 1;
    office::theRegister().openBook(book);
    // A book starting at sheet 1 puts the record at 0, the sheet before it, so the next run prints
    // sheet 1.
    QCOMPARE(office::theRegister().readOpenBook(book.company, book.name)->lastSheet, 0);
    // Taking the record down from 4 to 0 is logged as a correction, so it stands as the last entry
    // among the runs.
    QCOMPARE(office::theRegister().readRuns(book.company, book.name).last().ending,
             settings::RunEnding::Corrected);
    // The desk's own store knows neither of the two books.
    QVERIFY(settings::readBooks(book.company).isEmpty());
}

// Checks first that a second look at the tables changes nothing, then that a desk refuses tables
// newer than it knows, one version behind, or missing, each with its own message.
void DataTest::theTablesAreMadeOnceAndOthersRefused() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    office::theRegister().saveCompany(kRibeira);
    // A connection of its own beside the register's, as another desk would have: checking the
    // tables again must not make them anew and lose the company.
    office::Connection again(office.officeSettings());
    office::checkSchema(again);
    QCOMPARE(officeCompanies().size(), 1);
    QString versions;
    QVERIFY(office.server().psql(QStringLiteral("SELECT versao FROM ortavel.versao"),
                                 QLatin1String(OfficeFixture::kDatabase), &versions));
    // The query has no WHERE, so a second version row would add a line to the output and fail the
    // comparison.
    QCOMPARE(versions.trimmed(), QString::number(office::kSchemaVersion));

    // A version above kSchemaVersion stands for tables that a later program has changed; the desk
    // must stop instead of working on them.
    QVERIFY(office.server().psql(QStringLiteral("UPDATE ortavel.versao SET versao = 99"),
                                 QLatin1String(OfficeFixture::kDatabase)));
    // Without this the next connection() would not check the tables again, and the changed version
    // would go unnoticed.
    office::settingsChanged();
    QVERIFY(officeFailure([] {
                office::connection();
            }).contains(QStringLiteral("versão mais recente do Ortavel")));

    // Older tables, or none, are the administrator's to upgrade: the desk
    // names the command, with the office's database and role.
    const QString command = QStringLiteral(ORTAVEL_OFFICE_DATABASE_SCRIPT " escritorio ortavel");
    // One version behind is enough for the refusal. The message must end with the command itself,
    // so that it can be copied whole.
    QVERIFY(office.server().psql(
        QStringLiteral("UPDATE ortavel.versao SET versao = %1").arg(office::kSchemaVersion - 1),
        QLatin1String(OfficeFixture::kDatabase)));
    office::settingsChanged();
    QString told = officeFailure([] { office::connection(); });
    QVERIFY2(told.contains(QStringLiteral("Peça ao administrador do escritório")) &&
                 told.endsWith(command),
             qPrintable(told));
    // With the schema gone there is no version row to read, and the message tells of version 0.
    QVERIFY(office.server().psql(QStringLiteral("DROP SCHEMA ortavel CASCADE"),
                                 QLatin1String(OfficeFixture::kDatabase)));
    office::settingsChanged();
    told = officeFailure([] { office::connection(); });
    QVERIFY2(told.contains(QStringLiteral("versão 0 dos dados")) && told.endsWith(command),
             qPrintable(told));
}

// Tables as version 1 left them (a log without the held sheets, a record
// function without them) are upgraded as a desk connects: the runs logged
// before count none held, and a run logged after keeps its own.
void DataTest::tablesOfVersionOneAreUpgradedWithTheirRuns() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    settings::PrintedRun run;
    run.company = kRibeira[0];
    run.book = QStringLiteral("A C T A S");
    run.when = QDateTime::currentDateTime();
    run.first = 1;
    run.last = 4;
    run.sent = 4;
    run.recorded = 4;
    QCOMPARE(office::theRegister().recordRun(run), std::optional<int>(4));
    // The first run is logged before this and the second after it, so that the log read below
    // holds one from each side of the upgrade.
    QVERIFY2(office.upgradeFrom(1), qPrintable(office.server().error()));
    office::settingsChanged();
    // The same run is used again with new sheets: 5 to 8 are four as well, so sent stays at 4 and
    // only the numbers and the held sheets change.
    run.first = 5;
    run.last = 8;
    run.recorded = 8;
    run.held = 2;
    QCOMPARE(office::theRegister().recordRun(run), std::optional<int>(8));
    const QList<settings::PrintedRun> runs = office::theRegister().readRuns(run.company, run.book);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].last, 4);
    // The run from before the upgrade must read 0 held, and must not take the 2 of the later run.
    QCOMPARE(runs[0].held, 0);
    QCOMPARE(runs[1].last, 8);
    QCOMPARE(runs[1].held, 2);
    QString versions;
    QVERIFY(office.server().psql(QStringLiteral("SELECT versao FROM ortavel.versao"),
                                 QLatin1String(OfficeFixture::kDatabase), &versions));
    // The upgrade must end at the program's current version, not at the one after the version it
    // began with, so this holds as later versions are added.
    QCOMPARE(versions.trimmed(), QString::number(office::kSchemaVersion));
}

// A book kept before its minutes' blank rests were closed takes the
// diagonal for the minutes to come; the minutes it holds were printed with
// none, and its file shows them so. A book opened after keeps its choice.
void DataTest::tablesOfVersionTwoAreUpgradedWithTheirBooks() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    settings::Book book = ribeiraActas();
    // Z differs from both values expected after the upgrade, Diagonal for the book and None for
    // its minute, so neither check can pass on a value merely left as it was.
    book.restLine = settings::RestLine::Z;
    office::theRegister().openBook(book);
    office::theRegister().recordMinute({book.company, book.name, 1, QDateTime::currentDateTime(),
                                        QStringLiteral("ata 1.pdf"), 1, 2, QStringLiteral("ab12"),
                                        QByteArray("%PDF-1.7"), settings::RestLine::Z});
    // Both read Z before the upgrade, which shows that the later change comes from the upgrade and
    // not from the way they were saved.
    QCOMPARE(office::theRegister().readBooks(book.company).value(0).restLine,
             settings::RestLine::Z);
    QCOMPARE(office::theRegister().readMinutes(book.company, book.name, 1).value(0).restLine,
             settings::RestLine::Z);
    QVERIFY2(office.upgradeFrom(2), qPrintable(office.server().error()));
    office::settingsChanged();
    const QList<settings::Book> books = office::theRegister().readBooks(book.company);
    QCOMPARE(books.size(), 1);
    QCOMPARE(books[0].name, book.name);
    QCOMPARE(books[0].restLine, settings::RestLine::Diagonal);
    const QList<settings::PlacedMinute> minutes =
        office::theRegister().readMinutes(book.company, book.name, 1);
    QCOMPARE(minutes.size(), 1);
    QCOMPARE(minutes[0].last, 2);
    QCOMPARE(minutes[0].restLine, settings::RestLine::None);
    // Its closing states it when it is closed with the SHA-256 of its file.
    QVERIFY(!books[0].closingStatesBook);
    // A run of sheets 1 and 2 brings the record to the minute's last sheet, so the book is closed
    // with its printed sheets counted.
    settings::PrintedRun run;
    run.company = book.company;
    run.book = book.name;
    run.when = QDateTime::currentDateTime();
    run.first = 1;
    run.last = 2;
    run.sent = 2;
    run.recorded = 2;
    QCOMPARE(office::theRegister().recordRun(run), std::optional<int>(2));
    // A filler with the length of a SHA-256 in hex, 64 characters; the test checks that it is
    // kept, not that it fits a file.
    const QString sha(64, QLatin1Char('c'));
    // Closing with a hash is what turns closingStatesBook on: it was false for the same book just
    // above.
    office::theRegister().closeBook(book.company, book.name, QDate(2026, 5, 1), sha);
    const settings::Book closed = office::theRegister().readBooks(book.company).value(0);
    QCOMPARE(closed.state, settings::BookState::Closed);
    QVERIFY(closed.closingStatesBook);
    QCOMPARE(closed.closingSha256, sha);
    QString versions;
    QVERIFY(office.server().psql(QStringLiteral("SELECT versao FROM ortavel.versao"),
                                 QLatin1String(OfficeFixture::kDatabase), &versions));
    QCOMPARE(versions.trimmed(), QString::number(office::kSchemaVersion));
}

// A spoiled sheet is logged in the office, for every desk, and checked
// there as on a desk of its own; tables of version 3, made before, take the
// log on the first connection, their books kept.
void DataTest::spoiledSheetsAreTheOfficesAndTablesOfVersionThreeTakeThem() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const settings::Book book = ribeiraActas();
    office::theRegister().openBook(book);
    // The book is opened before the upgrade and used after it, so the run and the spoiled sheet
    // below also prove that it was kept.
    QVERIFY2(office.upgradeFrom(3), qPrintable(office.server().error()));
    office::settingsChanged();
    settings::PrintedRun run;
    run.company = book.company;
    run.book = book.name;
    run.when = QDateTime::currentDateTime();
    run.first = 1;
    run.last = 3;
    run.sent = 3;
    run.recorded = 3;
    QCOMPARE(office::theRegister().recordRun(run), std::optional<int>(3));
    const QDateTime when(QDate(2026, 4, 2), QTime(9, 15));
    // The book is named in small letters and with a leading space, yet must be found. Sheet 2 lies
    // within the record, which the run took to 3.
    office::theRegister().recordSpoiledSheet({book.company, QStringLiteral(" a c t a s"), 1, 2,
                                              QStringLiteral("tinta borrada"),
                                              QStringLiteral("posto 3 (ana)"), when, true});
    const QList<settings::SpoiledSheet> spoiled =
        office::theRegister().readSpoiledSheets(book.company, book.name, 1);
    QCOMPARE(spoiled.size(), 1);
    // The book reads back in the spelling it was opened under, not the one given with the spoiled
    // sheet.
    QCOMPARE(spoiled[0].book, book.name);
    QCOMPARE(spoiled[0].sheet, 2);
    QCOMPARE(spoiled[0].reason, QStringLiteral("tinta borrada"));
    QCOMPARE(spoiled[0].who, QStringLiteral("posto 3 (ana)"));
    QCOMPARE(spoiled[0].when, when);
    QVERIFY(spoiled[0].reprinted);
    // The desk's own log of spoiled sheets stays empty.
    QVERIFY(settings::readSpoiledSheets(book.company, book.name, 1).isEmpty());
    // Refused as on a desk: twice, and past the record.
    QVERIFY_THROWS_EXCEPTION(
        settings::EBookRefused,
        office::theRegister().recordSpoiledSheet(
            {book.company, book.name, 1, 2, QStringLiteral("outra vez"), QString(), when, false}));
    // Sheet 4 comes after the record of 3, so it has not been used and cannot be spoiled.
    QVERIFY_THROWS_EXCEPTION(
        settings::EBookRefused,
        office::theRegister().recordSpoiledSheet(
            {book.company, book.name, 1, 4, QStringLiteral("por usar"), QString(), when, false}));
    // Neither refusal left a row behind, and the spoiled sheet did not move the record, which is
    // still 3.
    QCOMPARE(office::theRegister().readSpoiledSheets(book.company, book.name, 1).size(), 1);
    QCOMPARE(office::theRegister().readOpenBook(book.company, book.name)->lastSheet, 3);
    QString versions;
    QVERIFY(office.server().psql(QStringLiteral("SELECT versao FROM ortavel.versao"),
                                 QLatin1String(OfficeFixture::kDatabase), &versions));
    QCOMPARE(versions.trimmed(), QString::number(office::kSchemaVersion));
}

// The log of tables of version 9 (no chain) is chained as the tables are
// upgraded by the setup script, from its first entry, as it stands (no role, no time of its
// own): whole then, the runs after follow it, and a later change to one of
// its old entries is found.
void DataTest::tablesOfVersionNineChainTheirLogFromTheFirst() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    settings::PrintedRun run;
    run.company = kRibeira[0];
    run.book = QStringLiteral("A C T A S");
    run.when = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
    // Logs two runs, sheets 1 to 2 and 3 to 4, which become the old entries once the tables are
    // taken back to version 9.
    for (int first : {1, 3}) {
        run.first = first;
        run.last = run.recorded = first + 1;
        run.sent = 2;
        office::theRegister().recordRun(run);
    }
    QVERIFY2(office.upgradeFrom(9), qPrintable(office.server().error()));
    office::settingsChanged();
    // The third run, sheets 5 and 6, is logged after the upgrade and so must link to the entries
    // chained by it.
    run.first = 5;
    run.last = run.recorded = 6;
    QCOMPARE(office::theRegister().recordRun(run), std::optional<int>(6));
    // No break found: the chain holds across the join between the old entries and the new one.
    QCOMPARE(office::theRegister().checkHistory(), std::nullopt);
    QString rows;
    // Shows for each entry its role, whether it lacks a time, whether it has no previous hash, and
    // the length of its own hash, which is 64 in hex.
    QVERIFY(office.server().psql(
        QStringLiteral("SELECT id, papel, quando IS NULL, anterior = '', length(hash) FROM "
                       "ortavel.impressoes ORDER BY id"),
        QLatin1String(OfficeFixture::kDatabase), &rows));
    // Entries 1 and 2 have neither role nor time, as they were logged before those were kept, and
    // only the first has nothing before it. Entry 3 has the role, a time and a link to entry 2.
    QCOMPARE(rows.trimmed().split(QLatin1Char('\n')),
             QStringList({QStringLiteral("1||t|t|64"), QStringLiteral("2||t|f|64"),
                          QStringLiteral("3|ortavel|f|f|64")}));
    // The first run ended at sheet 2; writing 3 straight into the table leaves the entry's stored
    // hash at odds with its fields.
    QVERIFY(office.server().psql(
        QStringLiteral("UPDATE ortavel.impressoes SET ultima = 3 WHERE id = 1"),
        QLatin1String(OfficeFixture::kDatabase)));
    const std::optional<settings::ChainBreak> broken = office::theRegister().checkHistory();
    QVERIFY(broken.has_value());
    // The break is reported at the changed entry itself, number 1, and as a change to it.
    QCOMPARE(broken->number, qint64(1));
    QCOMPARE(broken->fault, settings::ChainFault::Changed);
}

// Each row pairs a way to spoil the connection with a piece of the message the user must then see.
// The value "none" matches neither name tested for and so takes the last branch.
void DataTest::aRefusedConnectionIsToldAndTheDeskKeepsItsStore_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    QTest::newRow("server stopped") << "stopped"
                                    << "Não foi possível ligar";
    QTest::newRow("wrong password") << "password"
                                    << "recusou o utilizador «ortavel»";
    QTest::newRow("no password") << "none"
                                 << "pede a palavra-passe do utilizador «ortavel»";
}

// Fills the desk's own store, breaks the way to the office, and checks that the reads fail with a
// clear message and that the store is the same at the end, byte for byte as dumped.
void DataTest::aRefusedConnectionIsToldAndTheDeskKeepsItsStore() {
    QFETCH(QString, fault);
    QFETCH(QString, told);
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    settings::saveCompany(kRibeira);
    // Taken after the company is saved, so that the store has something that a mistaken fallback
    // could show or change.
    const QString before = office.store().dump();
    if (fault == QLatin1String("stopped")) {
        QVERIFY(office.server().stop());
    } else if (fault == QLatin1String("password")) {
        // libpq looks up the password in the file this variable names when it connects, so it must
        // be set before officeCompanies() opens the connection. The file holds a wrong password
        // for the right database and role.
        qputenv("PGPASSFILE",
                office.server()
                    .passwordFile(QLatin1String(OfficeFixture::kDatabase),
                                  QLatin1String(OfficeFixture::kRole), QStringLiteral("errada"))
                    .toLocal8Bit());
    } else {
        // No file is there, so libpq has no password to offer when the server asks for one.
        qputenv("PGPASSFILE", "/nonexistent/pgpass");
    }
    // Listing the companies is the first use of the office here, so it is the call that meets the
    // fault.
    const QString message = officeFailure([] { officeCompanies(); });
    QVERIFY2(message.contains(told), qPrintable(message));
    // The message is shown to the user, so the password must not appear in it.
    QVERIFY(!message.contains(QLatin1String(OfficeFixture::kPassword)));
    // Never counted on the desk instead.
    QVERIFY(!officeFailure([] {
                 // A second kind of read must fail too: last pages taken from the desk's store
                 // could make it print numbers that the office has already used.
                 office::theRegister().readLastPages([](const settings::LastPage&) {});
             }).isEmpty());
    QCOMPARE(office.store().dump(), before);
}

// The meeting a minute records (its number and date, as given when it was
// placed) is kept in the office; a minute placed without them reads none,
// and tables of version 4, made before, take the columns on the first
// connection, their minutes read as placed without them.
void DataTest::aMinutesMeetingIsKeptAndTablesOfVersionFourTakeIt() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const settings::Book book = ribeiraActas();
    office::theRegister().openBook(book);
    const QDateTime when(QDate(2026, 4, 2), QTime(9, 15));
    // The list stops at the document, so the meeting's number and date keep their defaults, as for
    // a minute placed without them.
    settings::PlacedMinute before{book.company,
                                  book.name,
                                  1,
                                  when,
                                  QStringLiteral("ata 1.pdf"),
                                  1,
                                  2,
                                  QStringLiteral("ab12"),
                                  QByteArray("%PDF-1.7")};
    office::theRegister().recordMinute(before);
    QVERIFY2(office.upgradeFrom(4), qPrintable(office.server().error()));
    office::settingsChanged();
    // A copy of the first minute with its own sheet, 3, and a meeting numbered 12, recorded once
    // the tables have the new columns.
    settings::PlacedMinute given = before;
    given.fileName = QStringLiteral("ata 12.pdf");
    given.first = 3;
    given.last = 3;
    given.meetingNumber = 12;
    given.meetingDate = QDate(2026, 3, 30);
    office::theRegister().recordMinute(given);
    // Both ways of reading must bring the meeting's fields; they may differ only in the document.
    for (const bool withDocuments : {false, true}) {
        const QList<settings::PlacedMinute> minutes =
            office::theRegister().readMinutes(book.company, book.name, 1, withDocuments);
        QCOMPARE(minutes.size(), 2);
        QCOMPARE(minutes[0].meetingNumber, 0);
        QVERIFY(!minutes[0].meetingDate.isValid());
        // With no meeting given, the number is the 1 passed in and the date is the day the minute
        // was placed, 2 April 2026.
        QCOMPARE(settings::minuteNumber(minutes[0], 1), 1);
        QCOMPARE(settings::minuteDate(minutes[0]), when.date());
        QCOMPARE(minutes[1].meetingNumber, 12);
        QCOMPARE(minutes[1].meetingDate, QDate(2026, 3, 30));
        QCOMPARE(minutes[1].first, 3);
        // The document is empty exactly when it was not asked for.
        QCOMPARE(minutes[1].document.isEmpty(), !withDocuments);
    }
    QString versions;
    QVERIFY(office.server().psql(QStringLiteral("SELECT versao FROM ortavel.versao"),
                                 QLatin1String(OfficeFixture::kDatabase), &versions));
    QCOMPARE(versions.trimmed(), QString::number(office::kSchemaVersion));
}

// A minute is recorded with its meeting and signatories in one transaction:
// when the office refuses a signatory's row, neither the minute nor its
// meeting nor its log entry is kept; taken, all of them are.
void DataTest::aMinuteIsRecordedWithItsSignaturesInOneTransaction() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const settings::Book book = ribeiraActas();
    office::theRegister().openBook(book);
    const settings::PlacedMinute minute{book.company,
                                        book.name,
                                        1,
                                        QDateTime(QDate(2026, 4, 2), QTime(9, 15)),
                                        QStringLiteral("ata 1.pdf"),
                                        1,
                                        2,
                                        QStringLiteral("ab12"),
                                        QByteArray("%PDF-1.7")};
    // Two signatories, so that the refusal of the second finds the first already dealt with, as
    // insertSignatures() goes through them in order.
    const settings::MinuteSignatures general{
        settings::MeetingKind::AssembleiaGeral,
        {{QStringLiteral("Carla Presidente"), settings::MemberRole::PresidenteMesa, QDate()},
         {QStringLiteral("Duarte Secretário"), settings::MemberRole::Secretario, QDate()}}};
    // Counts rows through psql, past the register, so that leftovers the register would not show
    // are seen. A failed query gives "unread", which cannot equal a count.
    const auto rowsOf = [&office](const char* table) {
        QString count;
        const bool read = office.server().psql(
            QStringLiteral("SELECT count(*) FROM ortavel.%1").arg(QLatin1String(table)),
            QLatin1String(OfficeFixture::kDatabase), &count);
        return read ? count.trimmed() : QStringLiteral("unread");
    };
    const QString eventsBefore = rowsOf("anotacoes");
    QVERIFY(eventsBefore.toInt() > 0);  // the book's opening
    // The trigger refuses a single name, which makes the failure come from the database partway
    // through the minute's rows and not from a check made beforehand.
    QVERIFY2(office.server().psql(
                 QStringLiteral(
                     "CREATE FUNCTION public.recusar() RETURNS trigger LANGUAGE plpgsql AS "
                     "$$BEGIN RAISE EXCEPTION 'recusada'; END$$;"
                     "CREATE TRIGGER recusar BEFORE INSERT ON ortavel.signatarios FOR EACH ROW "
                     "WHEN (NEW.nome = 'Duarte Secretário') EXECUTE FUNCTION public.recusar();"),
                 QLatin1String(OfficeFixture::kDatabase)),
             qPrintable(office.server().error()));
    QVERIFY(!officeFailure([&] { office::theRegister().recordMinute(minute, general); }).isEmpty());
    QVERIFY(office::theRegister().readMinutes(book.company, book.name, 1).isEmpty());
    QVERIFY(office::theRegister().readSignatures(book.company, book.name, 1).isEmpty());
    // The tables themselves must be empty, as an orphan row, such as a meeting without its minute,
    // would not show when read by minute.
    QCOMPARE(rowsOf("atas"), QStringLiteral("0"));
    QCOMPARE(rowsOf("reunioes"), QStringLiteral("0"));
    QCOMPARE(rowsOf("signatarios"), QStringLiteral("0"));
    // The log is back to its former count, so it tells of no minute that was not kept.
    QCOMPARE(rowsOf("anotacoes"), eventsBefore);

    // The trigger goes first, since PostgreSQL won't drop a function that a trigger still uses.
    QVERIFY2(office.server().psql(QStringLiteral("DROP TRIGGER recusar ON ortavel.signatarios;"
                                                 "DROP FUNCTION public.recusar();"),
                                  QLatin1String(OfficeFixture::kDatabase)),
             qPrintable(office.server().error()));
    // The very same minute is now taken, which shows that the failed attempt left nothing in its
    // way.
    office::theRegister().recordMinute(minute, general);
    QCOMPARE(office::theRegister().readMinutes(book.company, book.name, 1).size(), 1);
    // The map's key is the minute's first sheet, 1.
    QCOMPARE(office::theRegister().readSignatures(book.company, book.name, 1),
             (QMap<int, settings::MinuteSignatures>{{1, general}}));
}

// A company's members and each minute's meeting and signatories are the
// office's, not the desk's: read again over a new connection as saved,
// saved again they replace what the company or the minute held, and a
// company's or a book's name compares as the desks compare it. Tables of
// version 5, made before, take them on the first connection.
void DataTest::whoSignsIsTheOfficesAndTablesOfVersionFiveTakeIt() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    // Nobody is listed yet, and the call connects to the office before its tables are taken back.
    QVERIFY(office::theRegister().readMembers(kRibeira[0]).isEmpty());
    QVERIFY2(office.upgradeFrom(5), qPrintable(office.server().error()));
    office::settingsChanged();
    // The third name has spaces around it and the fourth is only a space: saving must trim the one
    // and leave out the other, so four members given become three kept.
    const QList<settings::Member> members = {
        {QStringLiteral("Carla Presidente"), settings::MemberRole::PresidenteMesa},
        {QStringLiteral("Duarte Secretário"), settings::MemberRole::Secretario},
        {QStringLiteral("  Bruno Administrador "), settings::MemberRole::Administrador},
        {QStringLiteral(" "), settings::MemberRole::Gerente}};
    office::theRegister().saveMembers(kRibeira[0], members);
    // A second company, there to show at the end that replacing the first one's members leaves
    // others alone.
    office::theRegister().saveMembers(QStringLiteral("Sol, Lda"),
                                      {{QStringLiteral("Rui Sol"), settings::MemberRole::Gerente}});
    const settings::MinuteSignatures general{
        settings::MeetingKind::AssembleiaGeral,
        {{QStringLiteral("Carla Presidente"), settings::MemberRole::PresidenteMesa,
          QDate(2026, 4, 3)},
         {QStringLiteral("Duarte Secretário"), settings::MemberRole::Secretario, QDate()}}};
    const settings::MinuteSignatures board{
        settings::MeetingKind::ConselhoAdministracao,
        {{QStringLiteral("Bruno Administrador"), settings::MemberRole::Administrador, QDate()}}};
    // Two minutes of the same book, starting at sheets 1 and 3, so that a later change to one can
    // be told from the other.
    office::theRegister().saveSignatures(kRibeira[0], QStringLiteral("A C T A S"), 1, 1, general);
    office::theRegister().saveSignatures(kRibeira[0], QStringLiteral("A C T A S"), 1, 3, board);
    QVERIFY(settings::readMembers(kRibeira[0]).isEmpty());
    QVERIFY(settings::readSignatures(kRibeira[0], QStringLiteral("A C T A S"), 1).isEmpty());

    // An unsigned row must hold an empty text and not NULL: joined with NULL, the whole value
    // would be NULL, its line blank, and the split would drop it.
    QString signing;
    QVERIFY(office.server().psql(
        QStringLiteral("SELECT nome || ':' || assinada FROM ortavel.signatarios ORDER BY id"),
        QLatin1String(OfficeFixture::kDatabase), &signing));
    QCOMPARE(signing.split('\n', Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("Carla Presidente:2026-04-03"),
                          QStringLiteral("Duarte Secretário:"),
                          QStringLiteral("Bruno Administrador:")}));
    office::settingsChanged();
    // Other capitals and a leading space, but the same key as the name the rows were saved under.
    const QString ribeira = QStringLiteral(" TIPOGRAFIA ribeira, lda");
    const QList<settings::Member> expected = {
        members[0],
        members[1],
        {QStringLiteral("Bruno Administrador"), settings::MemberRole::Administrador}};
    QCOMPARE(office::theRegister().readMembers(ribeira), expected);
    QMap<int, settings::MinuteSignatures> found =
        office::theRegister().readSignatures(ribeira, QStringLiteral("a c t a s"), 1);
    // Each minute is listed under its own first sheet, with the signatories in the order they were
    // saved.
    QCOMPARE(found.keys(), (QList<int>{1, 3}));
    QCOMPARE(found[1], general);
    QCOMPARE(found[3], board);
    // The book's number is part of what is matched: a second book of the same name has no
    // signatures.
    QVERIFY(
        office::theRegister().readSignatures(ribeira, QStringLiteral("A C T A S"), 2).isEmpty());

    // The same minute, with the second signatory now signed; saving it must replace the two rows,
    // not add two more.
    settings::MinuteSignatures signedAll = general;
    signedAll.signatories[1].signedOn = QDate(2026, 4, 6);
    office::theRegister().saveSignatures(ribeira, QStringLiteral("A C T A S"), 1, 1, signedAll);
    // An empty value clears the minute: its rows are deleted and none inserted, so sheet 3 is gone
    // from the keys below.
    office::theRegister().saveSignatures(ribeira, QStringLiteral("A C T A S"), 1, 3, {});
    office::theRegister().saveMembers(ribeira, {members[0]});
    found = office::theRegister().readSignatures(kRibeira[0], QStringLiteral("A C T A S"), 1);
    QCOMPARE(found.keys(), QList<int>{1});
    QCOMPARE(found[1], signedAll);
    QCOMPARE(office::theRegister().readMembers(kRibeira[0]), QList<settings::Member>{members[0]});
    QCOMPARE(office::theRegister().readMembers(QStringLiteral("Sol, Lda")),
             (QList<settings::Member>{{QStringLiteral("Rui Sol"), settings::MemberRole::Gerente}}));
}

// Upgraded, the office knows no desk until each connects: this one is then
// noted by its own identity and name, with its connection, and its name is
// its own.
void DataTest::tablesOfVersionFiveLearnTheirDesksAsTheyConnect() {
    OfficeFixture office(QStringLiteral("Balcão Norte"));
    QVERIFY2(office.ok(), qPrintable(office.error()));
    // Connects once before the tables are taken back, so that there are tables to upgrade.
    office::connection();
    QVERIFY2(office.upgradeFrom(5), qPrintable(office.server().error()));
    office::settingsChanged();
    // The server compares its own values: the process noted for the desk must be the one serving
    // this very connection, and the time of connecting no later than now.
    const office::Result desk = office::connection().exec(
        "SELECT id, posto, chave, pid = pg_backend_pid(), ligado <= now() FROM ortavel.postos");
    QCOMPARE(desk.rows(), 1);
    QCOMPARE(desk.text(0, 0), settings::deskIdentity());
    QCOMPARE(desk.text(0, 1), QStringLiteral("Balcão Norte"));
    // The key is the name in small letters, by which two spellings of a desk's name are compared.
    QCOMPARE(desk.text(0, 2), QStringLiteral("balcão norte"));
    QVERIFY(desk.boolean(0, 3));
    QVERIFY(desk.boolean(0, 4));
    // The desk claims the name it already holds, in other capitals and with spaces. No check
    // follows because a refusal would raise and fail the test.
    office::claimDeskName(office::connection(), QStringLiteral(" BALCÃO NORTE "));
    QString versions;
    QVERIFY(office.server().psql(QStringLiteral("SELECT versao FROM ortavel.versao"),
                                 QLatin1String(OfficeFixture::kDatabase), &versions));
    QCOMPARE(versions.trimmed(), QString::number(office::kSchemaVersion));
}

// Tables of version 7 that hold one taxpayer's name in two spellings as
// two companies: upgraded by the setup script, they are one, under the spelling
// of the higher record, with what the office kept under either (records,
// log, books, spoiled sheets, members, signatories), the kept row taking
// the fields it lacked; the merge is told to the first desk that asks.
void DataTest::tablesOfVersionSevenMergeTheSpellingsOfOneNumber() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    // It differs from the kept name by the comma alone, which is enough to make it another company
    // until the upgrade joins them by their number.
    const QString old = QStringLiteral("Tipografia Ribeira Lda");
    const QString kept = kRibeira[0];
    const QString book = QStringLiteral("A C T A S");
    settings::Book opened = ribeiraActas();
    opened.company = old;
    office::theRegister().openBook(opened);
    // Logs a run of sheets 1 to last under the given spelling and so sets that spelling's record
    // to last.
    const auto run = [&](const QString& company, int last) {
        settings::PrintedRun printed;
        printed.company = company;
        printed.book = book;
        printed.when = QDateTime::currentDateTime();
        printed.first = 1;
        printed.last = last;
        printed.sent = last;
        printed.recorded = last;
        office::theRegister().recordRun(printed);
    };
    // The records are 5 and 9, so the second spelling has the higher one and must be the name that
    // remains.
    run(old, 5);
    run(kept, 9);
    office::theRegister().recordSpoiledSheet({old, book, 1, 2, QStringLiteral("tinta borrada"),
                                              QStringLiteral("posto 3"),
                                              QDateTime::currentDateTime(), false});
    // One member under each spelling, so that both the joining and the resulting order can be
    // seen.
    office::theRegister().saveMembers(
        old, {{QStringLiteral("Ana Gerente"), settings::MemberRole::Gerente}});
    office::theRegister().saveMembers(
        kept, {{QStringLiteral("Rui Presidente"), settings::MemberRole::PresidenteMesa}});
    const settings::MinuteSignatures signatures{
        settings::MeetingKind::AssembleiaGeral,
        {{QStringLiteral("Ana Gerente"), settings::MemberRole::Gerente, QDate()}}};
    office::theRegister().saveSignatures(old, book, 1, 1, signatures);
    // Two rows for one taxpayer, whose number is written as 503 004 219 in the one and PT503004219
    // in the other. The second lacks its registration, which it must take from the first.
    CompanyTexts respelt = kRibeira;
    respelt[0] = old;
    CompanyTexts ours = kRibeira;
    ours[2] = QStringLiteral("PT503004219");
    ours[3] = QString();
    {
        // The rows go in through the database function, each with its own name key, so that both
        // spellings stand as companies of their own. The connection ends with the block, before
        // the upgrade.
        office::Connection db(office.officeSettings());
        for (const CompanyTexts& company : {respelt, ours}) {
            db.exec("SELECT ortavel.nova_empresa($1, $2, $3, $4, $5)",
                    {company[0], company[1], company[2], company[3],
                     settings::companyNameKey(company[0])});
        }
    }
    QVERIFY2(office.upgradeFrom(7), qPrintable(office.server().error()));
    office::settingsChanged();

    // The kept row has its own name and its own writing of the number, and gains only the
    // registration that it lacked.
    ours[3] = kRibeira[3];
    QCOMPARE(officeCompanies(), QList<CompanyTexts>{ours});
    // The higher record, 9, stands, and the old spelling has none left, so a desk cannot go on
    // numbering from 5 under it.
    QCOMPARE(office::theRegister().readLastPage(kept, book), std::optional<int>(9));
    QVERIFY(!office::theRegister().readLastPage(old, book));
    // Both runs are in one log now, one from each spelling; the book, the spoiled sheet and the
    // signatures were kept under the old name alone and have moved.
    QCOMPARE(office::theRegister().readRuns(kept, book).size(), 2);
    QCOMPARE(office::theRegister().readBooks(kept).size(), 1);
    QCOMPARE(office::theRegister().readSpoiledSheets(kept, book, 1).size(), 1);
    // The kept spelling's member comes first and the other's follows.
    QCOMPARE(office::theRegister().readMembers(kept),
             (QList<settings::Member>{
                 {QStringLiteral("Rui Presidente"), settings::MemberRole::PresidenteMesa},
                 {QStringLiteral("Ana Gerente"), settings::MemberRole::Gerente}}));
    QCOMPARE(office::theRegister().readSignatures(kept, book, 1).value(1), signatures);
    // Taking the news also clears it: the first call names the spelling merged away, and the
    // second, below, gives nothing.
    const QList<settings::MergedSpellings> told = office::theRegister().takeMergedSpellings();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].kept, kept);
    QCOMPARE(told[0].merged, QStringList{old});
    QVERIFY(office::theRegister().takeMergedSpellings().isEmpty());
}

// A signature recorded at a desk of the office is the office's: read at
// every desk, by the file it was made on, in the order recorded, and not in
// the desk's own store; tables of version 10, made before, take the records
// once the setup script upgrades them.
void DataTest::signaturesAreRecordedInTheOfficeAndTablesOfVersionTenTakeThem() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    office::theRegister().readCompanies([](const CompanyTexts&) {});  // the tables made
    QVERIFY2(office.upgradeFrom(10), qPrintable(office.server().error()));
    office::settingsChanged();
    // Fillers with the 32 bytes of a SHA-256 digest, each standing for a different file.
    const QByteArray book(32, '\x01');
    const QByteArray once(32, '\x02');
    // Whole seconds in UTC, which is what the office keeps, so that the records read back compare
    // equal.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1798761600, Qt::UTC);
    // Two signatures are made separately on the book, giving files 2 and 3. A third is made on
    // file 2 and gives file 4, which holds two signatures.
    const settings::RecordedSignature first{book, QStringLiteral("Inês Lopes"), at, once, 1};
    const settings::RecordedSignature apart{book, QStringLiteral("Rita Alves"), at.addSecs(60),
                                            QByteArray(32, '\x03'), 1};
    const settings::RecordedSignature second{once, QStringLiteral("João Dias"), at.addSecs(120),
                                             QByteArray(32, '\x04'), 2};
    office::theRegister().recordSignature(first);
    office::theRegister().recordSignature(apart);
    office::theRegister().recordSignature(second);
    // The third record is not listed for the book, as it was made on the signed copy and is found
    // under that file.
    QCOMPARE(office::theRegister().readSignatureRecords(book),
             QList<settings::RecordedSignature>({first, apart}));
    QCOMPARE(office::theRegister().readSignatureRecords(once),
             QList<settings::RecordedSignature>({second}));
    QVERIFY(office::theRegister().readSignatureRecords(QByteArray(32, '\x05')).isEmpty());
    QVERIFY(settings::readSignatureRecords(book).isEmpty());
    // What the book and its copy signed once miss, by the signatures each
    // holds; the copy signed twice misses none.
    QCOMPARE(office::theRegister().missingSignatures(book, 0),
             QList<settings::RecordedSignature>({first, apart, second}));
    QCOMPARE(office::theRegister().missingSignatures(once, 1),
             QList<settings::RecordedSignature>({second}));
    QVERIFY(office::theRegister().missingSignatures(QByteArray(32, '\x04'), 2).isEmpty());
    QString versions;
    QVERIFY(office.server().psql(QStringLiteral("SELECT versao FROM ortavel.versao"),
                                 QLatin1String(OfficeFixture::kDatabase), &versions));
    QCOMPARE(versions.trimmed(), QString::number(office::kSchemaVersion));
}

// Makes a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(DataTest)
#include "DataTest.moc"
