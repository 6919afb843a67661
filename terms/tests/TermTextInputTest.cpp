/*
 * Feeds a term window text through the clipboard and the keyboard, then compares what the window
 * keeps, prints, stores and shows when it is opened again. Most tests take the same path: a fresh
 * store, a window, a paste over the starting text, a save through the menu, and a second window
 * that can know the text only from the store. The store fixture is created before the windows so
 * that it outlives them, and the first window is often closed in a block of its own before the
 * second one opens. Printing goes to a recording device, so the drawn lines can be compared as
 * strings.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <algorithm>

#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "printing/tests/support/RecordingDevice.h"
#include "settings/Registry.h"
#include "settings/SavedSettings.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermoAberturaWnd.h"

using frame::test::child;
using frame::test::ModalDriver;
using printing::test::RecordingDevice;
using settings::test::StoreFixture;
using terms::TTermWnd;

namespace {

const QString kKey = QString::fromLatin1(settings::kTermoAberturaKey);

QPlainTextEdit* memoOf(const QWidget& w) {
    return child<QPlainTextEdit>(w, "Memo");
}

// Opens the window on whatever the current StoreFixture holds, so the fixture must exist before
// this call. The window is made active because the tests drive it with key clicks.
std::unique_ptr<TTermWnd> openWindow() {
    auto window = std::make_unique<terms::TTermoAberturaWnd>();
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

// Replaces the whole text with what the clipboard holds, as Ctrl+A, Ctrl+V.
void pasteOver(QPlainTextEdit* memo, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
}

// The window still answers the keyboard: a key typed at the end of the text
// lands there.
bool takesATypedKey(QPlainTextEdit* memo) {
    // Ctrl+End comes first because a paste or a reload may leave the cursor elsewhere, and the
    // comparison below holds only for a key typed at the very end.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    const QString before = memo->toPlainText();
    QTest::keyClick(memo, Qt::Key_Z, Qt::NoModifier, 10);
    QCoreApplication::processEvents();
    const bool landed = memo->toPlainText() == before + QLatin1Char('z');
    // Takes the z out again, so that callers can go on to compare, print and save the text they
    // pasted.
    QTest::keyClick(memo, Qt::Key_Backspace);
    return landed;
}

void save(const TTermWnd& w) {
    child<QAction>(w, "ItemGuardaractuais")->trigger();
}

// The lines a press of "Imprimir" draws, top line first.
QStringList printedLines(TTermWnd& w) {
    // The recorder has to be in place before the click, as the device is read straight after it.
    RecordingDevice& device = printing::test::recordOnThePrinter();
    child<QPushButton>(w, "ButtonImprimir")->click();
    if (device.sheets.size() != 1) {
        // A wrong number of sheets comes back as a line of text, so the caller's comparison fails
        // and shows the number instead of reading a sheet that is not there.
        return {QStringLiteral("<%1 sheets>").arg(device.sheets.size())};
    }
    // The device lists the texts in the order they were drawn, which is bottom line first, hence
    // the reversal.
    QStringList texts = device.sheets[0].texts();
    std::reverse(texts.begin(), texts.end());
    return texts;
}

// Reads entry i straight from the store, past the window. A missing key gives a marker, so it
// can't be mistaken for an empty line.
QString storedLine(int i) {
    settings::Registry registry;
    if (!registry.OpenKey(kKey, false)) {
        return QStringLiteral("<no key>");
    }
    return registry.ReadString(settings::lineName(i));
}

// Each line ends in a break, the last one too, and a term counts no extra line for that: n =
// 100000 gives 100,000 lines, numbered 0 to 99999.
QString numberedLines(int n) {
    QString text;
    for (int i = 0; i < n; ++i) {
        text += QStringLiteral("linha número %1 do termo\n").arg(i);
    }
    return text;
}

}  // namespace

// Unusual and very large texts entering a term window: what the window keeps,
// saves and prints, and that it keeps answering.
class TermTextInputTest : public QObject {
    Q_OBJECT
  private slots:
    void pastedCharacters_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QStringList>("lines");
        // The space before the b ends the escape: b is a hexadecimal digit, and \x7fb would be
        // read as one number.
        const QString c0 = QStringLiteral("a\x01\x02\x1b\x1f\x7f b");
        QTest::newRow("controls are kept") << c0 << QStringList{c0};
        QTest::newRow("tab") << QStringLiteral("\tDIÁRIO\t") << QStringList{"\tDIÁRIO\t"};
        // These five are the positions Windows-1252 leaves unassigned, so they pass unchanged. In
        // the next row U+0085 and U+0080 become question marks, since that set uses their
        // positions for other characters.
        QTest::newRow("bytes without a character of their own")
            << QStringLiteral("\u0081\u008d\u008f\u0090\u009d")
            << QStringList{"\u0081\u008d\u008f\u0090\u009d"};
        QTest::newRow("other C1 controls have no byte")
            << QStringLiteral("x\u0085\u0080y") << QStringList{"x??y"};
        QTest::newRow("CR LF is one line break")
            << QStringLiteral("um\r\ndois\r\n") << QStringList{"um", "dois"};
        QTest::newRow("lone CR breaks the line")
            << QStringLiteral("um\rdois") << QStringList{"um", "dois"};
        QTest::newRow("paragraph separator has no byte")
            << QStringLiteral("um\u2029dois") << QStringList{"um?dois"};
        QTest::newRow("line separator has no byte")
            << QStringLiteral("um\u2028dois") << QStringList{"um?dois"};
        QTest::newRow("no-break space stays itself")
            << QStringLiteral("Nº\u00a01") << QStringList{"Nº\u00a01"};
        // The length 5 is given because the text would otherwise end at the NUL in its middle.
        QTest::newRow("NUL is left out") << QString::fromUtf16(u"ab\0cd", 5) << QStringList{"abcd"};
        // The emoji takes two UTF-16 units but gives one question mark.
        QTest::newRow("outside the set") << QStringLiteral("Łódź ✓ 😀") << QStringList{"?ód? ? ?"};
    }
    void pastedCharacters() {
        QFETCH(QString, pasted);
        QFETCH(QStringList, lines);
        StoreFixture store;
        {
            // Declared before the window so that it is there for any box the window shows, and
            // outlives it.
            ModalDriver driver;
            const auto w = openWindow();
            pasteOver(memoOf(*w), pasted);
            QCOMPARE(w->Lines().lines(), lines);
            QCOMPARE(printedLines(*w), lines);
            save(*w);
            QCOMPARE(driver.boxes.size(), 0);
            for (int i = 0; i < lines.size(); ++i) {
                QCOMPARE(storedLine(i), lines[i]);
            }
        }
        // The first window is gone by now, so these lines can come only from the store.
        const auto again = openWindow();
        QCOMPARE(again->Lines().lines(), lines);
    }

    void hundredThousandLinePaste() {
        StoreFixture store;
        constexpr int kLines = 100000;
        const QString text = numberedLines(kLines);
        {
            ModalDriver driver;
            const auto w = openWindow();
            pasteOver(memoOf(*w), text);
            QVERIFY(takesATypedKey(memoOf(*w)));
            // Counted after the typed key has been removed again, so the paste alone must give the
            // full number.
            QCOMPARE(w->Lines().count(), kLines);
            const QStringList printed = printedLines(*w);
            QCOMPARE(printed.size(), kLines);
            QCOMPARE(printed.last(), QStringLiteral("linha número 99999 do termo"));
            save(*w);
            QCOMPARE(driver.texts(), QStringList());
        }
        const auto again = openWindow();
        QCOMPARE(memoOf(*again)->toPlainText(), text);
        QVERIFY(takesATypedKey(memoOf(*again)));
    }

    // A line longer than a term's line enters cut to 4096 characters, as it
    // prints and saves; the window keeps answering, and a key typed at the
    // end of the full line is refused.
    void oneMegabyteLine() {
        StoreFixture store;
        QString line;
        line.reserve(1 << 20);
        // Each piece carries the length reached so far, so no two pieces are alike and a cut at
        // the wrong place would show. The last piece may overshoot 1,048,576 characters, hence the
        // truncate below.
        while (line.size() < (1 << 20)) {
            line += QStringLiteral("DIÁRIO - RAZÃO - BALANCETE %1 ").arg(line.size());
        }
        line.truncate(1 << 20);
        {
            ModalDriver driver;
            const auto w = openWindow();
            pasteOver(memoOf(*w), line);
            QCOMPARE(memoOf(*w)->toPlainText(), line.left(4096));
            QTest::keyClick(memoOf(*w), Qt::Key_Z);
            QCOMPARE(memoOf(*w)->toPlainText(), line.left(4096));
            // The full line refuses a character but not a break. The key then lands on the new
            // second line and is removed, and the break left behind adds no line to what prints or
            // saves.
            QTest::keyClick(memoOf(*w), Qt::Key_Return);
            QVERIFY(takesATypedKey(memoOf(*w)));
            QCOMPARE(printedLines(*w), QStringList{line.left(4096)});
            save(*w);
            QCOMPARE(driver.texts(), QStringList());
        }
        QCOMPARE(storedLine(0), line.left(4096));
        const auto again = openWindow();
        QCOMPARE(again->Lines().lines(), QStringList{line.left(4096)});
    }

    // Pasted or typed text makes no more than 100,000 lines and no line
    // longer than 4096 characters, wherever it enters; the text around the
    // cursor stays.
    void entryLimits_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("longest");
        // The longest kept line is "linha número 99999 do termo": 5 + 1 + 6 + 1 + 5 + 1 + 2 + 1 +
        // 5 = 27 characters.
        QTest::newRow("a million short lines") << "" << 0 << numberedLines(1000000) << 100000 << 27;
        // The line already holds 4000 characters, so only 96 of the 500 pasted ones fit. Both
        // halves must survive whole.
        QTest::newRow("into a line, both halves count")
            << QString(2000, 'a') + QString(2000, 'b') << 2000 << QString(500, 'x') << 1 << 4096;
        // The first line is cut from 5000 to 4096, yet the ten characters after its break still
        // enter as a second line.
        QTest::newRow("lines after a long one")
            << "" << 0 << QString(5000, 'x') + "\n" + QString(10, 'y') << 2 << 4096;
    }
    // Every key that breaks a line counts against the limit: Shift+Return,
    // and Return after it, enter nothing once the text has its 100,000
    // lines, and what is saved never exceeds them.
    void everyLineBreakKeepsTheLimit() {
        StoreFixture store;
        const auto w = openWindow();
        QPlainTextEdit* memo = memoOf(*w);
        pasteOver(memo, numberedLines(99998));
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_X);  // the 99,999th line
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        }
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Y);  // the 100,000th
        QCOMPARE(w->Lines().count(), 100000);
        // Shift+Return in a plain QPlainTextEdit puts a line separator inside the same block.
        // Counting blocks as well shows that each line here is a block of its own.
        QCOMPARE(memo->document()->blockCount(), 100000);
        save(*w);
        const auto again = openWindow();
        QCOMPARE(again->Lines().count(), 100000);
    }

    void entryLimits() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(int, lines);
        QFETCH(int, longest);
        StoreFixture store;
        const auto w = openWindow();
        QPlainTextEdit* memo = memoOf(*w);
        memo->setPlainText(before);
        QTextCursor at = memo->textCursor();
        at.setPosition(cursor);
        memo->setTextCursor(at);
        // Pasted at the cursor and not with pasteOver, which would select and replace the text
        // that has to stay.
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        const QStringList kept = w->Lines().lines();
        QCOMPARE(kept.size(), lines);
        qsizetype longestKept = 0;
        for (const QString& line : kept)
            longestKept = std::max(longestKept, line.size());
        QCOMPARE(longestKept, longest);
        if (!before.isEmpty()) {
            QVERIFY(kept.first().startsWith(before.left(cursor)));
            QVERIFY(kept.last().endsWith(before.mid(cursor)));
        }
    }
};

QTEST_MAIN(TermTextInputTest)
#include "TermTextInputTest.moc"
