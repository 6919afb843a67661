/*
 * Checks office::copyToOffice() against a real PostgreSQL database. Each test first builds an
 * OfficeFixture, then writes the office's side through office::theRegister() and the desk's side
 * through the functions of settings::, and runs the copy. The result is judged by the CopyReport,
 * by what the office's register reads back, or by both. Where a copy must leave the office as it
 * was, officeDump() is taken before and after it and the two texts are compared.
 */
#include <QTest>

#include "office/Connection.h"
#include "office/CopyToOffice.h"
#include "office/OfficeException.h"
#include "office/Schema.h"
#include "office/Session.h"
#include "office/SharedData.h"
#include "office/tests/support/OfficeFixture.h"
#include "settings/Register.h"
#include "settings/SignatureRecords.h"

using office::CopyReport;
using office::test::OfficeFixture;
using settings::CompanyTexts;

namespace office {

// A report as a failed comparison shows it.
char* toString(const CopyReport& report) {
    // QCOMPARE finds this overload through the namespace of CopyReport and frees the text with
    // delete[], hence qstrdup(). The counts are chained because they put in digits alone; the two
    // lists go in together, so a "%12" inside a company's name is not taken for a marker.
    return qstrdup(
        QStringLiteral("companies %1 added, %2 completed, %3 same, %4 differing; records "
                       "%5 raised, %6 same; %7 runs, %8 books, %9 minutes, %10 spoiled sheets; "
                       "differing: %11; refused: %12")
            .arg(report.companiesAdded)
            .arg(report.companiesCompleted)
            .arg(report.companiesSame)
            .arg(report.companiesDiffering)
            .arg(report.recordsRaised)
            .arg(report.recordsSame)
            .arg(report.runsCopied)
            .arg(report.booksAdded)
            .arg(report.minutesAdded)
            .arg(report.spoiledSheetsAdded)
            .arg(report.differing.join(QStringLiteral(" | ")),
                 report.refused.join(QStringLiteral(" | ")))
            .toUtf8()
            .constData());
}

}  // namespace office

namespace {

const QString kActas = QStringLiteral("A C T A S");

// The order is the one the register reads them in. The tests compare whole lists, so they expect
// the companies in the order in which they were saved.
QList<CompanyTexts> officeCompanies() {
    QList<CompanyTexts> companies;
    office::theRegister().readCompanies([&](const CompanyTexts& company) { companies << company; });
    return companies;
}

// A run that printed every sheet from first to last: 4 to 8 gives 5 sheets sent and a record of 8.
settings::PrintedRun aRun(const QString& company, const QString& book, int first, int last) {
    settings::PrintedRun run;
    run.company = company;
    run.book = book;
    // The first sheet doubles as the minutes of the time, so it must stay below 60. Runs that
    // start at different sheets get different times, and the same arguments give the same entry
    // again, which the tests of repeated runs rely on.
    run.when = QDateTime(QDate(2026, 2, 10), QTime(9, first));
    run.first = first;
    run.last = last;
    run.sent = last - first + 1;
    run.recorded = last;
    return run;
}

// What the register tells of each of the company's books.
QStringList booksOf(const QList<settings::Book>& books) {
    // Books are compared as text, so that a failed comparison shows what differs. The company and
    // the registered flag are not part of it.
    QStringList described;
    for (const settings::Book& book : books) {
        described << QStringLiteral("%1 n.º %2, %3, %4-%5 de %6, %7 a %8")
                         .arg(book.name)
                         .arg(book.number)
                         .arg(book.body)
                         .arg(book.firstSheet)
                         .arg(book.lastSheet)
                         .arg(book.sheetsPlanned)
                         .arg(book.opened.toString(Qt::ISODate),
                              book.isOpen() ? QStringLiteral("aberto")
                                            : book.closed.toString(Qt::ISODate));
    }
    return described;
}

// Every row of the program's tables, for before and after.
QString officeDump(OfficeFixture& office) {
    // Rows are ordered by id, so two dumps of the same data are equal, and a row deleted and
    // written again under another id shows as a change. The documents of the minutes go in as
    // their MD5, which keeps the dump short and still tells when the bytes change.
    QString out;
    const bool read = office.server().psql(
        QStringLiteral("SELECT * FROM ortavel.empresas ORDER BY id;"
                       "SELECT * FROM ortavel.numeracao ORDER BY id;"
                       "SELECT * FROM ortavel.impressoes ORDER BY id;"
                       "SELECT * FROM ortavel.livros ORDER BY id;"
                       "SELECT id, empresa, livro, numero_livro, data, ficheiro, primeira, ultima, "
                       "sha256, md5(documento) FROM ortavel.atas ORDER BY id;"
                       "SELECT * FROM ortavel.folhas_inutilizadas ORDER BY id;"
                       "SELECT * FROM ortavel.membros ORDER BY id;"
                       "SELECT * FROM ortavel.reunioes ORDER BY id;"
                       "SELECT * FROM ortavel.signatarios ORDER BY id;"),
        QLatin1String(OfficeFixture::kDatabase), &out);
    return read ? out : QStringLiteral("<not read>");
}

}  // namespace

