#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <algorithm>
#include <limits>
#include <optional>

namespace widgets {
namespace {

constexpr int kArrowWidth = 15;

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text as a signed decimal integer of 32 bits: an optional sign and at
// least one digit, nothing else; no value otherwise.
std::optional<int> integerOf(const QString& text) {
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    qint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i])) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (text[i].unicode() - '0');
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1) {
            return std::nullopt;
        }
    }
    const qint64 value = text[0] == QLatin1Char('-') ? -magnitude : magnitude;
    if (value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QLineEdit(parent), up_(makeArrow(Qt::UpArrow, +1)), down_(makeArrow(Qt::DownArrow, -1)) {
    setTextMargins(0, 0, kArrowWidth, 0);
}

QToolButton* SpinEdit::makeArrow(Qt::ArrowType arrow, int by) {
    auto* button = new QToolButton(this);
    button->setObjectName(arrow == Qt::UpArrow ? QStringLiteral("UpButton")
                                               : QStringLiteral("DownButton"));
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(kRepeatDelayMs);
    button->setAutoRepeatInterval(kRepeatIntervalMs);
    // pressed comes at the press and again at every repeat.
    connect(button, &QToolButton::pressed, this, [this, by] { step(by); });
    return button;
}

int SpinEdit::Value() const {
    return integerOf(text()).value_or(minValue_);
}

void SpinEdit::setValue(int value) {
    showNumber(clamped(value));
}

// A number longer than the field shows its first digits, as the field
// shows it whenever the program sets it.
void SpinEdit::showNumber(int value) {
    setText(QString::number(value));
    setCursorPosition(0);
}

int SpinEdit::clamped(qint64 value) const {
    return static_cast<int>(std::clamp<qint64>(value, minValue_, maxValue_));
}

void SpinEdit::step(int by) {
    showNumber(clamped(qint64(Value()) + by));
}

// Digits, the signs, the decimal separator and control keys other than
// Enter; a decimal separator is taken, and the text then reads as MinValue.
bool SpinEdit::takesCharacter(QChar c) const {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        return false;
    }
    return isAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           QLocale().decimalPoint() == QString(c) || c.unicode() < 0x20;
}

void SpinEdit::refuse() {
    QApplication::beep();
    emit keyRefused();
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            step(+1);
            return;
        case Qt::Key_Down:
            step(-1);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            refuse();
            return;
        default:
            break;
    }
    // With Ctrl, Alt or Meta held a key is a command (select all, copy,
    // paste), not a character typed.
    const bool command =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    for (QChar c : command ? QString() : event->text()) {
        if (!takesCharacter(c)) {
            refuse();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// A number outside the range is replaced by the nearest end of it; a text
// that is not a number stays as typed. Either way a field the focus has
// moved away from shows the start of its text (a menu or another window
// taking the focus for a while leaves the selection be).
void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const std::optional<int> value = integerOf(text());
    if (value && clamped(*value) != *value) {
        setValue(*value);
    }
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        setCursorPosition(0);
    }
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int upper = height() / 2;
    up_->setGeometry(width() - kArrowWidth - 1, 1, kArrowWidth, upper - 1);
    down_->setGeometry(width() - kArrowWidth - 1, upper, kArrowWidth, height() - upper - 1);
}

}  // namespace widgets
