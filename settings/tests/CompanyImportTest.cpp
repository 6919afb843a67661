/*
 * Checks how company details are read from SAF-T XML headers and from CSV files, planned against
 * the saved list and stored. Small builders assemble the input bytes, the readers turn them into
 * rows or refusals, and helpers flatten those results into string lists, so that one comparison
 * covers both the values and the Portuguese messages. Later tests carry the rows on through the
 * plan to the store, where they compare dumps, names and the number of safety copies. A fixture
 * made anew around each test and data row holds the store, so a test must save the companies it
 * wants to match against.
 */
#include <sys/stat.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <thread>

#include "settings/Companies.h"
#include "settings/CompaniesCsv.h"
#include "settings/CompanyImport.h"
#include "settings/SaftHeader.h"
#include "settings/StoreBackup.h"
#include "settings/tests/StoreFixture.h"

using namespace settings;
using settings::test::StoreFixture;

namespace {

// Builds a whole file around the given Header content. The version goes into the namespace only;
// AuditFileVersion stays 1.04_01, so the 1.03_01 row differs from the others by its namespace
// alone. MasterFiles follows the Header as something the reader has no need to reach.
QByteArray saft(const QByteArray& header, const QByteArray& version = "1.04_01",
                const QByteArray& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
    return declaration + "\n<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_" + version +
           "\">\n<Header>\n<AuditFileVersion>1.04_01</AuditFileVersion>\n" + header +
           "</Header>\n<MasterFiles><Customer><CustomerID>1</CustomerID></Customer></MasterFiles>"
           "\n</AuditFile>\n";
}

const QByteArray kAddress =
    "<CompanyAddress><AddressDetail>Rua do Sol, 12</AddressDetail><City>Faro</City>"
    "<PostalCode>8000-123</PostalCode><Country>PT</Country></CompanyAddress>";

// A null name or nif leaves the whole element out, while an empty one that is not null would write
// an empty element. Tests of a missing element must therefore pass QByteArray() and not "". An
// empty address simply adds nothing.
QByteArray header(const QByteArray& companyId, const QByteArray& name = "Sol Nascente, Lda",
                  const QByteArray& address = kAddress, const QByteArray& nif = "501234560") {
    QByteArray out = "<CompanyID>" + companyId + "</CompanyID>";
    if (!nif.isNull()) {
        out += "<TaxRegistrationNumber>" + nif + "</TaxRegistrationNumber>";
    }
    out += "<TaxAccountingBasis>F</TaxAccountingBasis>";
    if (!name.isNull()) {
        out += "<CompanyName>" + name + "</CompanyName>";
    }
    return out + address;
}

// Gives the four texts in their stored order: name, seat, taxpayer number, registration. No
// company gives an empty list, which can't be mistaken for a company whose fields are empty, since
// that one still has four entries.
QStringList asList(const std::optional<CompanyTexts>& company) {
    return company ? QStringList(company->begin(), company->end()) : QStringList();
}

QStringList rowsOf(const ImportedRows& read) {
    QStringList out;
    for (const ImportedRow& row : read.rows) {
        out << row.place + QLatin1Char('|') + asList(row.company).join(QLatin1Char('|'));
    }
    for (const BadRow& row : read.bad) {
        out << row.place + QLatin1String(" x ") + row.reason;
    }
    return out;
}

// A SAF-T file of any size whose Header comes first and whose customers
// follow, made as it is read: the bytes read are counted.
class LongSaft : public QIODevice {
  public:
    explicit LongSaft(qint64 size) : size_(size) {
        // The closing tags are cut off so that the generated customers land inside the still open
        // MasterFiles. The stream thus never becomes a complete document, and a reader that
        // insisted on reaching its end would fail.
        head_ = saft(header("501234560")).replace("</MasterFiles>\n</AuditFile>\n", "");
        open(QIODevice::ReadOnly);
    }
    // A sequential device can't be sought in or asked for its size, so the bytes are taken
    // strictly in order and the position doubles as the count of bytes read.
    bool isSequential() const override { return true; }
    // Counts what readData has given, including bytes QIODevice fetched ahead into its own buffer,
    // so it can be more than the parser has used.
    qint64 handedOut() const { return at_; }