// What a desk kept on its own, brought into the office database.
class CopyToOfficeTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs these slots in the order declared. Each builds its own fixture, so a test must
    // set up for itself all that it expects to find.
    void companiesMatchByTaxpayerNumberThenName();
    void aCompanyOfTheSameNameAndAnotherNumberIsRefusedAndNamed();
    void recordsRiseAndNeverFall();
    void everythingArrivesOnceAndASecondCopyChangesNothing();
    void spoiledSheetsAndMeetingsArriveOnce();
    void aBookAnotherDeskPrintsStopsTheCopy();
    void whoSignsArrivesUnderTheOfficesCompanyOnce();
    void signaturesRecordedAtTheDeskArriveOnce();
};

// The office's fields stay, its empty ones are filled from the desk's, and
// the desk's numbering of a company the office names otherwise goes under
// the office's name.
void CopyToOfficeTest::companiesMatchByTaxpayerNumberThenName() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    // The four texts are the name, the address, the taxpayer number and the register entry;
    // element 0, the name, is what books and runs are filed under.
    const CompanyTexts ribeira = {"Tipografia Ribeira, Lda", "", "503 004 219", ""};
    const CompanyTexts condominio = {"Condomínio do Prédio Sol", "Faro", "", "M1"};
    const CompanyTexts sol = {"Sol Nascente, Lda", "Lagos", "", ""};
    for (const CompanyTexts& company : {ribeira, condominio, sol}) {
        office::theRegister().saveCompany(company);
    }
    // Matches the office's company by number, though the name differs and one number has the PT
    // prefix and the other has spaces. The address and the register entry are empty at the office,
    // so they are filled from here.
    const CompanyTexts ribeiraHere = {"Tipografia Ribeira, S.A.", "Rua do Almada, 12, Porto",
                                      "PT503004219", "C.R.C. Porto 4410"};
    // Neither side has a number, so the name decides, and the leading space and the small letters
    // do not count. M2 against M1 makes it differ.
    const CompanyTexts condominioHere = {" condomínio do prédio sol", "Faro", "", "M2"};
    const CompanyTexts central = {"Papelaria Central", "Braga", "", ""};
    for (const CompanyTexts& company : {ribeiraHere, condominioHere, sol, central}) {
        settings::saveCompany(company);
    }
    // Filed under the desk's name of the company, which the office does not use.
    settings::writeLastPage(ribeiraHere[0], kActas, 7);

    CopyReport expected;
    // Four companies give five counts, because the first is both completed (address and register
    // entry) and differing (name). The condominium differs, Sol Nascente is the same and the
    // Papelaria is added.
    expected.companiesAdded = 1;
    expected.companiesCompleted = 1;
    expected.companiesSame = 1;
    expected.companiesDiffering = 2;  // the S.A.'s name, the condominium's register
    // The report names companies as the desk writes them, but without the spaces around the name.
    expected.differing = {ribeiraHere[0], condominioHere[0].trimmed()};
    expected.recordsRaised = 1;
    QCOMPARE(office::copyToOffice(), expected);
    // The office's name and its way of writing the number stay; just the two empty texts have
    // changed.
    const CompanyTexts ribeiraCompleted = {"Tipografia Ribeira, Lda", "Rua do Almada, 12, Porto",
                                           "503 004 219", "C.R.C. Porto 4410"};
    // The condominium keeps M1, and the added company comes last.
    QCOMPARE(officeCompanies(), (QList<CompanyTexts>{ribeiraCompleted, condominio, sol, central}));
    // The desk's 7 is found under the office's name, and the next line checks that no book was
    // filed under the desk's.
    QCOMPARE(office::theRegister().readLastPage(ribeira[0], kActas), std::optional<int>(7));
    QCOMPARE(office::theRegister().readBooks(ribeiraHere[0]).size(), 0);
}

