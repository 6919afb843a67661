#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/SpinEdit.h"

using widgets::SpinEdit;

namespace {

// A shown, active window holding a number field of 1 ... 999 and a second
// field to move the focus to.
struct Window {
    QWidget window;
    SpinEdit* spin = new SpinEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
        spin->setMinValue(1);
        spin->setMaxValue(999);
        spin->setText(QStringLiteral("1"));
        window.show();
        QApplication::setActiveWindow(&window);
        spin->setFocus();
    }
};

}  // namespace

class SpinEditTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal)); }

    // Value reads the text as it stands: never clamped, the lowest value
    // when the text is not a whole number of 32 bits.
    void valueReadsTheText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("in range") << "12" << 12;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("above the range") << "1500" << 1500;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << -2147483647 - 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("sign alone") << "-" << 1;
        QTest::newRow("decimal separator") << "1,5" << 1;
        QTest::newRow("decimal point") << "2.0" << 1;
        QTest::newRow("two signs") << "+-3" << 1;
        QTest::newRow("blank inside") << "1 2" << 1;
        QTest::newRow("leading blank") << " 3" << 1;
        QTest::newRow("beyond 32 bits") << "2147483648" << 1;
        QTest::newRow("far beyond") << "99999999999999999999" << 1;
        QTest::newRow("letters") << "abc" << 1;
    }
    void valueReadsTheText() {
        QFETCH(QString, text);
        QFETCH(int, value);
        SpinEdit spin;
        spin.setMinValue(1);
        spin.setMaxValue(999);
        spin.setText(text);
        QCOMPARE(spin.Value(), value);
        QCOMPARE(spin.text(), text);
    }

    // Typing takes digits, signs, the decimal separator and editing keys;
    // any other key is refused with a beep and changes nothing.
    void typingFilter() {
        Window w;
        QSignalSpy refused(w.spin, &SpinEdit::keyRefused);
        w.spin->clear();
        QTest::keyClicks(w.spin, QStringLiteral("1a2 b3.x"));
        QCOMPARE(w.spin->text(), QStringLiteral("123"));
        QCOMPARE(refused.count(), 5);
        QTest::keyClicks(w.spin, QStringLiteral(",5+-"));
        QCOMPARE(w.spin->text(), QStringLiteral("123,5+-"));
        QCOMPARE(w.spin->Value(), 1);
        QTest::keyClick(w.spin, Qt::Key_Backspace);
        QTest::keyClick(w.spin, Qt::Key_Home);
        QTest::keyClick(w.spin, Qt::Key_Delete);
        QCOMPARE(w.spin->text(), QStringLiteral("23,5+"));
        QCOMPARE(refused.count(), 5);
        QTest::keyClick(w.spin, Qt::Key_Return);
        QTest::keyClick(w.spin, Qt::Key_Enter);
        QCOMPARE(refused.count(), 7);
        QCOMPARE(w.spin->text(), QStringLiteral("23,5+"));
        QTest::keyClick(w.spin, Qt::Key_A, Qt::ControlModifier);  // select all: a control key
        QTest::keyClicks(w.spin, QStringLiteral("9"));
        QCOMPARE(w.spin->text(), QStringLiteral("9"));
        QCOMPARE(refused.count(), 7);
    }

    // Up and Down, by key or arrow button, set the text to Value plus or
    // minus one, clamped to the range.
    void steppingClamps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("stepped");
        QTest::newRow("up") << "5" << 1 << "6";
        QTest::newRow("down") << "5" << -1 << "4";
        QTest::newRow("up at the top") << "999" << 1 << "999";
        QTest::newRow("down at the bottom") << "1" << -1 << "1";
        QTest::newRow("up from above the range") << "1500" << 1 << "999";
        QTest::newRow("down from above the range") << "1500" << -1 << "999";
        QTest::newRow("up from zero") << "0" << 1 << "1";
        QTest::newRow("down from below the range") << "-7" << -1 << "1";
        QTest::newRow("up from no number") << "" << 1 << "2";
        QTest::newRow("down from no number") << "x" << -1 << "1";
        QTest::newRow("leading zeros") << "007" << 1 << "8";
    }
    void steppingClamps() {
        QFETCH(QString, text);
        QFETCH(int, by);
        QFETCH(QString, stepped);
        Window w;
        w.spin->setText(text);
        QTest::keyClick(w.spin, by > 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(w.spin->text(), stepped);
        w.spin->setText(text);
        QToolButton* arrow = by > 0 ? w.spin->upButton() : w.spin->downButton();
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(w.spin->text(), stepped);
    }

    // Holding an arrow steps at once, then again after 400 ms and every
    // 100 ms, until it is let go.
    void holdingAnArrowRepeats() {
        Window w;
        QToolButton* up = w.spin->upButton();
        QCOMPARE(up->autoRepeatDelay(), 400);
        QCOMPARE(up->autoRepeatInterval(), 100);
        QCOMPARE(w.spin->downButton()->autoRepeatDelay(), 400);
        QCOMPARE(w.spin->downButton()->autoRepeatInterval(), 100);
        QTest::mousePress(up, Qt::LeftButton);
        QCOMPARE(w.spin->Value(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(w.spin->Value() >= 6, 5000);
        QTest::mouseRelease(up, Qt::LeftButton);
        const int released = w.spin->Value();
        QTest::qWait(300);
        QCOMPARE(w.spin->Value(), released);
        QCOMPARE(QApplication::focusWidget(), w.spin);  // the arrows take no focus
    }

    // Leaving the field brings a number outside the range to its nearest
    // end; anything that is not a number stays as typed.
    void leavingTheFieldClamps_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("above") << "1500"
                               << "999";
        QTest::newRow("zero") << "0"
                              << "1";
        QTest::newRow("negative") << "-5"
                                  << "1";
        QTest::newRow("in range") << "12"
                                  << "12";
        QTest::newRow("in range with zeros") << "007"
                                             << "007";
        QTest::newRow("beyond 32 bits") << "99999999999"
                                        << "99999999999";
        QTest::newRow("decimal") << "1,5"
                                 << "1,5";
        QTest::newRow("sign alone") << "+"
                                    << "+";
        QTest::newRow("empty") << ""
                               << "";
    }
    void leavingTheFieldClamps() {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        Window w;
        w.spin->selectAll();
        QTest::keyClick(w.spin, Qt::Key_Delete);
        QTest::keyClicks(w.spin, typed);
        QCOMPARE(w.spin->text(), typed);
        QTest::keyClick(w.spin, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.other);
        QCOMPARE(w.spin->text(), left);
    }

    // A number wider than the field (seven digits in the header window's
    // first page) shows its first digits whenever the program sets it, a
    // step changes it or the focus moves away from it.
    void aLongNumberShowsItsStart_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        QTest::newRow("set") << "set"
                             << "1234568";
        QTest::newRow("stepped by key") << "key"
                                        << "1234568";
        QTest::newRow("stepped by its arrow") << "arrow"
                                              << "1234568";
        QTest::newRow("typed, then left") << "typed"
                                          << "1234568";
        QTest::newRow("typed beyond the range, then left") << "beyond"
                                                           << "9999999";
    }
    void aLongNumberShowsItsStart() {
        QFETCH(QString, how);
        QFETCH(QString, shown);
        Window w;
        w.spin->setMaxValue(9999999);
        w.spin->setFixedWidth(57);
        QVERIFY(w.spin->fontMetrics().horizontalAdvance(shown) > w.spin->width() - 15);
        if (how == "set") {
            w.other->setFocus();
            w.spin->setValue(1234568);
        } else if (how == "key" || how == "arrow") {
            w.spin->setText(QStringLiteral("1234567"));
            w.spin->end(false);
            how == "key" ? QTest::keyClick(w.spin, Qt::Key_Up)
                         : QTest::mouseClick(w.spin->upButton(), Qt::LeftButton);
        } else {
            w.spin->selectAll();
            QTest::keyClicks(
                w.spin, how == "typed" ? QStringLiteral("1234568") : QStringLiteral("12345678"));
            QCOMPARE(w.spin->cursorPosition(), w.spin->text().size());  // typing follows
            QTest::keyClick(w.spin, Qt::Key_Tab);
        }
        QCOMPARE(w.spin->text(), shown);
        QCOMPARE(w.spin->cursorPosition(), 0);
        // The cursor, at the first digit, is drawn at the field's left.
        const int cursor = w.spin->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        QVERIFY2(cursor >= 0 && cursor < w.spin->width() / 4, qPrintable(QString::number(cursor)));
    }

    // A menu taking the focus for a while leaves the field as it was: what
    // the user selected stays selected.
    void aMenuLeavesTheSelection() {
        Window w;
        w.spin->setText(QStringLiteral("123"));
        w.spin->setSelection(1, 2);
        QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(w.spin, &out);
        QCOMPARE(w.spin->selectedText(), QStringLiteral("23"));
    }

    // A disabled field keeps its text, and its arrows are disabled too.
    void disabledKeepsItsNumber() {
        Window w;
        w.spin->setText(QStringLiteral("42"));
        w.spin->setEnabled(false);
        QVERIFY(!w.spin->upButton()->isEnabled());
        QTest::mouseClick(w.spin->upButton(), Qt::LeftButton);
        QCOMPARE(w.spin->text(), QStringLiteral("42"));
        w.spin->setEnabled(true);
        QCOMPARE(w.spin->Value(), 42);
    }
};

QTEST_MAIN(SpinEditTest)
#include "SpinEditTest.moc"