  protected:
    qint64 readData(char* data, qint64 max) override {
        static const QByteArray customer =
            "<Customer><CustomerID>9</CustomerID><CompanyName>Cliente</CompanyName></Customer>\n";
        qint64 n = 0;
        // Stops at whichever comes first, the caller's max or the end of the file. The position
        // outlives the call, so the next read goes on from the same byte.
        for (; n < max && at_ < size_; ++n, ++at_) {
            // Past the head, the offset modulo the record's length repeats one customer endlessly:
            // the first byte after the head is customer[0], and so is the one a full record later.
            // No 500 MB block is ever held in memory.
            data[n] =
                at_ < head_.size() ? head_[at_] : customer[(at_ - head_.size()) % customer.size()];
        }
        return n;
    }
    // QIODevice declares this pure virtual, so it has to exist for the class to be created; -1
    // reports an error.
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray head_;
    // The whole length, head included.
    qint64 size_;
    qint64 at_ = 0;
};

// The "billion laughs": an entity of a DTD of the file's own, used over and
// over in CompanyName, makes a name of uses × size characters.
QByteArray withEntities(int size, int uses) {
    const QByteArray file = saft(header("Faro 9", "Sol" + QByteArray("&big;").repeated(uses)));
    // A DOCTYPE may stand only after the XML declaration and before the root element, so it is
    // inserted at the first line break, which ends the declaration line.
    return file.left(file.indexOf('\n') + 1) + "<!DOCTYPE AuditFile [<!ENTITY big \"" +
           QByteArray(size, 'a') + "\">]>" + file.mid(file.indexOf('\n'));
}

// A Header of at least size bytes, by elements the import does not use.
QByteArray headerOfSize(qint64 size) {
    QByteArray filler;
    // Each line adds 35 bytes, so the filler overshoots size by at most 34, and the ordinary
    // Header elements come on top. Many short elements are used because one long one would run
    // into the limit on a single field.
    while (filler.size() < size) {
        filler += "<Telephone>289 000 000</Telephone>\n";
    }
    return header("Faro 9") + filler;
}

const QString kSol = QStringLiteral("Sol Nascente, Lda");
// The seat joins street, postal code and city in that order, although City comes before PostalCode
// in the XML; Country is left out.
const QString kSeat = QStringLiteral("Rua do Sol, 12, 8000-123 Faro");

}  // namespace

// Qt Test runs each private slot as a test and calls init and cleanup around it, once per row
// where there is data. A slot ending in _data fills the table for the slot of the same name, and
// QFETCH finds the columns by name and type, so both must change together.
class CompanyImportTest : public QObject {
    Q_OBJECT
    std::unique_ptr<StoreFixture> store_;

  private slots:
    void init() { store_ = std::make_unique<StoreFixture>(); }
    void cleanup() { store_.reset(); }

