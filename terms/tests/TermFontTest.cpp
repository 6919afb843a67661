/*
 * Drives the font button of a term window and checks that an accepted choice reaches the memo's
 * font and text colour, while a rejected one changes neither. Each test hands chooseFont a
 * callback that sets up and closes the modal dialog, then compares the starting values it returns
 * and the state of the memo. One scheduler serves the whole run, whereas each test declares its
 * own StoreFixture ahead of its windows, so the store outlives them.
 */
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "frame/tests/support/Controls.h"
#include "frame/tests/support/ModalDriver.h"
#include "printing/FontSize.h"
#include "printing/tests/support/TestScheduler.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermoAberturaWnd.h"
#include "widgets/FontDialog.h"

using frame::test::child;
using frame::test::ModalDriver;
using settings::test::StoreFixture;

// The font dialog of a term window, with a default printer to measure on.
class TermFontTest : public QObject {
    Q_OBJECT
  private:
    // Created in initTestCase and released in cleanupTestCase, so it exists only while the
    // application made by QTEST_MAIN is running.
    std::unique_ptr<printing::test::TestScheduler> scheduler_;

    // What the dialog held on opening; a startSize of -1 marks a call in which it did not open as
    // expected.
    struct Seen {
        QString startFamily;
        int startSize = 0;
        bool scalableOnly = false;
    };

    // Clicks "Fonte" and lets choose act on the dialog once it is up.
    static Seen chooseFont(QWidget& window,
                           const std::function<void(widgets::FontDialog*)>& choose) {
        Seen seen;
        ModalDriver driver;
        // Registered before the click, because click() returns only after the modal dialog has
        // closed.
        driver.expect([&](QWidget* w) {
            auto* dialog = qobject_cast<widgets::FontDialog*>(w);
            QVERIFY(dialog != nullptr);
            // Read before choose runs, since choose replaces the font and closes the dialog.
            seen.startFamily = dialog->currentFont().family();
            seen.startSize = dialog->currentFont().pointSize();
            seen.scalableOnly = dialog->testOption(QFontDialog::ScalableFonts);
            choose(dialog);
        });
        child<QPushButton>(window, "ButtonFonte")->click();
        if (driver.pending() != 0 || !driver.boxes.isEmpty()) {
            qWarning("the font dialog did not open, or a message was shown");
            // No expected size is negative, so a test that compares startSize fails here even if
            // the memo happens to look right.
            seen.startSize = -1;
        }
        return seen;
    }

    static QPlainTextEdit* memoOf(const QWidget& w) { return child<QPlainTextEdit>(w, "Memo"); }

  private slots:
    void initTestCase() { scheduler_ = std::make_unique<printing::test::TestScheduler>(); }
    void cleanupTestCase() { scheduler_.reset(); }

    void okGivesTheTextTheChosenFont() {
        StoreFixture store;
        {
            // The inner block destroys this window before the second is built, so a font kept on
            // closing would show up there.
            terms::TTermoAberturaWnd w;
            w.show();
            const Seen seen = chooseFont(w, [](widgets::FontDialog* dialog) {
                QFont font(QStringLiteral("Liberation Sans"));
                font.setPointSize(14);
                font.setBold(true);
                font.setItalic(true);
                font.setUnderline(true);
                font.setStrikeOut(true);
                frame::test::setFontAndColour(dialog, font, QStringLiteral("Vermelho"));
                dialog->accept();
            });
            QCOMPARE(seen.startFamily, QStringLiteral("Liberation Serif"));
            // The memo's 13 pixels at 96 dpi are 13 x 72 / 96 = 9.75 points, which the dialog
            // shows as 10.
            QCOMPARE(seen.startSize, 10);
            QVERIFY(seen.scalableOnly);

            const QFont font = memoOf(w)->font();
            QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(font.pixelSize(), 19);  // 14 points at 96 dpi
            // The way back rounds as well: 19 x 72 / 96 = 14.25, read as 14.
            QCOMPARE(printing::sizeOf(font, memoOf(w)->logicalDpiY()), 14);
            QVERIFY(font.bold() && font.italic() && font.underline() && font.strikeOut());
            QCOMPARE(memoOf(w)->palette().color(QPalette::Text), QColor(Qt::red));
            QCOMPARE(w.Lines().line(0), QStringLiteral("TERMO DE ABERTURA"));  // the text stays
        }
        // The font is not kept: the next opening is back to the design font.
        terms::TTermoAberturaWnd again;
        QCOMPARE(memoOf(again)->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(memoOf(again)->font().pixelSize(), 13);
        QVERIFY(!memoOf(again)->font().bold());
        QCOMPARE(store.dump(), QStringLiteral("<no store>"));
    }

    void cancelChangesNothing() {
        StoreFixture store;
        terms::TTermoAberturaWnd w;
        w.show();
        const QFont before = memoOf(w)->font();
        const QColor color = memoOf(w)->palette().color(QPalette::Text);
        const Seen seen = chooseFont(w, [](widgets::FontDialog* dialog) {
            // Font and colour are both changed before rejecting, so a window that applied them
            // regardless would fail the comparisons below.
            frame::test::setFontAndColour(dialog, QFont(QStringLiteral("Liberation Mono"), 20),
                                          QStringLiteral("Azul"));
            dialog->reject();
        });
        QCOMPARE(seen.startSize, 10);
        QCOMPARE(memoOf(w)->font(), before);
        QCOMPARE(memoOf(w)->palette().color(QPalette::Text), color);
    }

    // A second choice starts from the first one, colour included.
    void theDialogStartsFromTheCurrentFont() {
        StoreFixture store;
        terms::TTermoAberturaWnd w;
        w.show();
        // The result can be ignored: had this dialog not opened, the second would start at 10
        // points instead of 12.
        chooseFont(w, [](widgets::FontDialog* dialog) {
            frame::test::setFontAndColour(dialog, QFont(QStringLiteral("Liberation Serif"), 12),
                                          QStringLiteral("Azul"));
            dialog->accept();
        });
        QString startColor;
        const Seen seen = chooseFont(w, [&](widgets::FontDialog* dialog) {
            // The colour is read inside the callback, while the dialog is still open.
            startColor = child<QComboBox>(*dialog, "ColorBox")->currentText();
            dialog->reject();
        });
        QCOMPARE(seen.startSize, 12);
        QCOMPARE(startColor, QStringLiteral("Azul"));
    }
};

QTEST_MAIN(TermFontTest)
#include "TermFontTest.moc"