// Two companies of one name and different taxpayer numbers are two: the
// desk's is not merged into the office's, nothing of it goes into the other's
// numbering or history, and the report names it. One of the same name
// without a number on either side is still the same company.
void CopyToOfficeTest::aCompanyOfTheSameNameAndAnotherNumberIsRefusedAndNamed() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const CompanyTexts alfa = {"Alfa, Lda", "Porto", "503 004 219", ""};
    const CompanyTexts sol = {"Sol Nascente, Lda", "", "", ""};
    office::theRegister().saveCompany(alfa);
    office::theRegister().saveCompany(sol);
    // Gives the office's company a record of 7, lower than the 12 of the desk's namesake below:
    // merging the two by mistake would raise it.
    office::theRegister().recordRun(aRun(alfa[0], kActas, 1, 7));
    // The name is the same once case and the space at the end are set aside, but both sides have a
    // number and the numbers differ.
    const CompanyTexts otherAlfa = {"alfa, lda ", "Faro", "507 312 450", ""};
    // Here the number is on the desk's side alone. That does not stop the match, and the office's
    // empty address and number are filled in.
    const CompanyTexts solHere = {"Sol Nascente, Lda", "Lagos", "509 442 013", ""};
    settings::saveCompany(otherAlfa);
    settings::saveCompany(solHere);
    settings::recordRun(aRun(otherAlfa[0], kActas, 1, 12));
    // A register entry for the refused company, so that the test also covers books that must stay
    // behind.
    settings::Book book;
    book.company = otherAlfa[0];
    book.name = kActas;
    book.opened = QDate(2025, 3, 1);
    book.sheetsPlanned = 50;
    settings::openBook(book);

    CopyReport expected;
    // Sol Nascente is the one completed. The run, the record and the book of the refused company
    // leave their counts at zero.
    expected.companiesCompleted = 1;
    expected.refused = {QStringLiteral("alfa, lda")};
    QCOMPARE(office::copyToOffice(), expected);
    const CompanyTexts solCompleted = {"Sol Nascente, Lda", "Lagos", "509 442 013", ""};
    QCOMPARE(officeCompanies(), (QList<CompanyTexts>{alfa, solCompleted}));
    // Still the office's own 7 and its single run: the desk's 12 went nowhere.
    QCOMPARE(office::theRegister().readLastPage(alfa[0], kActas), std::optional<int>(7));
    QCOMPARE(office::theRegister().readRuns(alfa[0], kActas).size(), 1);
    const QList<settings::Book> alfaBooks = office::theRegister().readBooks(alfa[0]);
    QCOMPARE(alfaBooks.size(), 1);  // its own record, no register entry
    QVERIFY(!alfaBooks[0].registered);
    // The refusal lasts as long as the two numbers differ, so it is told again, while the company
    // completed before now counts as the same.
    QCOMPARE(office::copyToOffice(), (CopyReport{.companiesSame = 1, .refused = expected.refused}));
}

