#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

#include "settings/Books.h"
#include "settings/Companies.h"
#include "settings/IndexedEntries.h"
#include "settings/MinuteFiles.h"
#include "settings/Registry.h"
#include "settings/RegistryException.h"
#include "settings/tests/StoreFixture.h"

using settings::test::StoreFixture;

using namespace settings;

namespace {

const QString kCompany = QStringLiteral("Tipografia Ribeira, Lda");
const QString kActas = QStringLiteral("A C T A S");

// The number is asked of the store at the time of the call, so a fixture must be alive first.
// After book 1 is closed, the same call yields 2.
Book newBook(const QString& name = kActas, int sheets = 100, int first = 1) {
    Book book;
    book.company = kCompany;
    book.name = name;
    book.body = QStringLiteral("Assembleia geral");
    book.number = nextBookNumber(kCompany, name);
    book.opened = QDate(2026, 3, 2);
    book.sheetsPlanned = sheets;
    book.firstSheet = first;
    return book;
}

// A whole numbered run of the book's pages first to last.
void printed(const QString& name, int first, int last) {
    // The sheet count includes both ends: pages 13 to 14 give 14 - 13 + 1 = 2.
    recordRun({kCompany, name, QDateTime::currentDateTime(), first, last, last - first + 1,
               RunEnding::Whole, QString(), last, false});
}

// The message of the EBookRefused that f raises, or "" when none.
QString refusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EBookRefused& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

}  // namespace

class BooksTest : public QObject {
    Q_OBJECT

  private slots:
    // A book's life: opened, its sheets printed (its record is the header
    // window's numbering record), closed with the sheets used kept; the
    // next book of the name starts at its own first sheet, the correction
    // logged, and the closed one keeps its count.
    void aBookFromOpeningToClosing() {
        StoreFixture store;
        openBook(newBook());
        QList<Book> books = readBooks(kCompany);
        QCOMPARE(books.size(), 1);
        QVERIFY(books[0].isOpen());
        QCOMPARE(books[0].number, 1);
        QCOMPARE(books[0].sheetsUsed(), 0);
        QCOMPARE(books[0].sheetsLeft(), 100);

        printed(kActas, 1, 12);
        books = readBooks(kCompany);
        QCOMPARE(books[0].lastSheet, 12);
        QCOMPARE(books[0].sheetsLeft(), 88);

        // Small letters and the blank at the end still find the book: names are compared without
        // regard to case or outer blanks.
        closeBook(kCompany, QStringLiteral("a c t a s "), QDate(2026, 11, 30));
        // These two pages move the record of the name to 14, but the closed book must stay at the
        // 12 sheets it had.
        printed(kActas, 13, 14);  // the header window still prints the name
        books = readBooks(kCompany);
        QCOMPARE(books[0].state, BookState::Closed);
        QCOMPARE(books[0].lastSheet, 12);
        QCOMPARE(books[0].closed, QDate(2026, 11, 30));
        QVERIFY(!readOpenBook(kCompany, kActas));

        // The new book starts at sheet 1, so the record must go back from 14 to 0. The log shows
        // that as a corrected run with first 14 and last 0.
        openBook(newBook());
        books = readBooks(kCompany);
        QCOMPARE(books.size(), 2);
        QCOMPARE(books[1].number, 2);
        QCOMPARE(books[1].lastSheet, 0);
        QCOMPARE(books[0].lastSheet, 12);
        QCOMPARE(readLastPage(kCompany, kActas), std::optional<int>(0));
        const QList<PrintedRun> log = readRuns(kCompany, kActas);
        QCOMPARE(log.last().ending, RunEnding::Corrected);
        QCOMPARE(log.last().first, 14);
        QCOMPARE(log.last().last, 0);
    }

