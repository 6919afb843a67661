/*
 * Runs the two term windows and the company header window against stores with damaged values,
 * unusable files or a lock held by another connection. A case fills a StoreFixture, opens the
 * window while a ModalDriver answers and records the message boxes, then compares the window's
 * content, the messages and the stored data with what is expected. The driver has to exist before
 * the window does, because reading the store on opening can already raise a box. Expected starting
 * content is not written out here but taken from the same window opened on an empty store, in a
 * fixture that is gone before the case's own is made.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>
#include <functional>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "header/CabecalhoWnd.h"
#include "settings/SavedSettings.h"
#include "settings/SettingsTexts.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"

using frame::test::child;
using frame::test::ModalDriver;
using settings::test::StoreFixture;

namespace {

using settings::ValueType;

enum class Window { Abertura, Encerramento, Cabecalho };

const char* const kReplaceUnread = settings::texts::kReplaceUnread;

const QString kAbertura = QString::fromLatin1(settings::kTermoAberturaKey);
const QString kEncerramento = QString::fromLatin1(settings::kTermoEncerramentoKey);
const QString kCabecalho = QString::fromLatin1(settings::kCabecalhoKey);
// Object names of the header's edits, in the order in which contentOf lists them; the expected
// lists of the header rows follow it: company, seat, then the two numbers.
const QStringList kEdits = {"EditEmpresa", "EditSede", "EditCont", "EditMatr"};

// A new enumerator needs its own case here: without one w stays null and show() is called on
// nothing. The caller owns the window, so its destruction can be timed against the fixture and the
// driver.
std::unique_ptr<QWidget> openWindow(Window window) {
    std::unique_ptr<QWidget> w;
    switch (window) {
        case Window::Abertura:
            w = std::make_unique<terms::TTermoAberturaWnd>();
            break;
        case Window::Encerramento:
            w = std::make_unique<terms::TTermoEncerraWnd>();
            break;
        case Window::Cabecalho:
            w = std::make_unique<header::TCabecalhoWnd>();
            break;
    }
    w->show();
    QApplication::setActiveWindow(w.get());
    return w;
}

// What the window holds: a term's lines, or the four company fields.
QStringList contentOf(const QWidget& w) {
    // The cast goes to the base class of the term windows, so one branch serves both; a null
    // result means the header window, whose edits are then looked up by name.
    if (const auto* term = qobject_cast<const terms::TTermWnd*>(&w)) {
        return term->Lines().lines();
    }
    QStringList fields;
    for (const QString& name : kEdits) {
        fields << child<QLineEdit>(w, name)->text();
    }
    return fields;
}

// What the window holds when it opens on an empty store.
QStringList startingContentOf(Window window) {
    // The window is a temporary that lives until contentOf has returned, and the fixture outlives
    // it. No ModalDriver runs here, so this relies on an empty store opening without a message
    // box.
    StoreFixture empty;
    return contentOf(*openWindow(window));
}

// Triggers the window's own action, so a save takes the same way as a user's choice, with its
// questions and error messages.
void save(const QWidget& w) {
    child<QAction>(w, "ItemGuardaractuais")->trigger();
}

// Everything the store's folder holds, file by file.
QMap<QString, QByteArray> filesOf(const StoreFixture& store) {
    // Hidden files are listed too, so a journal or other side file left beside the store counts as
    // a change, just as altered bytes do. A file that cannot be opened gets a marker, which keeps
    // it apart from an empty one.
    QMap<QString, QByteArray> files;
    const QDir folder = QFileInfo(store.storePath()).absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder.filePath(name));
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// The explicit zero becomes part of the stored data and counts in its length: sz("12") is 3 bytes
// and sz("123456") is 7, which decides the message in the count rows below.
QByteArray sz(const QByteArray& text) {
    return text + QByteArray(1, '\0');
}

// Lowest byte first, whatever the machine's own order: dword(3) gives 03 00 00 00 and
// dword(0x80000000) gives 00 00 00 80.
QByteArray dword(std::uint32_t value) {
    QByteArray data;
    for (int i = 0; i < 4; ++i) {
        data.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return data;
}

// Counts from 0, so numbered(300, "abertura ") runs from "abertura 0" to "abertura 299".
QStringList numbered(int n, const QString& stem) {
    QStringList lines;
    for (int i = 0; i < n; ++i) {
        lines << stem + QString::number(i);
    }
    return lines;
}

using Prepare = std::function<void(StoreFixture&)>;
// A marker, not content a window could show: damagedValues replaces it with the starting content
// of the row's window when the test runs.
const QStringList kStarting = {QStringLiteral("<as on an empty store>")};

// "Linhas" of the opening term as type and bytes.
Prepare countAs(ValueType type, const QByteArray& data) {
    // Captures by copy, because the lambda runs in the test function, long after the row's
    // arguments are gone. "Linha0" is there to give a wrongly accepted count away: its text would
    // then turn up in the window.
    return [=](StoreFixture& s) {
        s.put(kAbertura, "Linhas", type, data);
        s.put(kAbertura, "Linha0", ValueType::String, sz("unread"));
    };
}

// Three lines of the opening term, the middle one as type and bytes.
Prepare middleLineAs(ValueType type, const QByteArray& data) {
    // The sound third line shows how reading went on after the middle one: "terceira" appears if
    // the middle value was accepted and is absent if reading stopped there.
    return [=](StoreFixture& s) {
        s.put(kAbertura, "Linhas", ValueType::Integer, dword(3));
        s.put(kAbertura, "Linha0", ValueType::String, sz("primeira"));
        s.put(kAbertura, "Linha1", type, data);
        s.put(kAbertura, "Linha2", ValueType::String, sz("terceira"));
    };
}

// The four company fields, "Sede" as type and bytes.
Prepare sedeAs(ValueType type, const QByteArray& data) {
    // "Cont" and "Matr" are sound, so their being filled or blank tells whether reading went on
    // past "Sede".
    return [=](StoreFixture& s) {
        s.put(kCabecalho, "Empresa", ValueType::String, sz("Kelmaro Lda"));
        s.put(kCabecalho, "Sede", type, data);
        s.put(kCabecalho, "Cont", ValueType::String, sz("500100200"));
        s.put(kCabecalho, "Matr", ValueType::String, sz("1234"));
    };
}

}  // namespace

Q_DECLARE_METATYPE(Window)

// A store that holds what the program never writes, or that is not a store
// at all: each window opens with what it could read and the message, never
// crashes, and leaves the file exactly as it was.
class StoreFaultTest : public QObject {
    Q_OBJECT
  private slots:
    // In the count rows the length is judged before the type. Data longer than the 4 bytes of an
    // integer gives "Failed to get data", even for a string; data that fits but has another type
    // gives "Invalid data type". So the 3 bytes of "12" are a type error and the 7 of "123456" a
    // data error. Either way the window keeps its starting content.
    void damagedValues_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<QStringList>("content");
        QTest::addColumn<QString>("message");
        const auto term = Window::Abertura;
        const QString badType = QStringLiteral("Invalid data type for '%1'");
        const QString noData = QStringLiteral("Failed to get data for '%1'");
        const QString linhas = QStringLiteral("Linhas");

        QTest::newRow("count: short string")
            << term << countAs(ValueType::String, sz("12")) << kStarting << badType.arg(linhas);
        QTest::newRow("count: long string")
            << term << countAs(ValueType::String, sz("123456")) << kStarting << noData.arg(linhas);
        QTest::newRow("count: expandable string")
            << term << countAs(ValueType::ExpandString, sz("1")) << kStarting
            << badType.arg(linhas);
        QTest::newRow("count: binary of 4")
            << term << countAs(ValueType::Binary, dword(1)) << kStarting << badType.arg(linhas);
        QTest::newRow("count: binary of 8")
            << term << countAs(ValueType::Binary, QByteArray(8, '\1')) << kStarting
            << noData.arg(linhas);
        QTest::newRow("count: big-endian") << term << countAs(ValueType::IntegerBigEndian, dword(1))
                                           << kStarting << badType.arg(linhas);
        QTest::newRow("count: multi-string")
            << term << countAs(ValueType::MultiString, QByteArray("a\0\0", 3)) << kStarting
            << badType.arg(linhas);
        QTest::newRow("count: 64-bit") << term << countAs(ValueType::Integer64, QByteArray(8, '\0'))
                                       << kStarting << noData.arg(linhas);
        QTest::newRow("count: no type, no data")
            << term << countAs(ValueType::None, {}) << kStarting << badType.arg(linhas);
        QTest::newRow("count: unknown type")
            << term << countAs(ValueType{0x7F00}, dword(1)) << kStarting << badType.arg(linhas);
        // An integer without bytes counts as 0, so the term opens with no lines and no message.
        // That differs from a refused count, which leaves the starting content.
        QTest::newRow("count: no data")
            << term << countAs(ValueType::Integer, {}) << QStringList{} << QString();
        // Missing high bytes count as zero: 02 00 reads as 2. The second line has no stored value
        // and comes out empty, without a message.
        QTest::newRow("count: two bytes")
            << term << countAs(ValueType::Integer, QByteArray("\2\0", 2))
            << QStringList{"unread", ""} << QString();
        // A huge count is cut to kMaxStoredLines. The expected list has exactly that length: two
        // lines written out, then kMaxStoredLines - 2 empty ones. Lines that are not stored, the
        // first included, read as empty.
        QTest::newRow("count: 2147483647") << term << Prepare([](StoreFixture& s) {
            s.putInteger(kAbertura, "Linhas", 2147483647);
            s.putString(kAbertura, "Linha1", "segunda");
        }) << QStringList{"", "segunda"} + QStringList(settings::kMaxStoredLines - 2)
                                           << QString();
        // Read as signed this is -2147483648, and a negative count gives no lines and no message.
        QTest::newRow("count: most negative")
            << term << countAs(ValueType::Integer, dword(0x80000000)) << QStringList{} << QString();

        // A line of a wrong type ends the reading: the lines before it stay, the rest are dropped,
        // and the message names the line and not the count.
        QTest::newRow("line: integer") << term << middleLineAs(ValueType::Integer, dword(7))
                                       << QStringList{"primeira"} << badType.arg("Linha1");
        QTest::newRow("line: binary") << term << middleLineAs(ValueType::Binary, sz("x"))
                                      << QStringList{"primeira"} << badType.arg("Linha1");
        QTest::newRow("line: multi-string")
            << term << middleLineAs(ValueType::MultiString, sz("a\0b")) << QStringList{"primeira"}
            << badType.arg("Linha1");
        QTest::newRow("line: 64-bit")
            << term << middleLineAs(ValueType::Integer64, QByteArray(8, '\1'))
            << QStringList{"primeira"} << badType.arg("Linha1");
        // Without data the type does not matter for a line: it reads as empty and the following
        // line is still read. The count is stricter, since there an empty value of no type is
        // refused.
        for (ValueType type :
             {ValueType::None, ValueType::String, ValueType::Binary, ValueType::Integer}) {
            QTest::addRow("line: no data, type %u", static_cast<unsigned>(type))
                << term << middleLineAs(type, {}) << QStringList{"primeira", "", "terceira"}
                << QString();
        }
        // The length is given because a plain literal would end at its first zero and never carry
        // the rest. Reading ends at that zero too, so only "ab" is left of the 6 bytes.
        QTest::newRow("line: NUL inside")
            << term << middleLineAs(ValueType::String, QByteArray("ab\0cd\0", 6))
            << QStringList{"primeira", "ab", "terceira"} << QString();
        // Stored without a closing zero, the text is still read whole, with no last character
        // lost.
        QTest::newRow("line: no ending zero")
            << term << middleLineAs(ValueType::String, "abc")
            << QStringList{"primeira", "abc", "terceira"} << QString();
        // Each of these bytes comes back as the code point of the same value, 0x81 as U+0081, and
        // is neither dropped nor replaced.
        QTest::newRow("line: bytes without a character")
            << term << middleLineAs(ValueType::String, sz("\x81\x8D\x8F\x90\x9D"))
            << QStringList{"primeira", "\u0081\u008d\u008f\u0090\u009d", "terceira"} << QString();
        // An expandable string is accepted for a line, though not for the count, and the
        // variable's name stays as text.
        QTest::newRow("line: expandable, read literally")
            << term << middleLineAs(ValueType::ExpandString, sz("%TEMP%"))
            << QStringList{"primeira", "%TEMP%", "terceira"} << QString();
        // The phrase is 15 bytes long, so 699051 copies make 10485765 bytes, just enough to be cut
        // to the 10485760 of 10 MiB.
        const QByteArray tenMiB = QByteArray("LIVRO DE ACTAS ").repeated(699051).left(10 << 20);
        // A term's line keeps its first 4096 characters and the cut raises no message; the line
        // after it is still read. The header's field further down has no such limit.
        QTest::newRow("line: 10 MiB")
            << term << middleLineAs(ValueType::String, sz(tenMiB))
            << QStringList{"primeira", QString::fromLatin1(tenMiB.left(4096)), "terceira"}
            << QString();
        // The very first line fails after a sound count, so the window is left with no lines at
        // all and not with its starting content.
        QTest::newRow("closing term: line of another type")
            << Window::Encerramento << Prepare([](StoreFixture& s) {
                   s.putInteger(kEncerramento, "Linhas", 2);
                   s.put(kEncerramento, "Linha0", ValueType::Binary, "\1\2");
               })
            << QStringList{} << badType.arg("Linha0");

        const auto header = Window::Cabecalho;
        // Fields are read in order and a type error stops there: the company stays, while the seat
        // and both numbers are blank although the numbers are stored soundly.
        QTest::newRow("field: integer")
            << header << sedeAs(ValueType::Integer, dword(5))
            << QStringList{"Kelmaro Lda", "", "", ""} << badType.arg("Sede");
        QTest::newRow("field: unknown type")
            << header << sedeAs(ValueType{0xFFFFFFFF}, "x")
            << QStringList{"Kelmaro Lda", "", "", ""} << badType.arg("Sede");
        QTest::newRow("field: no data")
            << header << sedeAs(ValueType::Binary, {})
            << QStringList{"Kelmaro Lda", "", "500100200", "1234"} << QString();
        QTest::newRow("field: NUL inside")
            << header << sedeAs(ValueType::String, QByteArray("Lisboa\0Porto\0", 13))
            << QStringList{"Kelmaro Lda", "Lisboa", "500100200", "1234"} << QString();
        QTest::newRow("field: bytes without a character")
            << header << sedeAs(ValueType::String, sz("\x81\x8D\x8F\x90\x9D"))
            << QStringList{"Kelmaro Lda", "\u0081\u008d\u008f\u0090\u009d", "500100200", "1234"}
            << QString();
        // Unlike a term's line, a header field comes back in its full length.
        QTest::newRow("field: 10 MiB")
            << header << sedeAs(ValueType::String, sz(tenMiB))
            << QStringList{"Kelmaro Lda", QString::fromLatin1(tenMiB), "500100200", "1234"}
            << QString();
    }
    void damagedValues() {
        QFETCH(Window, window);
        QFETCH(Prepare, prepare);
        QFETCH(QStringList, content);
        QFETCH(QString, message);
        if (content == kStarting) {
            content = startingContentOf(window);
        }
        StoreFixture store;
        prepare(store);
        // Taken after prepare, so any difference at the end comes from opening, showing or closing
        // the window.
        const auto before = filesOf(store);
        {
            // The inner scope destroys the window, and then the driver, before the files are
            // compared, so a write made on closing would be caught as well.
            ModalDriver driver;
            const auto w = openWindow(window);
            QVERIFY(w->isVisible());
            QCOMPARE(driver.texts(), message.isEmpty() ? QStringList() : QStringList{message});
            QCOMPARE(contentOf(*w), content);
        }
        QVERIFY(filesOf(store) == before);
    }

    // Files that are not a sound store: opening shows what it always shows
    // and says so, or (read-only) nothing. Saving then says the file cannot
    // be used, once, without first asking whether to replace what could not
    // be read. The window keeps its values and the file is never written.
    void unusableStoreFile_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("damage");
        for (const char* damage :
             {"not a database", "another program's database", "truncated", "read-only"}) {
            QTest::addRow("opening term, %s", damage) << Window::Abertura << damage;
            QTest::addRow("closing term, %s", damage) << Window::Encerramento << damage;
            QTest::addRow("header, %s", damage) << Window::Cabecalho << damage;
        }
    }
    void unusableStoreFile() {
        QFETCH(Window, window);
        QFETCH(QString, damage);
        // Also expected for the read-only file: although its bytes are intact, the window opens
        // with the starting content and not with the values saved below.
        const QStringList starting = startingContentOf(window);
        StoreFixture store;
        settings::writeTermText(kAbertura, numbered(300, QStringLiteral("abertura ")));
        settings::writeTermText(kEncerramento, numbered(300, QStringLiteral("encerramento ")));
        settings::writeCompanyFields({"Kelmaro Lda", "Lisboa", "500100200", "1234"});
        // The values are written while the store is still sound; only then is the file damaged,
        // and the snapshot that follows holds the damaged bytes.
        damageFile(store.storePath(), damage);
        const auto before = filesOf(store);
        const bool readOnly = damage == QLatin1String("read-only");
        const QString damaged = QStringLiteral("danificado");

        ModalDriver driver;
        const auto w = openWindow(window);
        QVERIFY(w->isVisible());
        QCOMPARE(contentOf(*w), starting);
        QCOMPARE(driver.boxes.size(), readOnly ? 0 : 1);
        if (!readOnly) {
            QVERIFY2(driver.boxes[0].text.contains(damaged), qPrintable(driver.boxes[0].text));
            QVERIFY(driver.boxes[0].text.contains(store.storePath()));
        }

        // A damaged file is told once more, as it is: no question whose
        // "Sim" the save could not honour.
        save(*w);
        // Only the read-only case compares with this text. It names the value that could not be
        // written: "Empresa" for the header, "Linhas" for either term.
        const QString refused = window == Window::Cabecalho
                                    ? QStringLiteral("Failed to set data for 'Empresa'")
                                    : QStringLiteral("Failed to set data for 'Linhas'");
        // The list still holds the box from opening, so these totals mean exactly one new box: 0 +
        // 1 when read-only, 1 + 1 otherwise. A question before the error would make it one more.
        QCOMPARE(driver.boxes.size(), readOnly ? 1 : 2);
        QCOMPARE(driver.boxes.last().icon, QMessageBox::Critical);
        QVERIFY2(readOnly ? driver.boxes.last().text == refused
                          : driver.boxes.last().text.contains(damaged),
                 qPrintable(driver.boxes.last().text));
        QVERIFY(w->isVisible());
        QCOMPARE(contentOf(*w), starting);
        QVERIFY(filesOf(store) == before);
    }

    // While another program holds the store locked, a window that opens
    // says so in words true of any program, keeps repainting while it waits,
    // and opens with its starting content; a save then asks before it would
    // replace the saved values, and "Não" leaves them as they were.
    void lockedStoreTrap_data() {
        QTest::addColumn<Window>("window");
        QTest::newRow("header") << Window::Cabecalho;
        QTest::newRow("opening term") << Window::Abertura;
    }
    void lockedStoreTrap() {
        QFETCH(Window, window);
        const QStringList starting = startingContentOf(window);
        StoreFixture store;
        settings::writeTermText(kAbertura, numbered(30, QStringLiteral("abertura ")));
        settings::writeCompanyFields({"Kelmaro Lda", "Lisboa", "500100200", "1234"});
        // Dumped before the lock is taken, as the sound state that a refused save must leave
        // behind.
        const QString saved = store.dump();

        sqlite3* holder = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(store.storePath()).constData(), &holder),
                 SQLITE_OK);
        // The transaction stays open on a second connection while the window opens, so the window
        // meets a store in use until the ROLLBACK below.
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        bool eventsMeanwhile = false;
        // No event loop runs in the test itself, so the timer can fire only if events are
        // dispatched inside openWindow.
        QTimer::singleShot(200, [&] { eventsMeanwhile = true; });
        ModalDriver driver;
        const auto w = openWindow(window);
        QVERIFY(eventsMeanwhile);
        QCOMPARE(driver.texts(),
                 QStringList(QString::fromUtf8(settings::texts::kStoreBusy).arg(store.storePath()) +
                             '.'));
        QCOMPARE(contentOf(*w), starting);
        // Released before the first save, so the question asked there comes from the values that
        // could not be read on opening, not from a store still locked.
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);

        save(*w);  // answered "Não"
        QCOMPARE(driver.boxes.last().text, QString::fromUtf8(kReplaceUnread));
        QCOMPARE(store.dump(), saved);
        driver.expect(answerSim);
        save(*w);
        // The two are the busy message and the question answered "Não"; the box handed to
        // answerSim is not added to the list.
        QCOMPARE(driver.boxes.size(), 2);
        QVERIFY(store.dump() != saved);
        save(*w);  // the saved values are the window's now: no question
        QCOMPARE(driver.boxes.size(), 2);
    }

  private:
    // Passed to driver.expect to answer the next box. It needs a QMessageBox with a Yes button,
    // and clicking that button is what ends the modal wait.
    static void answerSim(QWidget* box) {
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    }

    static void damageFile(const QString& path, const QString& damage) {
        QFile file(path);
        // Only the permissions change here; the contents remain a sound store.
        if (damage == QLatin1String("read-only")) {
            QVERIFY(file.setPermissions(QFile::ReadOwner));
            return;
        }
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Read in full before the file is emptied, because "truncated" writes half of it back.
        // Emptying and rewinding make the new bytes start at offset 0 with nothing of the old
        // store behind them.
        const QByteArray bytes = file.readAll();
        file.resize(0);
        file.seek(0);
        if (damage == QLatin1String("truncated")) {
            // The first half keeps the beginning of the database file, so it still starts like one
            // but lacks its later part.
            file.write(bytes.left(bytes.size() / 2));
        } else if (damage == QLatin1String("another program's database")) {
            // A working database with a table of its own, so it is refused for what it holds and
            // not for its format.
            file.write(StoreFixture::databaseMadeBy("CREATE TABLE contas (numero INTEGER);"));
        } else {
            file.write(QByteArray("Empresa=Kelmaro Lda\nSede=Lisboa\n").repeated(400));
        }
    }
};

// Creates the QApplication that the windows need before any test runs. The .moc is included after
// it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(StoreFaultTest)
#include "StoreFaultTest.moc"