// The office's record is the higher of the two; a log entry the office has
// already is not written again, one the desk has twice is.
void CopyToOfficeTest::recordsRiseAndNeverFall() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const QString sol = QStringLiteral("Sol Nascente, Lda");
    const QString diario = QStringLiteral("D I Á R I O");
    const QString inventario = QStringLiteral("I N V E N T Á R I O");
    // The office starts with A C T A S at 10 and D I Á R I O at 3, and has no record of the
    // inventory. No company is saved on either side, so the company counts stay at zero.
    office::theRegister().recordRun(aRun(sol, kActas, 1, 10));
    office::theRegister().recordRun(aRun(sol, diario, 1, 3));
    settings::recordRun(aRun(sol, kActas, 1, 10));  // the same run, logged here too
    settings::recordRun(aRun(sol, diario, 4, 8));
    // Written twice on purpose: two equal entries in the desk's log are two runs, and both must
    // arrive.
    settings::recordRun(aRun(sol, diario, 4, 8));
    settings::writeLastPage(sol, kActas, 5);  // lowered here since
    settings::recordRun(aRun(sol, inventario, 1, 4));

    CopyReport expected;
    // The diary rises from 3 to 8 and the inventory from nothing to 4. A C T A S stays at 10
    // against the desk's 5 and counts as the same.
    expected.recordsRaised = 2;
    expected.recordsSame = 1;
    // Two entries of the diary and one of the inventory. The A C T A S run is in the office's log
    // already, and the record lowered by hand has no entry to copy.
    expected.runsCopied = 3;
    QCOMPARE(office::copyToOffice(), expected);
    QCOMPARE(office::theRegister().readLastPage(sol, kActas), std::optional<int>(10));
    QCOMPARE(office::theRegister().readLastPage(sol, diario), std::optional<int>(8));
    QCOMPARE(office::theRegister().readLastPage(sol, inventario), std::optional<int>(4));
    QCOMPARE(office::theRegister().readRuns(sol, kActas).size(), 1);
    // The office's own run of sheets 1 to 3 and the desk's two equal ones.
    QCOMPARE(office::theRegister().readRuns(sol, diario).size(), 3);
    // aRun() sets no desk, so the name found here was put in on the way to the office.
    QCOMPARE(office::theRegister().readRuns(sol, inventario).value(0).desk,
             QStringLiteral("Posto A"));
}