    // A record printed before the register knew the book reads as a book
    // without an entry; registering it keeps the sheets already used.
    void recordsWithoutAnEntryAreBooksToo() {
        StoreFixture store;
        printed(QStringLiteral("Registo de Presenças"), 1, 40);
        printed(kActas, 1, 7);
        // The register takes over the 7 pages already printed instead of starting at 0. The book
        // it registers is then listed before the one that has only a record, although that one was
        // printed first.
        openBook(newBook());
        const QList<Book> books = readBooks(kCompany);
        QCOMPARE(books.size(), 2);
        QVERIFY(books[0].registered);
        QCOMPARE(books[0].lastSheet, 7);
        QVERIFY(!books[1].registered);
        QCOMPARE(books[1].name, QStringLiteral("Registo de Presenças"));
        QCOMPARE(books[1].lastSheet, 40);
        QCOMPARE(readBooks(QStringLiteral("Outra, Lda")).size(), 0);
    }

    // What the register refuses leaves the store as it was, to the byte.
    void refusalsStoreNothing_data() {
        QTest::addColumn<bool>("sheetsUsed");
        QTest::addColumn<std::function<void()>>("act");
        QTest::addColumn<QString>("message");
        using Act = std::function<void()>;
        // The action is wrapped in a lambda because the rows are built before the test makes its
        // store. newBook then runs inside the test, where A C T A S is already open.
        QTest::newRow("a name already open") << false << Act([] { openBook(newBook()); })
                                             << QString::fromUtf8(
                                                    "A empresa «Tipografia Ribeira, Lda» já tem o "
                                                    "livro «A C T A S» aberto (livro n.º 1). "
                                                    "Encerre-o antes de abrir outro com o mesmo "
                                                    "nome.");
        // Another name than the open book's, so that only the sheet count can be the ground for
        // refusal.
        QTest::newRow("no sheets")
            << false << Act([] { openBook(newBook(QStringLiteral("Outro"), 0)); })
            << QString::fromUtf8("O livro tem de ter pelo menos uma folha.");
        QTest::newRow("first sheet 0")
            << false << Act([] { openBook(newBook(QStringLiteral("Outro"), 10, 0)); })
            << QString::fromUtf8("A primeira folha do livro tem de ser a 1 ou outra acima.");
        QTest::newRow("no name") << false << Act([] { openBook(newBook(QStringLiteral("  "))); })
                                 << QString::fromUtf8("Escreva o nome do livro.");
        QTest::newRow("closing with no sheet used")
            << false << Act([] { closeBook(kCompany, kActas, QDate(2026, 5, 1)); })
            << QString::fromUtf8(
                   "O livro «A C T A S» ainda não tem nenhuma folha usada: não pode ser "
                   "encerrado.");
        // Needs used sheets, or the rule of the row above would apply as well. The date is one day
        // before the 2 March that newBook sets as the opening.
        QTest::newRow("closing before the opening")
            << true << Act([] { closeBook(kCompany, kActas, QDate(2026, 3, 1)); })
            << QString::fromUtf8(
                   "A data de encerramento (01/03/2026) é anterior à de abertura do "
                   "livro (02/03/2026).");
        QTest::newRow("closing a book not open")
            << false << Act([] { closeBook(kCompany, QStringLiteral("Outro"), QDate(2026, 5, 1)); })
            << QString::fromUtf8(
                   "A empresa «Tipografia Ribeira, Lda» não tem o livro «Outro» "
                   "aberto.");
    }
    void refusalsStoreNothing() {
        QFETCH(bool, sheetsUsed);
        QFETCH(std::function<void()>, act);
        QFETCH(QString, message);
        StoreFixture store;
        openBook(newBook());
        if (sheetsUsed) {
            printed(kActas, 1, 3);
        }
        // Taken after the book and its pages are stored, so a difference can only come from the
        // refused action.
        const QString before = store.dump();
        // If nothing is refused this is empty and the comparison with the message fails, so a row
        // cannot pass by doing nothing.
        const QString told = refusalOf(act);
        QCOMPARE(told, message);
        QCOMPARE(store.dump(), before);
    }