    void saftHeaderGivesTheCompany_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("company");
        QTest::addColumn<QString>("failure");
        // The company expected from the default Header. Its last field is the CompanyID as
        // written, unless that is just the taxpayer number.
        const QStringList sol = {kSol, kSeat, "501234560", "Lisboa 12345"};
        QTest::newRow("1.04_01, registry and number") << saft(header("Lisboa 12345")) << sol << "";
        QTest::newRow("1.03_01") << saft(header("Lisboa 12345"), "1.03_01") << sol << "";
        QTest::newRow("CompanyID the NIF alone")
            << saft(header("501234560")) << QStringList{kSol, kSeat, "501234560", "501234560"}
            << "";
        // A CompanyID that holds the taxpayer number with a country prefix and blanks is reduced
        // to its digits: "PT 501 234 560" gives "501234560". One such as "Faro 9" is kept as it
        // is.
        QTest::newRow("CompanyID the NIF, prefixed")
            << saft(header("PT 501 234 560")) << QStringList{kSol, kSeat, "501234560", "501234560"}
            << "";
        // The e is written as \x65 because a hex escape takes in every hex digit after it:
        // "\xF5es" would be read as the escape F5E. The o of "A\xE7or" is no hex digit and can
        // stand as it is.
        QTest::newRow("Windows-1252")
            << saft(header("Faro 9", "Constru\xE7\xF5\x65s A\xE7or, Lda"), "1.04_01",
                    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>")
            << QStringList{QString::fromUtf8("Construções Açor, Lda"), kSeat, "501234560", "Faro 9"}
            << "";
        // The address is optional and gives an empty seat, unlike the name and the taxpayer
        // number, whose absence refuses the file.
        QTest::newRow("no address") << saft(header("Faro 9", kSol.toUtf8(), ""))
                                    << QStringList{kSol, "", "501234560", "Faro 9"} << "";
        QTest::newRow("no CompanyName") << saft(header("Faro 9", QByteArray())) << QStringList()
                                        << "falta o elemento CompanyName no cabeçalho";
        QTest::newRow("no TaxRegistrationNumber")
            << saft(header("Faro 9", kSol.toUtf8(), kAddress, QByteArray())) << QStringList()
            << "falta o elemento TaxRegistrationNumber no cabeçalho";
        // Only the namespace is changed, so it is the namespace that tells a Portuguese file from
        // another country's.
        QTest::newRow("another country's file")
            << saft(header("1"), "1.04_01").replace("Tax:PT_1.04_01", "Tax:ES_1.00")
            << QStringList() << "não é um ficheiro SAF-T (PT)";
        // A Header does follow, but the reader does not look for it once another element has come
        // first.
        QTest::newRow("MasterFiles first")
            << QByteArray(
                   "<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.04_01\">"
                   "<MasterFiles/><Header/></AuditFile>")
            << QStringList() << "não tem cabeçalho (Header)";
        // The first 200 bytes hold the root, the opening of the Header and the CompanyID, and end
        // within the name of the TaxRegistrationNumber tag. A longer declaration or namespace in
        // saft() would move this cut.
        QTest::newRow("ends inside the Header") << saft(header("1")).left(200) << QStringList()
                                                << "o ficheiro acaba a meio do cabeçalho (Header)";
        QTest::newRow("ends before the Header")
            << saft(header("1")).left(saft(header("1")).indexOf("<Header>")) << QStringList()
            << "não tem cabeçalho (Header)";
        QTest::newRow("a DTD's entities, used over and over")
            << withEntities(1000, 2000) << QStringList()
            << "tem declarações DTD (<!DOCTYPE>), que um ficheiro SAF-T (PT) não usa: não é lido";
        // The entity is never used, so the name stays a plain "Sol". The file is refused all the
        // same, which shows that the declaration itself is the ground, not the size it would
        // expand to.
        QTest::newRow("a DTD, unused")
            << withEntities(1, 0) << QStringList()
            << "tem declarações DTD (<!DOCTYPE>), que um ficheiro SAF-T (PT) não usa: não é lido";
        // The limit itself, 4096 characters, is still accepted; one more is refused with a message
        // that names the element.
        const QByteArray longest(kCompanyFieldLimit, 'S');
        QTest::newRow("CompanyName as long as a field takes")
            << saft(header("Faro 9", longest))
            << QStringList{QString::fromLatin1(longest), kSeat, "501234560", "Faro 9"} << "";
        QTest::newRow("CompanyName one character longer")
            << saft(header("Faro 9", longest + "S")) << QStringList()
            << "o elemento CompanyName do cabeçalho passa de 4096 caracteres";
        // Breaks both the limit on a field and the one on the Header; the message must be that of
        // the Header, as the reading is cut off before the name ends.
        QTest::newRow("CompanyName of 3 MB")
            << saft(header("Faro 9", QByteArray(3'000'000, 'S'))) << QStringList()
            << "o cabeçalho (Header) passa de 1 MiB, bem mais do que o de qualquer ficheiro SAF-T "
               "(PT)";
        // The limit holds for elements that are not imported too: 4096 + 3 characters are refused
        // under the element's own name.
        QTest::newRow("a field the import does not use, too long")
            << saft(header("Faro 9") + "<Website>" + longest + ".pt</Website>") << QStringList()
            << "o elemento Website do cabeçalho passa de 4096 caracteres";
        QTest::newRow("a City too long")
            << saft(header("Faro 9", kSol.toUtf8(),
                           "<CompanyAddress><City>" + longest + "x</City></CompanyAddress>"))
            << QStringList()
            << "o elemento CompanyAddress/City do cabeçalho passa de 4096 caracteres";
        // Each part has 3000 characters and passes alone, but the seat joined from them has over
        // 6000. The message therefore names CompanyAddress and not one of its parts.
        QTest::newRow("a seat too long, its parts each in bounds")
            << saft(header("Faro 9", kSol.toUtf8(),
                           "<CompanyAddress><AddressDetail>" + QByteArray(3000, 'R') +
                               "</AddressDetail><City>" + QByteArray(3000, 'F') +
                               "</City></CompanyAddress>"))
            << QStringList() << "o elemento CompanyAddress do cabeçalho passa de 4096 caracteres";
        // Over 5000 characters as written, but the run of blanks shrinks to one before the length
        // counts, leaving "Sol Nascente, Lda".
        QTest::newRow("CompanyName long only by its spaces")
            << saft(header("Faro 9", "Sol" + QByteArray(5000, ' ') + "Nascente, Lda"))
            << QStringList{kSol, kSeat, "501234560", "Faro 9"} << "";
        // The 4096 bytes held back leave room for the ordinary Header elements and the last filler
        // line, so that the whole Header stays below the limit. The next row holds nothing back
        // and goes past it.
        QTest::newRow("a Header just under 1 MiB")
            << saft(headerOfSize(kSaftHeaderLimit - 4096))
            << QStringList{kSol, kSeat, "501234560", "Faro 9"} << "";
        QTest::newRow("a Header past 1 MiB")
            << saft(headerOfSize(kSaftHeaderLimit)) << QStringList()
            << "o cabeçalho (Header) passa de 1 MiB, bem mais do que o de qualquer ficheiro SAF-T "
               "(PT)";
        QTest::newRow("not XML") << QByteArray("%PDF-1.4\n\x01\x02") << QStringList()
                                 << "não é um ficheiro XML válido";
        QTest::newRow("empty") << QByteArray() << QStringList() << "não é um ficheiro XML válido";
        // What follows the Header isn't XML at all, yet the company is given with no failure: the
        // reading ends at the Header's close and never meets it.
        QTest::newRow("not XML after the Header")
            << saft(header("Lisboa 12345")).replace("<MasterFiles>", "\x01\x02 <<<&&&") << sol
            << "";
    }
    void saftHeaderGivesTheCompany() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, company);
        QFETCH(QString, failure);
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        const SaftCompany read = readSaftHeader(buffer);
        // Both halves are compared in every row, so a company handed out together with a failure,
        // or neither of the two, would show.
        QCOMPARE(asList(read.company), company);
        QCOMPARE(read.failure, failure);
    }

    // A file read as Windows-1252 whose bytes are UTF-8 gives its company
    // with a note; a file whose bytes are as declared gives none.
    void saftEncodingNote_data() {
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("note");
        // The name in UTF-8 and, below, in the single-byte encoding. Read as Windows-1252, each
        // accented letter here becomes two: C3 A7, a ç, turns into "Ã§".
        const QByteArray utf8 = "Constru\xC3\xA7\xC3\xB5\x65s A\xC3\xA7or, Lda";
        const QByteArray cp1252 = "Constru\xE7\xF5\x65s A\xE7or, Lda";
        const QString note = QString::fromUtf8(
            "nota: declara-se em %1, mas o texto está em UTF-8; confira o nome e a morada, que "
            "podem ter ficado com letras trocadas");
        // The company is expected with its letters garbled, as the declared encoding is obeyed and
        // the note only warns. fromLatin1 can build the expected text for Windows-1252 too, since
        // the two encodings agree on every byte from A0 up, and C3, A7 and B5 all lie there.
        QTest::newRow("Windows-1252, UTF-8 bytes")
            << QByteArray("Windows-1252") << utf8 << QString::fromLatin1(utf8)
            << note.arg("Windows-1252");
        QTest::newRow("ISO-8859-1, UTF-8 bytes")
            << QByteArray("ISO-8859-1") << utf8 << QString::fromLatin1(utf8)
            << note.arg("ISO-8859-1");
        QTest::newRow("Windows-1252, its own bytes")
            << QByteArray("Windows-1252") << cp1252 << QString::fromUtf8("Construções Açor, Lda")
            << "";
        // Pure ASCII is valid UTF-8 as well, but reads the same in either encoding, so there is
        // nothing to warn about.
        QTest::newRow("Windows-1252, ASCII only")
            << QByteArray("Windows-1252") << kSol.toUtf8() << kSol << "";
        QTest::newRow("UTF-8, UTF-8 bytes")
            << QByteArray("UTF-8") << utf8 << QString::fromUtf8("Construções Açor, Lda") << "";
    }
    void saftEncodingNote() {
        QFETCH(QByteArray, declared);
        QFETCH(QByteArray, name);
        QFETCH(QString, company);
        QFETCH(QString, note);
        QByteArray file = saft(header("Faro 9", name), "1.04_01",
                               "<?xml version=\"1.0\" encoding=\"" + declared + "\"?>");
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        const SaftCompany read = readSaftHeader(buffer);
        // value(0) gives an empty string for an empty list, so a file wrongly refused shows up as
        // a failed comparison and not as an access out of bounds.
        QCOMPARE(asList(read.company).value(0), company);
        QCOMPARE(read.note, note);
    }

    // The note reaches the plan, and the company is still planned.
    void saftNoteInThePlan() {
        QTemporaryDir dir;
        QFile file(dir.filePath("acor.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(saft(header("Faro 9", "A\xC3\xA7or, Lda"), "1.04_01",
                        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"));
        file.close();
        const ImportPlan plan = planImport(readSaftFiles({file.fileName()}), {});
        QCOMPARE(plan.rows.size(), 1);
        QVERIFY(plan.bad.isEmpty());
        QCOMPARE(plan.notes.size(), 1);
        // The place is the file's name without its folder.
        QCOMPARE(plan.notes[0].place, QString("acor.xml"));
        QVERIFY2(plan.notes[0].reason.startsWith("nota: declara-se em windows-1252"),
                 qPrintable(plan.notes[0].reason));
    }

    // A pipe (which open() would wait on until something writes to it) or a
    // folder is refused at once. Should the read wait, the test writes to the
    // pipe to free it and fails, rather than hanging.
    void saftFileNotRegular_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
    }
    void saftFileNotRegular() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("saft.xml");
        if (kind == "fifo") {
            // The owner needs write access as well as read, since the test may have to open the
            // pipe for writing itself.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QVERIFY(QDir(dir.path()).mkdir("saft.xml"));
        }
        std::promise<ImportedRows> promise;
        std::future<ImportedRows> future = promise.get_future();
        // The read runs on a thread of its own so that the test can stop waiting for it. The
        // thread uses path and promise by reference, so it must end before they go out of scope.
        std::thread reading([&] { promise.set_value(readSaftFiles({path})); });
        const bool waited = future.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
        // Opening the pipe for writing lets a blocked open() for reading return, and closing it
        // gives that reader the end of the file, so the join below can finish.
        if (waited) {
            QFile writer(path);
            writer.open(QIODevice::WriteOnly);
            writer.close();
        }
        // Must come before any check that can fail: QVERIFY2 returns from the function on failure,
        // and destroying a thread not yet joined ends the whole program.
        reading.join();
        QVERIFY2(!waited, "the read waited on the pipe");
        QCOMPARE(rowsOf(future.get()),
                 QStringList{"saft.xml x não é um ficheiro comum (é uma pasta, um pipe ou um "
                             "dispositivo)"});
    }

    // A file of 500 MB is read no further than a block or two past its
    // Header.
    void saftReadStopsAfterTheHeader() {
        LongSaft file(500LL * 1024 * 1024);
        const SaftCompany read = readSaftHeader(file);
        QCOMPARE(asList(read.company).value(0), kSol);
        // The 64 KiB allowed leave room for the parser and the device to read ahead in blocks, but
        // are a tiny part of the 500 MB.
        QVERIFY2(file.handedOut() <= 64 * 1024, qPrintable(QString::number(file.handedOut())));
    }

    void csvRows_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");
        const QString sol = "Sol, Lda|Rua A, 1 Faro|501234560|Faro 1";
        QTest::newRow("UTF-8 with its mark, ;")
            << QByteArray(
                   "\xEF\xBB\xBF"
                   "Empresa;Sede;N\xC2\xBA Cont.;Matr\xC3\xAD"
                   "cula\r\nSol, Lda;Rua A, 1 Faro;501234560;Faro 1\r\n")
            << QStringList{"linha 2|" + sol};
        QTest::newRow("UTF-8 without its mark, , and quotes")
            << QByteArray(
                   "Empresa,Sede,NIF,Matr\n\"Sol, Lda\",\"Rua A, 1 Faro\",501234560,Faro 1\n")
            << QStringList{"linha 2|" + sol};
        // Byte 80 is the euro sign in Windows-1252 but a control character in ISO-8859-1, so this
        // row tells the two apart.
        QTest::newRow("Windows-1252")
            << QByteArray("Empresa;Sede\nA\xE7or \x80 Cia;Ponta Delgada\n")
            << QStringList{QString::fromUtf8(
                   "linha 2 (lida como Windows-1252)|Açor € Cia|Ponta Delgada||")};
        QTest::newRow("UTF-8 and Windows-1252 lines in one file")
            << QByteArray(
                   "Empresa;Sede\nJos\xC3\xA9 Concei\xC3\xA7\xC3\xA3o, Lda;Faro\n"
                   "A\xE7or, Lda;Beja\r\nSol;\"Rua\n\xC9vora\"\n")
            << QStringList{QString::fromUtf8("linha 2|José Conceição, Lda|Faro||"),
                           QString::fromUtf8("linha 3 (lida como Windows-1252)|Açor, Lda|Beja||"),
                           QString::fromUtf8("linha 4 (lida como Windows-1252)|Sol|Rua Évora||")};
        QTest::newRow("quotes, doubled quotes and a line break in a field")
            << QByteArray("Empresa;Sede\n\"O \"\"Sol\"\"; Lda\";\"Rua A,\n1\"\nLua;Faro\n")
            << QStringList{"linha 2|O \"Sol\"; Lda|Rua A, 1||", "linha 4|Lua|Faro||"};
        // Columns are found by their titles. Notas is unknown and ignored, Nome and NIPC are taken
        // as name and number, and the missing columns come out empty.
        QTest::newRow("columns in another order, one left out")
            << QByteArray("Notas;NIPC;Nome\nx;501234560;Sol\n")
            << QStringList{"linha 2|Sol||501234560|"};
        // When the first line holds no titles it is a company, with the fields in the usual order.
        // Blank lines and rows of separators alone are skipped without complaint but still
        // counted, hence "linha 4".
        QTest::newRow("no titles, blank lines")
            << QByteArray("Sol, Lda;Rua A, 1 Faro;501234560;Faro 1\n\n;;;\nLua;;;\n")
            << QStringList{"linha 1|" + sol, "linha 4|Lua|||"};
        QTest::newRow("bad rows") << QByteArray(
                                         "Empresa;Sede\n;Faro\nSol;Faro;x\nLua;Faro\n\"Mar;Faro\n")
                                  << QStringList{
                                         "linha 4|Lua|Faro||", "linha 2 x falta o nome da empresa",
                                         "linha 3 x tem 3 campos, mas o ficheiro tem 2 colunas",
                                         "linha 5 x tem umas aspas que não fecham"};
        QTest::newRow("a stray quote, the rows after it kept")
            << QByteArray(
                   "Empresa;Sede\nPrimeira, Lda;Faro\n\"Segunda, Lda;Lisboa\nTerceira, Lda;Porto\n"
                   "Quarta, Lda;\"Rua B, 2\"\n")
            << QStringList{"linha 2|Primeira, Lda|Faro||", "linha 4|Terceira, Lda|Porto||",
                           "linha 5|Quarta, Lda|Rua B, 2||",
                           "linha 3 x tem umas aspas que não fecham"};
        QTest::newRow("a quote closed on the next line, but not ending its field")
            << QByteArray("Empresa;Sede\n\"Sol;Faro\nLua;\"Beja\"\n")
            << QStringList{"linha 3|Lua|Beja||", "linha 2 x tem umas aspas que não fecham"};
        QTest::newRow("a quoted field over three lines")
            << QByteArray("Empresa;Sede\nSol;\"Rua A\n1\nFaro\"\n")
            << QStringList{"linha 3|1|||", "linha 4|Faro\"|||",
                           "linha 2 x tem umas aspas que não fecham"};
        // The apostrophe is dropped only when the field is quoted and a formula sign follows it
        // directly. The second row fails one condition in each field: no sign after it, no quotes,
        // and a second apostrophe before the sign.
        QTest::newRow("formula signs behind an apostrophe, in quotes only")
            << QByteArray(
                   "Empresa;Sede;NIF;Matr\n\"'=1+1\";\"'+351 Faro\";\"'-1\";\"'@x\"\n"
                   "\"'Sol\";'=Faro;\"''=2\";\n")
            << QStringList{"linha 2|=1+1|+351 Faro|-1|@x", "linha 3|'Sol|'=Faro|''=2|"};
        QTest::newRow("a field as long as one may be")
            << QByteArray("Empresa;Sede\nSol;" + QByteArray(4096, 'x') + "\n")
            << QStringList{"linha 2|Sol|" + QString(4096, 'x') + "||"};
        // The last field has no line over the limit, but its 4000 and 100 characters count
        // together across the break. A refused field costs only its own row: Lua, between the two,
        // is kept.
        QTest::newRow("a field longer than one may be")
            << QByteArray("Empresa;Sede\nSol;" + QByteArray(4097, 'x') + "\nLua;Faro\n\"" +
                          QByteArray(4000, 'y') + "\n" + QByteArray(100, 'y') + "\"\n")
            << QStringList{"linha 3|Lua|Faro||",
                           "linha 2 x tem um campo com mais de 4096 caracteres",
                           "linha 4 x tem um campo com mais de 4096 caracteres"};
        // Checks the singular "1 coluna" against the "2 colunas" of the rows above.
        QTest::newRow("a row too long for a file of one column")
            << QByteArray("Empresa\nSol;Faro\n")
            << QStringList{"linha 2 x tem 2 campos, mas o ficheiro tem 1 coluna"};
    }
    void csvRows() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        QCOMPARE(rowsOf(readCompaniesCsv(file)), rows);
    }

    // What is written reads back the same, separators and quotes in its
    // fields too.
    void csvWrittenReadsBack() {
        const QList<CompanyTexts> companies = {
            {"O \"Sol\"; Lda", "Rua A, 1", "501234560", ""},
            {QString::fromUtf8("Construções Açor"), "Faro", "", "Faro 1"}};
        const ImportedRows read = readCompaniesCsv(writeCompaniesCsv(companies));
        QVERIFY(read.bad.isEmpty());
        QCOMPARE(read.rows.size(), 2);
        QCOMPARE(read.rows[0].company, companies[0]);
        QCOMPARE(read.rows[1].company, companies[1]);
    }

    // A cell a spreadsheet would take for a formula is written as text, in
    // quotes behind an apostrophe, and reads back as it was.
    void csvFormulaCellsWrittenAsText_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("cell");
        // The cell needs the quotes as well as the apostrophe, since the reader drops an
        // apostrophe only inside quotes. Quotes within the value are doubled as usual.
        QTest::newRow("=") << "=HIPERLIGACAO(\"x\")" << QByteArray("\"'=HIPERLIGACAO(\"\"x\"\")\"");
        QTest::newRow("+") << "+351 Faro" << QByteArray("\"'+351 Faro\"");
        QTest::newRow("-") << "-2+3; Lda" << QByteArray("\"'-2+3; Lda\"");
        QTest::newRow("@") << "@SOMA(1)" << QByteArray("\"'@SOMA(1)\"");
        QTest::newRow("tab") << "\t=1" << QByteArray("\"'\t=1\"");
        QTest::newRow("carriage return") << "\r=1" << QByteArray("\"'\r=1\"");
        QTest::newRow("a sign further in") << "Sol = Lda" << QByteArray("Sol = Lda");
        // Written without quotes, so that reading it back leaves its own apostrophe in place.
        QTest::newRow("an apostrophe already") << "'=1" << QByteArray("'=1");
    }
    void csvFormulaCellsWrittenAsText() {
        QFETCH(QString, value);
        QFETCH(QByteArray, cell);
        const CompanyTexts company = {"Sol", value, "", ""};
        const QByteArray written = writeCompaniesCsv({company});
        // The row must be the last one, after the titles; the two separators at its end belong to
        // the empty number and registration.
        QVERIFY2(written.endsWith("\r\nSol;" + cell + ";;\r\n"), written.constData());
        const ImportedRows read = readCompaniesCsv(written);
        QCOMPARE(read.bad.size(), 0);
        QCOMPARE(read.rows.size(), 1);
        // Reading trims and collapses blanks, so the tab or carriage return that led to the
        // quoting is itself gone: "\t=1" comes back as "=1".
        QCOMPARE(read.rows[0].company[1], value.simplified());
    }

    // Matched by taxpayer number first, then by name; a second row of the
    // same company is a bad row.
    void planSaysWhatIsAddedAndReplaced() {
        saveCompany({"Sol, Lda", "Faro", "501234560", ""});
        saveCompany({"Lua, SA", "Beja", "", ""});
        saveCompany({"Mar, SA", "Sines", "123456789", "Sines 1"});
        ImportedRows imported;
        imported.rows = {{"linha 2", {"Sol Nascente, Lda", "Faro", "PT 501 234 560", ""}},
                         {"linha 3", {"lua, sa", "Beja", "123456780", ""}},
                         {"linha 4", {"Mar, SA", "Sines", "123456789", "Sines 1"}},
                         {"linha 5", {"Novo", "", "", ""}},
                         {"linha 6", {"Sol", "", "501234560", ""}}};
        const ImportPlan plan = planImport(imported);
        QStringList got;
        for (const PlannedRow& row : plan.rows) {
            got << row.place + QLatin1Char(' ') + QString::number(static_cast<int>(row.action)) +
                       QLatin1Char(' ') + row.replaced[0] + QLatin1Char(' ') +
                       QString::number(static_cast<int>(row.check));
        }
        QCOMPARE(got, (QStringList{"linha 2 1 Sol, Lda 1", "linha 3 1 Lua, SA 4",
                                   "linha 4 2 Mar, SA 1", "linha 5 0  0"}));
        QCOMPARE(plan.bad.size(), 1);
        QCOMPARE(plan.bad[0].place, QStringLiteral("linha 6"));
        QCOMPARE(plan.bad[0].reason, QStringLiteral("repete a empresa de linha 2"));
        QCOMPARE(plan.toStore().size(), 3);
        // A field the file leaves empty keeps the saved one.
        QCOMPARE(plan.rows[2].company[3], QStringLiteral("Sines 1"));
        // Matching ignores case, but the spelling that goes into the list is the file's.
        QCOMPARE(plan.rows[1].company[0], QStringLiteral("lua, sa"));
        // This file has no columns for the seat and the registration. Were their absence taken as
        // empty values, the company would count as changed and lose both.
        const ImportPlan noMatricula =
            planImport(readCompaniesCsv("Empresa;NIF\nMar, SA;123456789\n"));
        QCOMPARE(noMatricula.rows.value(0).action, ImportAction::Same);
        QCOMPARE(noMatricula.rows.value(0).company[3], QStringLiteral("Sines 1"));
    }

    // A row is matched against the list as the rows before it leave it: a
    // company one row renames is no longer found by its old name, and is
    // found by its new one; so when stored.
    void laterRowsMatchTheListAsItWillStand() {
        saveCompany({"Sol, Lda", "Faro", "501234560", ""});
        saveCompany({"Lua, SA", "Beja", "", ""});
        ImportedRows imported;
        imported.rows = {{"linha 2", {"Sol Nascente, Lda", "Faro", "501234560", ""}},
                         {"linha 3", {"Sol, Lda", "Tavira", "", ""}},
                         {"linha 4", {"lua, sa", "Beja", "", ""}},
                         {"linha 5", {"Lua Nova, SA", "Beja", "", ""}},
                         {"linha 6", {"SOL NASCENTE, LDA", "Olhão", "", ""}}};
        const ImportPlan plan = planImport(imported);
        QStringList got;
        for (const PlannedRow& row : plan.rows) {
            got << row.place + QLatin1Char(' ') + QString::number(static_cast<int>(row.action));
        }
        QCOMPARE(got, (QStringList{"linha 2 1", "linha 3 0", "linha 4 1", "linha 5 0"}));
        QCOMPARE(plan.bad.size(), 1);
        QCOMPARE(plan.bad[0].reason, QStringLiteral("repete a empresa de linha 2"));

        // Given the rows directly, the import does not refuse the repeat: the last row wins. Three
        // rows touch two companies, and the result is 2.
        QCOMPARE(importCompanies({{"Sol Nascente, Lda", "Faro", "501234560", ""},
                                  {"Sol, Lda", "Tavira", "", ""},
                                  {"SOL NASCENTE, LDA", "Olhão", "", ""}}),
                 2);
        QStringList names;
        readCompanies([&](const CompanyTexts& c) { names << c[0] + QLatin1Char('/') + c[1]; });
        // A replaced company keeps its position and an added one goes to the end. "Lua, SA" still
        // has its capitals, which shows that the plan above stored nothing.
        QCOMPARE(names,
                 (QStringList{"SOL NASCENTE, LDA/Olhão", "Lua, SA/Beja", "Sol, Lda/Tavira"}));
    }

    // Names are the same whatever blanks surround them and whatever the case
    // of their letters, letters beyond the first 65,536 too.
    void namesMatchWhateverTheirCase_data() {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("brought");
        QTest::addColumn<bool>("same");
        QTest::newRow("blanks and case") << "Sol, Lda"
                                         << "  sol, LDA\t" << true;
        QTest::newRow("accented capitals")
            << QString::fromUtf8("ÁGUA DO ÇÃO") << QString::fromUtf8("água do ção") << true;
        // U+10400 and U+10428, a capital and its small letter. Each takes two UTF-16 units in a
        // QString, so folding case unit by unit would miss the match.
        QTest::newRow("letters past U+FFFF") << QString::fromUtf8("\xF0\x90\x90\x80")
                                             << QString::fromUtf8("\xF0\x90\x90\xA8") << true;
        QTest::newRow("a letter more") << "Sol"
                                       << "Sol, Lda" << false;
        // Case is folded letter for letter, so ß is never widened to ss.
        QTest::newRow("sharp s against ss") << QString::fromUtf8("Straße") << "STRASSE" << false;
        QTest::newRow("accent left out") << QString::fromUtf8("Água") << "Agua" << false;
    }
    void namesMatchWhateverTheirCase() {
        QFETCH(QString, listed);
        QFETCH(QString, brought);
        QFETCH(bool, same);
        QCOMPARE(sameCompanyName(listed, brought), same);
        // Holds the function to Qt's own comparison without case, after trimming, so the two can't
        // drift apart on these names.
        QCOMPARE(sameCompanyName(listed, brought),
                 listed.trimmed().compare(brought.trimmed(), Qt::CaseInsensitive) == 0);
        // The sought company is second, so a match must give 1, which neither a default of 0 nor
        // the -1 for no match can pass for.
        const QList<CompanyTexts> list = {{"Outra", "", "", ""}, {listed, "", "", ""}};
        QCOMPARE(matchingCompany(list, {brought, "", "", ""}), same ? 1 : -1);
    }

    // The second import of the same file finds every company the same and
    // writes nothing, not even a copy of the store.
    void importTwiceChangesNothingTheSecondTime() {
        saveCompany({"Sol, Lda", "Faro", "501234560", ""});
        const QByteArray file = "Empresa;Sede;NIF\nSol Nascente, Lda;Faro;501234560\nLua;Beja;\n";
        QCOMPARE(importCompanies(planImport(readCompaniesCsv(file)).toStore()), 2);
        const QString after = store_->dump();
        QCOMPARE(safetyCopies().size(), 1);
        const ImportPlan again = planImport(readCompaniesCsv(file));
        QCOMPARE(again.toStore().size(), 0);
        // Every row is passed on without the plan's filter, so that the import itself must notice
        // that nothing differs.
        QList<CompanyTexts> everyRow;
        for (const ImportedRow& row : readCompaniesCsv(file).rows) {
            everyRow << row.company;
        }
        QCOMPARE(importCompanies(everyRow), 0);
        QCOMPARE(store_->dump(), after);
        // Still the single copy left by the first import.
        QCOMPARE(safetyCopies().size(), 1);
        QStringList names;
        readCompanies([&](const CompanyTexts& c) { names << c[0] + QLatin1Char('/') + c[2]; });
        QCOMPARE(names, (QStringList{"Sol Nascente, Lda/501234560", "Lua/"}));
    }

    // A failure in the middle of the import leaves the list as it was.
    void importIsAllOrNothing() {
        saveCompany({"Sol, Lda", "Faro", "501234560", ""});
        // The dump holds a saved company, so a failed import that left the store empty would be
        // noticed as well as one that left half its rows.
        const QString before = store_->dump();
        store_->refuseWritesOf(QStringLiteral("Empresa2"));
        // An empty text would mean that the import went through; without this check the comparison
        // below could pass with no failure having taken place.
        QVERIFY(!test::registryFailure([] {
                     importCompanies({{"Lua", "", "", ""}, {"Mar", "", "", ""}});
                 }).isEmpty());
        QCOMPARE(store_->dump(), before);
    }

    void saftFilesByName() {
        QTemporaryDir dir;
        QFile good(dir.filePath("sol.xml"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(saft(header("Lisboa 12345")));
        good.close();
        // One unreadable file becomes a refused row under its own name and does not keep the
        // others from being read.
        const ImportedRows read = readSaftFiles({good.fileName(), dir.filePath("missing.xml")});
        QCOMPARE(rowsOf(read),
                 (QStringList{"sol.xml|" + kSol + "|" + kSeat + "|501234560|Lisboa 12345",
                              "missing.xml x não pode ser lido"}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc below has to be
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(CompanyImportTest)
#include "CompanyImportTest.moc"