void CopyToOfficeTest::everythingArrivesOnceAndASecondCopyChangesNothing() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const CompanyTexts sol = {"Sol Nascente, Lda", "Lagos", "507 312 450", ""};
    settings::saveCompany(sol);
    settings::Book book;
    book.company = sol[0];
    book.name = kActas;
    book.body = QStringLiteral("Assembleia geral");
    book.opened = QDate(2025, 3, 1);
    book.sheetsPlanned = 50;
    settings::openBook(book);
    settings::recordRun(aRun(book.company, kActas, 1, 4));
    // The length is given because the bytes hold a zero, at which a plain C string would end. With
    // the zero and the 0xff, a document treated as text on the way would not come back equal.
    const QByteArray pdf("%PDF-1.7 \x00\xff ata", 16);
    settings::recordMinute({book.company, kActas, 1, QDateTime(QDate(2025, 6, 2), QTime(10, 0)),
                            QStringLiteral("ata 1.pdf"), 1, 4, QStringLiteral("ab12"), pdf});
    // The first book is closed before the second of the same name is opened, so one closed and one
    // open book are copied.
    settings::closeBook(book.company, kActas, QDate(2025, 12, 31));
    // The same value serves for the second book, which takes over the company, the name, the body
    // and the planned sheets.
    book.number = 2;
    book.opened = QDate(2026, 1, 5);
    settings::openBook(book);

    CopyReport expected;
    expected.companiesAdded = 1;
    // Both books have the same name and share one numbering record, so one record rises and not
    // two.
    expected.recordsRaised = 1;
    expected.runsCopied = 2;  // the run and the record set for book 2
    expected.booksAdded = 2;
    expected.minutesAdded = 1;
    QCOMPARE(office::copyToOffice(), expected);
    // The count comes first, since two empty lists would pass the comparison after it.
    QCOMPARE(booksOf(office::theRegister().readBooks(book.company)).size(), 2);
    QCOMPARE(booksOf(office::theRegister().readBooks(book.company)),
             booksOf(settings::readBooks(book.company)));
    // The last argument asks for the document too. If no minute came, value(0) gives an empty one
    // and the comparison fails without reading past the list.
    QCOMPARE(office::theRegister().readMinutes(book.company, kActas, 1, true).value(0).document,
             pdf);

    // Taken after the first copy, so what is compared is the effect of the second alone.
    const QString before = officeDump(office);
    // What the office has already is counted just for companies and records; runs, books and
    // minutes found there leave their counts at zero.
    CopyReport nothing;
    nothing.companiesSame = 1;
    nothing.recordsSame = 1;
    QCOMPARE(office::copyToOffice(), nothing);
    QCOMPARE(officeDump(office), before);
}