    // Each minute is listed with its own book: the company, the name and
    // the number.
    void minutesAreListedByBook() {
        StoreFixture store;
        const QDateTime when(QDate(2026, 4, 1), QTime(10, 30));
        recordMinute({kCompany, kActas, 1, when, QStringLiteral("ata 1.pdf"), 1, 3,
                      QStringLiteral("ab12"), QByteArray()});
        // Same company and name but book 2: it must not turn up in the list of book 1 below.
        recordMinute({kCompany, kActas, 2, when, QStringLiteral("ata 2.pdf"), 1, 2,
                      QStringLiteral("cd34"), QByteArray()});
        // The length is given because the data holds a zero byte, where a plain C string would
        // end. The 12 bytes are nine characters, the zero, 0xFF and the closing zero of the
        // literal.
        recordMinute({kCompany, kActas, 1, when.addDays(1), QStringLiteral("ata 3.pdf"), 4, 4,
                      QStringLiteral("ef56"), QByteArray("%PDF-1.4 \0\xff", 12)});
        // The name is written with another case and a leading blank, and must find the same book.
        const QList<PlacedMinute> minutes = readMinutes(kCompany, QStringLiteral(" a c t a s"), 1);
        QCOMPARE(minutes.size(), 2);
        QCOMPARE(minutes[0].fileName, QStringLiteral("ata 1.pdf"));
        QCOMPARE(minutes[1].fileName, QStringLiteral("ata 3.pdf"));
        QCOMPARE(minutes[1].first, 4);
        QCOMPARE(minutes[1].sha256, QStringLiteral("ef56"));
        QCOMPARE(minutes[0].placed, when);
        // The document is left out of a plain listing and comes only when the fourth argument asks
        // for it, as in the next check.
        QVERIFY(minutes[1].document.isEmpty());
        QCOMPARE(readMinutes(kCompany, kActas, 1, true)[1].document,
                 QByteArray("%PDF-1.4 \0\xff", 12));
    }

