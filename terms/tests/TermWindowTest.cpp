/*
 * Opens the opening and closing term windows against a settings store of the test's own and works
 * them through menu items, buttons and keys, then compares the text shown with the text stored. A
 * StoreFixture is made before any window, because opening a window already loads its text from the
 * store. Where a message may come up, a ModalDriver is in place first to record it; tests that
 * save then read the store past the window, or open a second window to see what comes back.
 * Functions ending in _data supply the rows for the test of the same name, and most rows name the
 * term to open.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/FormChecks.h"
#include "frame/tests/support/FormShape.h"
#include "frame/tests/support/ModalDriver.h"
#include "printing/FontSize.h"
#include "settings/Registry.h"
#include "settings/SavedSettings.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"
#include "terms/tests/support/TermWindows.h"

using frame::test::child;
using frame::test::formShape;
using frame::test::formShapeOf;
using frame::test::menuItemsOf;
using frame::test::ModalDriver;
using frame::test::trigger;
using frame::test::typeKeys;
using settings::test::StoreFixture;
using terms::TTermWnd;

namespace {

enum class Term { Abertura, Encerramento };

const char* keyOf(Term term) {
    return term == Term::Abertura ? settings::kTermoAberturaKey : settings::kTermoEncerramentoKey;
}

// Creates the window as the main menu does (its load included) and shows it.
std::unique_ptr<TTermWnd> openWindow(Term term) {
    return terms::test::openTerm(term == Term::Abertura);
}

QPlainTextEdit* memoOf(const QWidget& w) {
    return child<QPlainTextEdit>(w, "Memo");
}

// Gives the text as the window counts its lines: a line break ends a line, so "A\nB\n" is two
// lines, and a third appears only with another break after it.
QStringList linesOf(const TTermWnd& w) {
    return w.Lines().lines();
}

// Reads the store past the window, so a test can tell what was written from what a load makes of
// it. When the key can't be opened the marker comes back instead of an empty string, which a
// comparison could take for a stored empty line.
QString storedString(Term term, const QString& name) {
    settings::Registry registry;
    if (!registry.OpenKey(QString::fromLatin1(keyOf(term)), false)) {
        return QStringLiteral("<no key>");
    }
    return registry.ReadString(name);
}

// The 12 lines that "Ler (originais)" brings back. The last entry is an empty line after "O
// Ajudante"; a window opened on an empty store starts with the first 11, so tests of the starting
// text cut the list with mid(0, 11).
const QStringList kOriginalsA = {"TERMO DE ABERTURA",
                                 "Ha-de servir este livro denominado",
                                 "DIARIO - RAZAO - BALANCETE",
                                 "para a escrita da firma",
                                 "",
                                 "e leva no fim o termo de encerramento.",
                                 "",
                                 "Localidade e Data",
                                 "Conserv.Reg.Comercial de",
                                 "",
                                 "O Ajudante",
                                 ""};

const QStringList kOriginalsB = {"TERMO DE ENCERRAMENTO",
                                 "Contem este livro" + QString(5, ' ') + "folhas devidamente",
                                 "numeradas  que  vao  por  mim rubricadas",
                                 "com  a  rubrica" + QString(16, ' ') + "que  uso.",
                                 "",
                                 "Serve para os fins indicados no",
                                 "TERMO DE ABERTURA.",
                                 "",
                                 "Localidade e Data",
                                 "Conserv.Reg.Comercial de",
                                 "",
                                 "O Ajudante",
                                 ""};

}  // namespace

// Makes Term known to Qt's meta-type system, through which addColumn and QFETCH pass it. The macro
// has to stand outside any namespace and after the enum.
Q_DECLARE_METATYPE(Term)

class TermWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void captionMenuHintsAndTextBoxSettings_data() {
        QTest::addColumn<Term>("term");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("opening term") << Term::Abertura << "Termo de Abertura"
                                      << "Texto para o Termo de Abertura";
        QTest::newRow("closing term") << Term::Encerramento << "Termo de Encerramento"
                                      << "Texto para o Termo de Encerramento";
    }
    void captionMenuHintsAndTextBoxSettings() {
        QFETCH(Term, term);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        StoreFixture store;
        ModalDriver driver;
        const auto w = openWindow(term);
        // Keyboard focus exists only in an active window, and the tab order is checked at the end,
        // so the test waits for activation and not just for the window to be exposed.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(!w->windowIcon().isNull());
        QCOMPARE(formShapeOf(*w), formShape(361, 239));
        QCOMPARE(child<QMenuBar>(*w, "MainMenu")->actions().size(), 1);
        auto* menu = child<QMenu>(*w, "MenuFicheiro");
        QCOMPARE(menu->title(), QStringLiteral("Ficheiro"));
        // No shortcuts: an item with one would show it in brackets.
        QCOMPARE(menuItemsOf(*menu),
                 (QStringList{"Ler (originais)", "Guardar (actuais)", "Pré-visualizar",
                              "Guardar em PDF...", "Assinar...", "Verificar assinaturas...",
                              "Ler (modelo atual)", "Preencher campos", "LineBreakN1-", "Sair"}));

        auto* memo = memoOf(*w);
        auto* fonte = child<QPushButton>(*w, "ButtonFonte");
        auto* imprimir = child<QPushButton>(*w, "ButtonImprimir");
        QCOMPARE(memo->toolTip(), hint);
        QCOMPARE(fonte->text(), QStringLiteral("Fonte"));
        QCOMPARE(fonte->toolTip(), QStringLiteral("Mudar a fonte actual a ser usada na impressão"));
        QCOMPARE(imprimir->text(), QStringLiteral("Imprimir"));
        QCOMPARE(imprimir->toolTip(), QStringLiteral("Imprimir o texto actual"));

        // Text box: centred lines, no wrap, vertical bar only, the design font.
        QCOMPARE(memo->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(memo->font().pixelSize(), 13);
        // The font is set in whole pixels and the size worked back from them: at 96 dots an inch,
        // 13 pixels are 13 × 72 / 96 = 9.75 points, which counts as size 10.
        QCOMPARE(printing::sizeOf(memo->font(), memo->logicalDpiY()), 10);
        QVERIFY(!memo->font().bold() && !memo->font().italic());
        QCOMPARE(QFontInfo(memo->font()).family(), QStringLiteral("Liberation Serif"));

        // First focus on the text; Tab leaves the text for the buttons.
        QCOMPARE(frame::test::tabChain(),
                 (QStringList{"Memo", "ButtonFonte", "ButtonImprimir", "Memo"}));
        QVERIFY(driver.boxes.isEmpty());
    }

    void linesAreCentredAndLongOnesScrollSideways() {
        StoreFixture store;
        const auto w = openWindow(Term::Abertura);
        auto* memo = memoOf(*w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        memo->setPlainText(QStringLiteral("A\n") + QString(300, 'W') + QStringLiteral("\nB\n"));
        QTextCursor cursor = memo->textCursor();
        // Position 1 is just after the A, so the caret stands half a letter to the right of the
        // middle; the tolerance of 10 pixels allows for that.
        cursor.setPosition(1);
        memo->setTextCursor(cursor);
        const int middle = memo->viewport()->width() / 2;
        QVERIFY(qAbs(memo->cursorRect().center().x() - middle) < 10);

        // The A and its break take positions 0 and 1, so the 300 letters start at 2 and end at
        // 302.
        cursor.setPosition(2 + 300);  // end of the long line
        memo->setTextCursor(cursor);
        // The horizontal bar stays hidden, but its value still holds how far the text has moved
        // sideways to keep the caret in view.
        QVERIFY(memo->horizontalScrollBar()->value() > 0);
        QVERIFY(memo->cursorRect().right() <= memo->viewport()->width());
        QCOMPARE(w->Lines().count(), 3);  // no wrapping: still one line
    }

    void enterStartsANewLine() {
        StoreFixture store;
        const auto w = openWindow(Term::Abertura);
        auto* memo = memoOf(*w);
        // The starting text has 11 lines and a break after the last, so the caret lands on an
        // empty line with index 11. "Funchal" fills it and Enter opens index 12 for "Madeira",
        // which makes 13 lines.
        memo->moveCursor(QTextCursor::End);  // after the last line's break
        QTest::keyClicks(memo, QStringLiteral("Funchal"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("Madeira"));
        QCOMPARE(w->Lines().count(), 13);
        QCOMPARE(w->Lines().line(11), QStringLiteral("Funchal"));
        QCOMPARE(w->Lines().line(12), QStringLiteral("Madeira"));
        QVERIFY(w->isVisible());
    }

    void startingTextWhenNothingWasSaved_data() {
        QTest::addColumn<Term>("term");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("opening term") << Term::Abertura << kOriginalsA.mid(0, 11);
        QTest::newRow("closing term") << Term::Encerramento << kOriginalsB.mid(0, 12);
    }
    // With no key stored at all the load falls back to the starting text without a message. A key
    // that exists but lacks its count gives the same text and does show one, as the rows of
    // loadingStoredValues tell.
    void startingTextWhenNothingWasSaved() {
        QFETCH(Term, term);
        QFETCH(QStringList, expected);
        StoreFixture store;
        ModalDriver driver;
        const auto w = openWindow(term);
        QCOMPARE(linesOf(*w), expected);
        QCOMPARE(w->Lines().line(w->Lines().count() - 1), QStringLiteral("O Ajudante"));
        QVERIFY(driver.boxes.isEmpty());
        QCOMPARE(store.dump(), QStringLiteral("<no store>"));  // opening writes nothing
    }

    void originalTextsCharacterForCharacter_data() {
        QTest::addColumn<Term>("term");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("opening term") << Term::Abertura << kOriginalsA;
        QTest::newRow("closing term") << Term::Encerramento << kOriginalsB;
    }
    void originalTextsCharacterForCharacter() {
        QFETCH(Term, term);
        QFETCH(QStringList, expected);
        StoreFixture store;
        const auto w = openWindow(term);
        // The typed word makes the text differ from the start, so the command has to replace the
        // whole text and not add to it.
        QTest::keyClicks(memoOf(*w), QStringLiteral("lost"));
        trigger(*w, "ItemLeroriginais");
        QCOMPARE(linesOf(*w), expected);
        // Two breaks at the end: the first closes "O Ajudante", the second is the empty last line
        // that the starting text lacks.
        QVERIFY(memoOf(*w)->toPlainText().endsWith(QStringLiteral("O Ajudante\n\n")));
        if (term == Term::Encerramento) {
            for (int i = 1; i <= 3; ++i) {
                QCOMPARE(w->Lines().line(i).size(), 40);
            }
        }
        QCOMPARE(store.dump(), QStringLiteral("<no store>"));  // the store is not touched
    }

    // What is saved comes back at the next opening, the same lines and count.
    void saveAndReopen_data() {
        QTest::addColumn<Term>("term");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("edited") << Term::Abertura << "Livro de Actas\nn.º 3\nÉvora"
                                << QStringList{"Livro de Actas", "n.º 3", "Évora"};
        QTest::newRow("one break at the end adds no line") << Term::Encerramento << "A\nB\n"
                                                           << QStringList{"A", "B"};
        QTest::newRow("last line empty") << Term::Encerramento << "A\nB\n\n"
                                         << QStringList{"A", "B", ""};
        // Four breaks make four lines, the first and the last two empty; the blanks around the x
        // must survive the store.
        QTest::newRow("blank lines and runs of blanks") << Term::Abertura << "\n  x  \n\n\n"
                                                        << QStringList{"", "  x  ", "", ""};
        // Empty text comes back empty and not as the starting text, so a saved count of 0 must
        // stay distinct from nothing saved.
        QTest::newRow("empty text") << Term::Abertura << "" << QStringList{};
        QTest::newRow("a single line break") << Term::Abertura << "\n" << QStringList{""};
    }
    void saveAndReopen() {
        QFETCH(Term, term);
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        StoreFixture store;
        ModalDriver driver;
        {
            const auto w = openWindow(term);
            memoOf(*w)->setPlainText(text);
            trigger(*w, "ItemGuardaractuais");
            QCOMPARE(memoOf(*w)->toPlainText(), text);  // saving leaves the text as it is
            trigger(*w, "ItemSair");
            QVERIFY(!w->isVisible());
        }
        const auto again = openWindow(term);
        QCOMPARE(linesOf(*again), lines);
        QCOMPARE(again->Lines().count(), static_cast<int>(lines.size()));
        QVERIFY(driver.boxes.isEmpty());
    }

    // Both ways of closing must go without a question: the window has to be hidden as soon as the
    // call returns. A third window then shows that neither draft reached the store.
    void unsavedChangesAreDroppedOnClose() {
        StoreFixture store;
        for (const char* how : {"ItemSair", "close box"}) {
            const auto w = openWindow(Term::Abertura);
            QTest::keyClicks(memoOf(*w), QStringLiteral("rascunho "));
            if (QLatin1String(how) == QLatin1String("ItemSair")) {
                trigger(*w, "ItemSair");
            } else {
                w->close();
            }
            QVERIFY(!w->isVisible());
        }
        const auto again = openWindow(Term::Abertura);
        QCOMPARE(again->Lines().line(0), QStringLiteral("TERMO DE ABERTURA"));
    }

    // The first save writes Linha0 to Linha4, the second only Linha0 and Linha1 with a count of 2.
    // Entries 2 to 4 keep their old text, which is their own number, and the load passes over them
    // because it goes by the count.
    void shorterSaveLeavesOldEntriesUnread() {
        StoreFixture store;
        {
            const auto w = openWindow(Term::Encerramento);
            memoOf(*w)->setPlainText(QStringLiteral("0\n1\n2\n3\n4"));
            trigger(*w, "ItemGuardaractuais");
            memoOf(*w)->setPlainText(QStringLiteral("a\nb"));
            trigger(*w, "ItemGuardaractuais");
        }
        QCOMPARE(storedString(Term::Encerramento, "Linha0"), QStringLiteral("a"));
        QCOMPARE(storedString(Term::Encerramento, "Linha1"), QStringLiteral("b"));
        for (int i = 2; i <= 4; ++i) {
            QCOMPARE(storedString(Term::Encerramento, settings::lineName(i)), QString::number(i));
        }
        // The bars on both sides make the search match the whole name, not the start of a longer
        // one such as Linha50.
        QVERIFY(!store.dump().contains(QStringLiteral("|Linha5|")));
        const auto again = openWindow(Term::Encerramento);
        QCOMPARE(linesOf(*again), (QStringList{"a", "b"}));
    }

    void longLineSavesAsItsFirst4096Characters() {
        StoreFixture store;
        QString line;
        for (int i = 0; i < 5000; ++i) {
            // A repeating alphabet shows where the line was cut, which a single repeated letter
            // would not: the last character kept has index 4095, and 4095 % 26 = 13 gives 'n'.
            line += QChar('a' + i % 26);
        }
        {
            const auto w = openWindow(Term::Abertura);
            memoOf(*w)->setPlainText(QStringLiteral("x\n") + line);
            trigger(*w, "ItemGuardaractuais");
        }
        QCOMPARE(storedString(Term::Abertura, "Linha1"), line.left(4096));
        const auto again = openWindow(Term::Abertura);
        QCOMPARE(again->Lines().line(1), line.left(4096));
    }

    // What a damaged or unusual store gives at opening: the text shown, and
    // the message, if any, while the window still opens.
    void loadingStoredValues_data() {
        QTest::addColumn<std::function<void(StoreFixture&)>>("prepare");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        const QString key = QString::fromLatin1(settings::kTermoAberturaKey);
        const QStringList starting = kOriginalsA.mid(0, 11);
        using Prepare = std::function<void(StoreFixture&)>;
        // The count alone decides how many lines are read, so the stored Linha0 stays out of the
        // text. The lambdas copy key because they run later, in the test, when this function has
        // already returned.
        QTest::newRow("count 0") << Prepare([=](StoreFixture& s) {
            s.putInteger(key, "Linhas", 0);
            s.putString(key, "Linha0", "unread");
        }) << QStringList{} << QString();
        // A negative count reads like 0: no lines and no message.
        QTest::newRow("count -1") << Prepare([=](StoreFixture& s) {
            s.putInteger(key, "Linhas", -1);
        }) << QStringList{} << QString();
        // Without a usable count there is nothing to load by, so the starting text is shown after
        // the message.
        QTest::newRow("count a string")
            << Prepare([=](StoreFixture& s) { s.putString(key, "Linhas", "3"); }) << starting
            << "Invalid data type for 'Linhas'";
        QTest::newRow("count missing")
            << Prepare([=](StoreFixture& s) { s.putString(key, "Linha0", "x"); }) << starting
            << "Failed to get data for 'Linhas'";
        // Lines read before the bad entry stay in the text, and what follows it is not read. The
        // starting text does not come back here, since the count itself was good.
        QTest::newRow("a line of another type stops the load") << Prepare([=](StoreFixture& s) {
            s.putInteger(key, "Linhas", 4);
            s.putString(key, "Linha0", "first");
            s.putInteger(key, "Linha1", 7);
            s.putString(key, "Linha2", "never");
        }) << QStringList{"first"} << "Invalid data type for 'Linha1'";
        // A missing line is no error, unlike a missing count or a line of another type: it keeps
        // its place as an empty line, so "middle" stays at index 1.
        QTest::newRow("missing entries read as empty lines") << Prepare([=](StoreFixture& s) {
            s.putInteger(key, "Linhas", 3);
            s.putString(key, "Linha1", "middle");
        }) << QStringList{"", "middle", ""} << QString();
    }
    // The order matters: the store is filled before the window opens, since opening loads it, and
    // the driver must already be there for a message shown during that load. Comparing the dumps
    // shows that loading repairs or rewrites nothing.
    void loadingStoredValues() {
        QFETCH(std::function<void(StoreFixture&)>, prepare);
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        StoreFixture store;
        prepare(store);
        const QString before = store.dump();
        ModalDriver driver;
        const auto w = openWindow(Term::Abertura);
        QVERIFY(w->isVisible());
        QCOMPARE(linesOf(*w), lines);
        if (message.isEmpty()) {
            QVERIFY(driver.boxes.isEmpty());
        } else {
            QCOMPARE(driver.boxes.size(), 1);
            QCOMPARE(driver.boxes[0].text, message);
            QCOMPARE(driver.boxes[0].title, QStringLiteral("Ortavel"));
        }
        QCOMPARE(store.dump(), before);
    }

    void failedSaveShowsTheValueAndKeepsEverything() {
        StoreFixture store;
        {
            const auto w = openWindow(Term::Abertura);
            trigger(*w, "ItemGuardaractuais");  // 11 lines stored
        }
        // The new text would put "novo" in Linha0 and "texto" in Linha1. Only the second is
        // refused, so the save fails with part of its work acceptable, and the equal dumps show
        // that no part of it remains. The dump is taken after this call so that both are made
        // under the same conditions.
        store.refuseWritesOf(QStringLiteral("Linha1"));
        const QString before = store.dump();
        ModalDriver driver;
        const auto w = openWindow(Term::Abertura);
        memoOf(*w)->setPlainText(QStringLiteral("novo\ntexto\n"));
        trigger(*w, "ItemGuardaractuais");
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes[0].text, QStringLiteral("Failed to set data for 'Linha1'"));
        QCOMPARE(memoOf(*w)->toPlainText(), QStringLiteral("novo\ntexto\n"));
        QVERIFY(w->isVisible());
        QCOMPARE(store.dump(), before);  // all or nothing
    }

    void charactersOutsideTheSetBecomeQuestionMarks() {
        StoreFixture store;
        const auto w = openWindow(Term::Abertura);
        auto* memo = memoOf(*w);
        memo->clear();
        // A character outside the set becomes one question mark, even an emoji that takes two
        // QChars. The three marks in a row are the typed emoji, then the pasted π and the pasted
        // emoji; é, €, ç and œ stay, as do the tab and the line break.
        typeKeys(memo, QString::fromUtf8("Sé ā € 😀"));
        QApplication::clipboard()->setText(QString::fromUtf8("π😀ç\tœ\nŁ"));
        memo->paste();
        QCOMPARE(memo->toPlainText(), QString::fromUtf8("Sé ? € ???ç\tœ\n?"));
        trigger(*w, "ItemGuardaractuais");
        // The replacement happens on the way into the text box, so the store holds what the user
        // saw, up to the first line break.
        QCOMPARE(storedString(Term::Abertura, "Linha0"), QString::fromUtf8("Sé ? € ???ç\tœ"));
    }

    // This test sets up no print queue, so there is no default printer. The button must then give
    // the message alone, create no dialog under the window and leave the font as it was.
    void fontDialogNeedsTheDefaultPrinter() {
        StoreFixture store;
        ModalDriver driver;
        const auto w = openWindow(Term::Encerramento);
        const QFont before = memoOf(*w)->font();
        child<QPushButton>(*w, "ButtonFonte")->click();
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes[0].text,
                 QStringLiteral("There is no default printer currently selected."));
        QVERIFY(w->findChild<QFontDialog*>() == nullptr);
        QCOMPARE(memoOf(*w)->font(), before);
        QVERIFY(w->isVisible());
    }
};

// Supplies main() with the QApplication that widgets need. The test class is declared in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(TermWindowTest)
#include "TermWindowTest.moc"