// The spoiled sheets of the desk's books, and the number and date of the
// meeting each minute was placed with, arrive as the desk keeps them, once;
// the office names the same books the desk does.
void CopyToOfficeTest::spoiledSheetsAndMeetingsArriveOnce() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const QString sol = QStringLiteral("Sol Nascente, Lda");
    settings::saveCompany({sol, "Lagos", "507 312 450", ""});
    settings::Book book;
    book.company = sol;
    book.name = kActas;
    book.body = QStringLiteral("Gerência");
    book.opened = QDate(2026, 1, 5);
    book.sheetsPlanned = 50;
    settings::openBook(book);
    settings::recordRun(aRun(sol, kActas, 1, 6));
    settings::writeLastPage(sol, QStringLiteral("D I A R I O"), 3);  // a record alone
    // Sheets 1 to 3 of the first book, with a meeting number and date added below; the second
    // minute takes sheet 4.
    settings::PlacedMinute minute{sol,
                                  kActas,
                                  1,
                                  QDateTime(QDate(2026, 2, 3), QTime(11, 0)),
                                  QStringLiteral("ata 12.pdf"),
                                  1,
                                  3,
                                  QStringLiteral("cd34"),
                                  QByteArray("%PDF-1.7 ata 12")};
    minute.meetingNumber = 12;
    minute.meetingDate = QDate(2026, 1, 30);
    settings::recordMinute(minute);
    // Starts as a copy of the first minute, then gets its own file, sheet and hash. Number 0 and a
    // null date stand for a minute placed without a meeting, and must arrive like that.
    settings::PlacedMinute unnumbered = minute;
    unnumbered.fileName = QStringLiteral("ata sem número.pdf");
    unnumbered.first = 4;
    unnumbered.last = 4;
    unnumbered.sha256 = QStringLiteral("ef56");
    unnumbered.meetingNumber = 0;
    unnumbered.meetingDate = QDate();
    settings::recordMinute(unnumbered);
    const QDateTime when(QDate(2026, 2, 4), QTime(9, 30));
    // Sheets 5 and 6 lie inside the run of 1 to 6 and after both minutes. One is marked as
    // reprinted and the other is not, so both values of the flag are copied.
    settings::recordSpoiledSheet({sol, kActas, 1, 5, QStringLiteral("Rasgada"),
                                  QStringLiteral("Posto A (ana)"), when, true});
    settings::recordSpoiledSheet({sol, kActas, 1, 6, QStringLiteral("Mal impressa"),
                                  QStringLiteral("Posto A (rui)"), when.addSecs(60), false});

    CopyReport expected;
    expected.companiesAdded = 1;
    // A C T A S goes to 6 and D I A R I O to 3. The second was set without a run, so a single run
    // is copied.
    expected.recordsRaised = 2;
    expected.runsCopied = 1;
    expected.booksAdded = 1;
    expected.minutesAdded = 2;
    expected.spoiledSheetsAdded = 2;
    QCOMPARE(office::copyToOffice(), expected);

    // Read without the documents this time, as the test looks at the meeting fields.
    const QList<settings::PlacedMinute> minutes =
        office::theRegister().readMinutes(sol, kActas, 1, false);
    // Checked before the two elements are used by index.
    QCOMPARE(minutes.size(), 2);
    QCOMPARE(minutes[0].meetingNumber, 12);
    QCOMPARE(minutes[0].meetingDate, QDate(2026, 1, 30));
    // The missing meeting must come back as 0 and an invalid date, not as the values of the minute
    // before it.
    QCOMPARE(minutes[1].meetingNumber, 0);
    QVERIFY(!minutes[1].meetingDate.isValid());
    // Turns each sheet into one line with its fields, so a failed comparison can be read; the
    // reprinted flag appears as 1 or 0.
    const auto described = [](const QList<settings::SpoiledSheet>& sheets) {
        QStringList out;
        for (const settings::SpoiledSheet& s : sheets) {
            out << QStringLiteral("%1 %2 n.º %3 folha %4: %5, %6, %7, %8")
                       .arg(s.company, s.book)
                       .arg(s.bookNumber)
                       .arg(s.sheet)
                       .arg(s.reason, s.who, s.when.toString(Qt::ISODate))
                       .arg(s.reprinted);
        }
        return out;
    };
    // The desk's own reading is the expected value, so author, time and reason must arrive
    // unchanged. The count after it rules out two empty lists.
    QCOMPARE(described(office::theRegister().readSpoiledSheets(sol, kActas, 1)),
             described(settings::readSpoiledSheets(sol, kActas, 1)));
    QCOMPARE(office::theRegister().readSpoiledSheets(sol, kActas, 1).size(), 2);

    const auto names = [](const QList<settings::NamedBook>& books) {
        QStringList out;
        for (const settings::NamedBook& b : books) {
            out << QStringLiteral("%1 / %2 / %3").arg(b.company, b.book).arg(b.number);
        }
        return out;
    };
    // Both registers must name the same books, the one that has a record and no register entry
    // included.
    QCOMPARE(names(office::theRegister().readNamedBooks()),
             names(settings::deskRegister().readNamedBooks()));

    CopyReport nothing;
    nothing.companiesSame = 1;
    // Both records, 6 and 3, are level with the desk's now.
    nothing.recordsSame = 2;
    const QString before = officeDump(office);
    QCOMPARE(office::copyToOffice(), nothing);
    QCOMPARE(officeDump(office), before);
}