    // A minute's bytes are kept in a file of their own beside the store,
    // named by their SHA-256, so that they weigh on no other save; the same
    // bytes placed twice are one file.
    void minuteBytesAreKeptApartFromTheStore() {
        StoreFixture store;
        const QDateTime when(QDate(2026, 4, 1), QTime(10, 30));
        static const char kBytes[] = "%PDF-1.7 \0\xff ata inteira ";
        const QByteArray pdf = QByteArray(kBytes, sizeof kBytes - 1).repeated(64);
        recordMinute({kCompany, kActas, 1, when, QStringLiteral("ata 1.pdf"), 1, 3,
                      QStringLiteral("ab12"), pdf});
        recordMinute({kCompany, kActas, 1, when, QStringLiteral("ata 1 de novo.pdf"), 4, 6,
                      QStringLiteral("ab12"), pdf});
        QVERIFY(!store.dump().contains(QString::fromLatin1(pdf.toHex().toUpper().left(64))));
        QFile file(minuteFilePath(contentHashOf(pdf)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pdf);
        QCOMPARE(QDir(minutesFolder()).entryList(QDir::Files).size(), 1);
        const QList<PlacedMinute> minutes = readMinutes(kCompany, kActas, 1, true);
        QCOMPARE(minutes.size(), 2);
        QCOMPARE(minutes[0].document, pdf);
        QCOMPARE(minutes[1].document, pdf);
        QCOMPARE(minutes[1].sha256, QStringLiteral("ab12"));
    }

    // A minute whose file is gone, or whose bytes are no longer those its
    // name says, is told with the file, never read as another document.
    void missingOrChangedMinuteFileIsTold_data() {
        QTest::addColumn<bool>("removed");
        QTest::newRow("removed") << true;
        QTest::newRow("changed") << false;
    }
    void missingOrChangedMinuteFileIsTold() {
        QFETCH(bool, removed);
        StoreFixture store;
        const QByteArray pdf("%PDF-1.7 ata", 12);
        recordMinute({kCompany, kActas, 1, QDateTime::currentDateTime(), QStringLiteral("ata.pdf"),
                      1, 1, QStringLiteral("ab12"), pdf});
        const QString path = minuteFilePath(contentHashOf(pdf));
        QFile file(path);
        if (removed) {
            QVERIFY(file.remove());
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("%PDF-1.7 outra");
            file.close();
        }
        QCOMPARE(readMinutes(kCompany, kActas, 1).size(), 1);  // the list alone reads
        const QString message =
            settings::test::registryFailure([] { readMinutes(kCompany, kActas, 1, true); });
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("falta")),
                 qPrintable(message));
    }

    // A store written before the bytes were kept apart holds them in each
    // entry: the upgrade moves them to their files in one update, the
    // minutes read the same, and a second run changes nothing.
    void storeWithTheBytesInsideIsUpgraded() {
        StoreFixture store;
        const QString key = QString::fromLatin1(kAtasKey);
        const QByteArray first = QByteArray("%PDF-1.4 primeira ").repeated(100);
        static const char kSecond[] = "%PDF-1.4 \0\xff segunda";
        const QByteArray second(kSecond, sizeof kSecond - 1);
        store.putInteger(key, QStringLiteral("Numero"), 2);
        for (int m = 0; m < 2; ++m) {
            const QString i = QString::number(m);
            store.putString(key, "Empresa" + i, kCompany.toLatin1());
            store.putString(key, "Livro" + i, kActas.toLatin1());
            store.putInteger(key, "NumeroLivro" + i, 1);
            store.putString(key, "Data" + i, "2025-05-02T10:00:00");
            store.putString(key, "Ficheiro" + i, "ata " + i.toLatin1() + ".pdf");
            store.putInteger(key, "Primeira" + i, 2 * m + 1);
            store.putInteger(key, "Ultima" + i, 2 * m + 2);
            store.putString(key, "Sha256" + i, "ab12");
            store.put(key, "Documento" + i, ValueType::Binary, m == 0 ? first : second);
        }
        QVERIFY(store.dump().contains(QStringLiteral("|Documento0|3|")));

        moveMinutesOut();
        const QString upgraded = store.dump();
        QVERIFY2(!upgraded.contains(QStringLiteral("|Documento")), qPrintable(upgraded));
        QVERIFY2(upgraded.contains(QStringLiteral("|Conteudo1|1|")), qPrintable(upgraded));
        const QList<PlacedMinute> minutes = readMinutes(kCompany, kActas, 1, true);
        QCOMPARE(minutes.size(), 2);
        QCOMPARE(minutes[0].document, first);
        QCOMPARE(minutes[1].document, second);
        QCOMPARE(minutes[1].fileName, QStringLiteral("ata 1.pdf"));
        QVERIFY(QFile::exists(minuteFilePath(contentHashOf(first))));

        moveMinutesOut();
        QCOMPARE(store.dump(), upgraded);
    }

    // With no store, or none with minutes, the upgrade writes nothing.
    void upgradeOfAStoreWithoutMinutesWritesNothing() {
        StoreFixture store;
        moveMinutesOut();
        QVERIFY(!QFile::exists(store.storePath()));
        store.putInteger(QStringLiteral("\\Software\\KELMARO Lda\\ORV\\Teste"), QStringLiteral("N"),
                         1);
        const QString before = store.dump();
        moveMinutesOut();
        QCOMPARE(store.dump(), before);
        QVERIFY(!QFileInfo::exists(minutesFolder()));
    }

    // The line a book closes its minutes' blank rests with is kept with it,
    // and each minute keeps the one it was printed with. A book kept before
    // there was a choice takes the diagonal, a minute placed then none, and
    // so does a value no line is.
    void theLineOfABlankRestIsKept() {
        StoreFixture store;
        Book book = newBook();
        book.restLine = RestLine::Z;
        openBook(book);
        book = newBook(QStringLiteral("Presenças"));
        book.restLine = RestLine::None;
        openBook(book);
        book = newBook(QStringLiteral("Registo"));
        openBook(book);
        const QDateTime when(QDate(2026, 4, 1), QTime(10, 30));
        recordMinute({kCompany, kActas, 1, when, QStringLiteral("ata 1.pdf"), 1, 3,
                      QStringLiteral("ab12"), QByteArray(), RestLine::Z});
        recordMinute({kCompany, kActas, 1, when, QStringLiteral("ata 2.pdf"), 4, 4,
                      QStringLiteral("cd34"), QByteArray(), RestLine::Diagonal});
        QList<RestLine> lines;
        for (const Book& kept : readBooks(kCompany)) {
            lines << kept.restLine;
        }
        QCOMPARE(lines, (QList<RestLine>{RestLine::Z, RestLine::None, RestLine::Diagonal}));
        QList<RestLine> placed;
        for (const PlacedMinute& minute : readMinutes(kCompany, kActas, 1)) {
            placed << minute.restLine;
        }
        QCOMPARE(placed, (QList<RestLine>{RestLine::Z, RestLine::Diagonal}));

        // A value no line is reads as the default.
        {
            Registry registry;
            registry.OpenKey(QLatin1String(kLivrosKey), false);
            registry.WriteInteger(indexed("Traco", 1), 7);
            registry.CloseKey();
        }
        QCOMPARE(readBooks(kCompany).value(1).restLine, RestLine::Diagonal);
    }
    void aBookKeptBeforeTheLineTakesTheDiagonal() {
        StoreFixture store;
        {
            // A book and a minute as the program kept them before.
            Registry registry;
            registry.BeginUpdate();
            registry.OpenKey(QLatin1String(kLivrosKey), true);
            registry.WriteInteger(QStringLiteral("Numero"), 1);
            registry.WriteString(indexed("Empresa", 0), kCompany);
            registry.WriteString(indexed("Livro", 0), kActas);
            registry.WriteString(indexed("Orgao", 0), QStringLiteral("Assembleia geral"));
            registry.WriteInteger(indexed("NumeroLivro", 0), 1);
            registry.WriteInteger(indexed("Estado", 0), 0);
            registry.WriteString(indexed("Abertura", 0), QStringLiteral("2026-03-02"));
            registry.WriteString(indexed("Encerramento", 0), QString());
            registry.WriteInteger(indexed("Folhas", 0), 100);
            registry.WriteInteger(indexed("Primeira", 0), 1);
            registry.WriteInteger(indexed("Ultima", 0), 0);
            registry.OpenKey(QLatin1String(kAtasKey), true);
            registry.WriteInteger(QStringLiteral("Numero"), 1);
            registry.WriteString(indexed("Empresa", 0), kCompany);
            registry.WriteString(indexed("Livro", 0), kActas);
            registry.WriteInteger(indexed("NumeroLivro", 0), 1);
            registry.WriteString(indexed("Data", 0), QStringLiteral("2026-04-01T10:30:00"));
            registry.WriteString(indexed("Ficheiro", 0), QStringLiteral("ata 1.pdf"));
            registry.WriteInteger(indexed("Primeira", 0), 1);
            registry.WriteInteger(indexed("Ultima", 0), 3);
            registry.WriteString(indexed("Sha256", 0), QStringLiteral("ab12"));
            registry.WriteBinaryData(indexed("Documento", 0), QByteArray("%PDF"));
            registry.CommitUpdate();
            registry.CloseKey();
        }
        const QList<Book> books = readBooks(kCompany);
        QCOMPARE(books.size(), 1);
        QCOMPARE(books[0].sheetsPlanned, 100);
        QCOMPARE(books[0].restLine, RestLine::Diagonal);
        const QList<PlacedMinute> minutes = readMinutes(kCompany, kActas, 1);
        QCOMPARE(minutes.size(), 1);
        QCOMPARE(minutes[0].last, 3);
        QCOMPARE(minutes[0].restLine, RestLine::None);
        // Nor does its closing state the book, until it is closed so.
        QVERIFY(!books[0].closingStatesBook);
        printed(kActas, 1, 3);
        closeBook(kCompany, kActas, QDate(2026, 5, 1), QString(64, QLatin1Char('d')));
        QVERIFY(readBooks(kCompany).value(0).closingStatesBook);
        QCOMPARE(readBooks(kCompany).value(0).closingSha256, QString(64, QLatin1Char('d')));
    }

    // A sheet of the book's used range is spoiled with who, when and why,
    // in the book's log; the book's count and record do not move, and a
    // later one follows on the next sheet.
    void aSpoiledSheetStaysInTheBook() {
        StoreFixture store;
        openBook(newBook());
        printed(kActas, 1, 4);
        const QDateTime when(QDate(2026, 4, 7), QTime(10, 30));
        recordSpoiledSheet({kCompany, kActas, 1, 3, QStringLiteral("  papel encravado "),
                            QStringLiteral("posto 2 (ana)"), when, true});
        printed(kActas, 5, 6);
        recordSpoiledSheet({kCompany, kActas, 1, 6, QStringLiteral("rasgada"),
                            QStringLiteral("posto 1 (rui)"), when.addDays(1), false});
        const QList<SpoiledSheet> spoiled = readSpoiledSheets(kCompany, kActas, 1);
        QCOMPARE(spoiled.size(), 2);
        QCOMPARE(spoiled[0].sheet, 3);
        QCOMPARE(spoiled[0].reason, QStringLiteral("papel encravado"));
        QCOMPARE(spoiled[0].who, QStringLiteral("posto 2 (ana)"));
        QCOMPARE(spoiled[0].when, when);
        QVERIFY(spoiled[0].reprinted);
        QCOMPARE(spoiled[1].sheet, 6);
        QVERIFY(!spoiled[1].reprinted);
        QVERIFY(isSpoiled(spoiled, 6) && !isSpoiled(spoiled, 5));
        const Book book = readOpenBook(kCompany, kActas).value();
        QCOMPARE(book.lastSheet, 6);
        QCOMPARE(book.sheetsUsed(), 6);
        QCOMPARE(readLastPage(kCompany, kActas), std::optional<int>(6));
        // Another book of the same name is another log.
        QVERIFY(readSpoiledSheets(kCompany, kActas, 2).isEmpty());
    }

    // What cannot be spoiled is refused and stores nothing: a sheet
    // outside the used range (below, above, the next free one), one spoiled
    // already, no reason, a book with no sheet used or not open.
    void spoilingRefusals_data() {
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("bookNumber");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        const QString outside = QString::fromUtf8(
            "A folha %1 não é uma folha usada do livro «A C T A S», que vai da folha 5 à 8.");
        QTest::newRow("below the first") << 4 << 1 << 4 << "x" << outside.arg(4);
        QTest::newRow("the next free one") << 4 << 1 << 9 << "x" << outside.arg(9);
        QTest::newRow("spoiled already")
            << 4 << 1 << 6 << "x"
            << QString::fromUtf8("A folha 6 do livro «A C T A S» já está inutilizada.");
        QTest::newRow("no reason")
            << 4 << 1 << 7 << " "
            << QString::fromUtf8("Escreva o motivo por que a folha é inutilizada.");
        QTest::newRow("nothing used")
            << 0 << 1 << 5 << "x"
            << QString::fromUtf8(
                   "O livro «A C T A S» ainda não tem folhas usadas: não há nenhuma folha a "
                   "inutilizar.");
        QTest::newRow("another number")
            << 4 << 2 << 6 << "x"
            << QString::fromUtf8(
                   "Só se inutiliza uma folha de um livro aberto do registo; o "
                   "livro «A C T A S» não o está.");
    }
    void spoilingRefusals() {
        QFETCH(int, used);
        QFETCH(int, bookNumber);
        QFETCH(int, sheet);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        StoreFixture store;
        openBook(newBook(kActas, 100, 5));
        if (used > 0) {
            printed(kActas, 5, 4 + used);
            recordSpoiledSheet({kCompany, kActas, 1, 6, QStringLiteral("manchada"), QString(),
                                QDateTime::currentDateTime(), false});
        }
        const QString before = store.dump();
        QCOMPARE(refusalOf([&] {
                     recordSpoiledSheet({kCompany, kActas, bookNumber, sheet, reason, QString(),
                                         QDateTime::currentDateTime(), false});
                 }),
                 message);
        QCOMPARE(store.dump(), before);
    }

    // A closed book takes no spoiled sheet: its closing term has stated it.
    void aClosedBookTakesNoSpoiledSheet() {
        StoreFixture store;
        openBook(newBook());
        printed(kActas, 1, 2);
        closeBook(kCompany, kActas, QDate(2026, 5, 1));
        const QString before = store.dump();
        QCOMPARE(refusalOf([] {
                     recordSpoiledSheet({kCompany, kActas, 1, 2, QStringLiteral("rasgada"),
                                         QString(), QDateTime::currentDateTime(), false});
                 }),
                 QString::fromUtf8("Só se inutiliza uma folha de um livro aberto do registo; o "
                                   "livro «A C T A S» não o está."));
        QCOMPARE(store.dump(), before);
    }
    // The meeting a minute records, given as it is placed, is kept with it;
    // a minute placed without it holds no value of it, and reads as one
    // placed before it was asked: numbered by its place in the book and
    // dated the day it was placed.
    void aMinutesMeetingIsKeptWithIt() {
        StoreFixture store;
        openBook(newBook());
        const QDateTime when(QDate(2026, 4, 1), QTime(10, 30));
        recordMinute({kCompany, kActas, 1, when, QStringLiteral("ata 1.pdf"), 1, 3,
                      QStringLiteral("ab12"), QByteArray()});
        QVERIFY(!store.dump().contains(QStringLiteral("NumeroAta")));
        QVERIFY(!store.dump().contains(QStringLiteral("DataAta")));
        PlacedMinute given{kCompany,
                           kActas,
                           1,
                           when.addDays(1),
                           QStringLiteral("ata 12.pdf"),
                           4,
                           4,
                           QStringLiteral("cd34"),
                           QByteArray()};
        given.meetingNumber = 12;
        given.meetingDate = QDate(2026, 3, 28);
        recordMinute(given);
        PlacedMinute dateOnly = given;
        dateOnly.meetingNumber = 0;
        dateOnly.first = dateOnly.last = 5;
        recordMinute(dateOnly);
        const QList<PlacedMinute> minutes = readMinutes(kCompany, kActas, 1);
        QCOMPARE(minutes.size(), 3);
        QCOMPARE(minutes[0].meetingNumber, 0);
        QVERIFY(!minutes[0].meetingDate.isValid());
        QCOMPARE(minuteNumber(minutes[0], 1), 1);
        QCOMPARE(minuteDate(minutes[0]), when.date());
        QCOMPARE(minutes[1].meetingNumber, 12);
        QCOMPARE(minutes[1].meetingDate, QDate(2026, 3, 28));
        QCOMPARE(minuteNumber(minutes[1], 2), 12);
        QCOMPARE(minuteDate(minutes[1]), QDate(2026, 3, 28));
        QCOMPARE(minuteNumber(minutes[2], 3), 3);
        QCOMPARE(minuteDate(minutes[2]), QDate(2026, 3, 28));
    }
};

QTEST_GUILESS_MAIN(BooksTest)
#include "BooksTest.moc"