// All or nothing: a book another desk is printing stops the whole copy,
// telling so.
void CopyToOfficeTest::aBookAnotherDeskPrintsStopsTheCopy() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const QString sol = QStringLiteral("Sol Nascente, Lda");
    settings::saveCompany({sol, "Lagos", "", ""});
    settings::recordRun(aRun(sol, kActas, 1, 4));
    // A second connection plays the other desk. It stays in scope until the test ends, and so
    // through the copy.
    office::Connection otherDesk(office.officeSettings());
    // The program's schema has to be in the database before ortavel.tomar can be called.
    office::checkSchema(otherDesk);
    // Takes the book in the name of Posto B, by the company and book names and their keys. The
    // test goes on only if the server answers that it was taken.
    QVERIFY(otherDesk
                .exec("SELECT tomado FROM ortavel.tomar($1, $2, $3, $4, 'Posto B')",
                      {sol, kActas, office::keyOf(sol), office::keyOf(kActas)})
                .boolean(0, 0));
    // Dumped once the book is taken, so that the taking itself cannot pass for a change made by
    // the copy.
    const QString before = officeDump(office);
    QString told;
    // The exception is caught to look at its words. If none came, told would stay empty and the
    // check below would fail.
    try {
        office::copyToOffice();
    } catch (const office::EOffice& e) {
        told = QString::fromUtf8(e.what());
    }
    // The message must name the book, the company and the desk that holds it; what follows is left
    // open.
    QVERIFY2(told.startsWith(QStringLiteral("O livro A C T A S de Sol Nascente, Lda está a ser "
                                            "impresso noutro posto (Posto B)")),
             qPrintable(told));
    QCOMPARE(officeDump(office), before);
    // The company is new to the office and is not what the other desk holds. That it is missing
    // shows that the whole copy was given up, not just the book in use.
    QVERIFY(officeCompanies().isEmpty());
}

// The desk's members and its minutes' signatories go under the office's
// company that the desk's matches (here by its taxpayer number, under
// another name): the office's members stay first and take the desk's they
// lack; a minute the office keeps signatories for keeps the office's; a
// company the copy refuses brings none. A second copy changes nothing.
void CopyToOfficeTest::whoSignsArrivesUnderTheOfficesCompanyOnce() {
    using settings::MemberRole;
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    const CompanyTexts ribeira = {"Tipografia Ribeira, Lda", "", "503 004 219", ""};
    // Shares its name with a company of the desk but has another number, so the copy refuses the
    // desk's and this one must gain no members.
    const CompanyTexts solThere = {"Sol, Lda", "Faro", "501 234 560", ""};
    office::theRegister().saveCompany(ribeira);
    office::theRegister().saveCompany(solThere);
    const settings::Member carla{QStringLiteral("Carla Presidente"), MemberRole::PresidenteMesa};
    const settings::Member duarte{QStringLiteral("Duarte Secretário"), MemberRole::Secretario};
    const settings::Member bruno{QStringLiteral("Bruno Administrador"), MemberRole::Administrador};
    office::theRegister().saveMembers(ribeira[0], {carla});
    // Signatories the office already has for the minute that begins at sheet 3; the desk has
    // others for that same sheet further down.
    const settings::MinuteSignatures board{settings::MeetingKind::ConselhoAdministracao,
                                           {{bruno.name, bruno.role, QDate()}}};
    office::theRegister().saveSignatures(ribeira[0], kActas, 1, 3, board);

    const CompanyTexts ribeiraHere = {"Tipografia Ribeira, S.A.", "Porto", "PT503004219", ""};
    const CompanyTexts solHere = {"Sol, Lda", "Faro", "507 312 450", ""};
    settings::saveCompany(ribeiraHere);
    settings::saveCompany(solHere);
    // The order is the reverse of the one expected: Carla is at the office already and stays
    // first, and Duarte, whom it lacks, goes after her.
    settings::saveMembers(ribeiraHere[0], {duarte, carla});
    // A member of the refused company, who must not turn up under the office's namesake.
    settings::saveMembers(solHere[0], {bruno});
    settings::Book book;
    book.company = ribeiraHere[0];
    book.name = kActas;
    book.body = QStringLiteral("Assembleia geral");
    book.opened = QDate(2026, 3, 1);
    book.sheetsPlanned = 50;
    settings::openBook(book);
    const QDateTime when(QDate(2026, 3, 30), QTime(10, 0));
    // Two minutes, on sheets 1 to 2 and on sheet 3. Their first sheets, 1 and 3, are what the
    // signatures below are filed under.
    settings::recordMinute({book.company, kActas, 1, when, QStringLiteral("ata 1.pdf"), 1, 2,
                            QStringLiteral("ab12"), QByteArray("%PDF-1.7")});
    settings::recordMinute({book.company, kActas, 1, when, QStringLiteral("ata 2.pdf"), 3, 3,
                            QStringLiteral("cd34"), QByteArray("%PDF-1.7")});
    // One signatory has a date and the other a null one, so both cases make the trip.
    const settings::MinuteSignatures general{
        settings::MeetingKind::AssembleiaGeral,
        {{carla.name, carla.role, QDate(2026, 3, 31)}, {duarte.name, duarte.role, QDate()}}};
    settings::saveSignatures(book.company, kActas, 1, 1, general);
    // Another kind of meeting with no signatories, for the minute the office has its own for: if
    // the desk's won, the kind and the list would both change.
    settings::saveSignatures(book.company, kActas, 1, 3, {settings::MeetingKind::Gerencia, {}});

    const CopyReport report = office::copyToOffice();
    QCOMPARE(report.refused, QStringList{solHere[0]});
    QCOMPARE(office::theRegister().readMembers(ribeira[0]),
             (QList<settings::Member>{carla, duarte}));
    // The office's company of the refused name still has no members, so Bruno was not brought in.
    QVERIFY(office::theRegister().readMembers(solThere[0]).isEmpty());
    const QMap<int, settings::MinuteSignatures> found =
        office::theRegister().readSignatures(ribeira[0], kActas, 1);
    // The keys are the first sheets of the minutes. Sheet 1 has the desk's signatories, which the
    // office lacked, and sheet 3 still has the office's.
    QCOMPARE(found.keys(), (QList<int>{1, 3}));
    QCOMPARE(found[1], general);
    QCOMPARE(found[3], board);

    const QString before = officeDump(office);
    // The report is not looked at here: the dump takes in the members, meetings and signatories,
    // and must not change.
    office::copyToOffice();
    QCOMPARE(officeDump(office), before);
}

// The signatures the desk recorded in its own store before it used the
// office arrive once, each as the desk recorded it; one the office records
// already is not written twice. A copy cut back is then told missing them
// at any desk of the office.
void CopyToOfficeTest::signaturesRecordedAtTheDeskArriveOnce() {
    OfficeFixture office;
    QVERIFY2(office.ok(), qPrintable(office.error()));
    // Whole seconds in UTC, so the time does not depend on the time zone of the machine that runs
    // the test.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1798761600, Qt::UTC);
    const QByteArray book(32, '\x01');
    const QByteArray once(32, '\x02');
    // The two records follow one another: the fourth field of the first is the first field of the
    // second, and the last field goes from 1 to 2.
    const settings::RecordedSignature first{book, QStringLiteral("Inês Lopes"), at, once, 1};
    const settings::RecordedSignature second{once, QStringLiteral("João Dias"), at.addSecs(60),
                                             QByteArray(32, '\x03'), 2};
    // The first record is put on both sides and the second at the desk alone, so the copy meets
    // one that it must not write again and one that it must bring.
    office::theRegister().recordSignature(first);
    settings::recordSignature(first);
    settings::recordSignature(second);
    // Before the copy the office knows nothing that comes after the first signature. The same
    // question at the end has an answer, which the copy alone can have brought.
    QVERIFY(office::theRegister().missingSignatures(once, 1).isEmpty());
    // Copied twice in a row: the list below must still hold each record once, in the order
    // recorded.
    office::copyToOffice();
    office::copyToOffice();
    QCOMPARE(office::theRegister().readEverySignatureRecord(),
             QList<settings::RecordedSignature>({first, second}));
    // Asked for a copy that stops at the first signature, with a count of 1, the office now names
    // the second as missing.
    QCOMPARE(office::theRegister().missingSignatures(once, 1),
             QList<settings::RecordedSignature>({second}));
}

// Makes a QCoreApplication and no windows, so the test runs without a display. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(CopyToOfficeTest)
#include "CopyToOfficeTest.moc"
