/*
 * Corrects a line edit's text in place instead of rejecting it: validate always answers Acceptable
 * and rewrites the input and cursor. It finds what entered by comparing the input with before_,
 * the text it last kept, so each call must end by storing its result there. setLoadedText raises
 * loading_ around setText to skip the cutting, while the filter still applies.
 */
#include "widgets/TextFilterValidator.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>

namespace widgets {

namespace {

qsizetype commonPrefix(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// The limit keeps the suffix from overlapping the prefix: from "aa" to "aaa" the prefix takes 2,
// the limit is 0, and one "a" counts as entered.
qsizetype commonSuffix(const QString& a, const QString& b, qsizetype limit) {
    qsizetype i = 0;
    while (i < limit && a[a.size() - 1 - i] == b[b.size() - 1 - i]) {
        ++i;
    }
    return i;
}

qsizetype firstLineBreak(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// The filter must hold a function, since validate calls it without a check and an empty
// std::function throws.
TextFilterValidator::TextFilterValidator(TextFilter filter, int maxLength, QObject* parent)
    : QValidator(parent), filter_(std::move(filter)), maxLength_(maxLength) {}

// What differs between the text before and input, once their common start
// and end are set aside, is what entered.
bool TextFilterValidator::cutEntered(QString& input, int& pos) const {
    const qsizetype head = commonPrefix(before_, input);
    const qsizetype tail =
        commonSuffix(before_, input, std::min(before_.size(), input.size()) - head);
    QString entered = input.mid(head, input.size() - head - tail);
    const qsizetype lineBreak = firstLineBreak(entered);
    if (lineBreak >= 0) {
        entered.truncate(lineBreak);
    }
    // With "abcd" before, "abXYcd" now and a maximum of 5, room is 1: "abXcd" remains with the
    // cursor at 3. A deletion enters nothing, so an overlong loaded text can still be shortened.
    const qsizetype room = std::max<qsizetype>(0, maxLength_ - head - tail);
    const bool tooLong = entered.size() > room;
    if (tooLong) {
        entered.truncate(room);
    }
    if (lineBreak < 0 && !tooLong) {
        return false;
    }
    input = input.left(head) + entered + input.right(tail);
    pos = static_cast<int>(head + entered.size());
    // Dropping further lines alone returns false, so only a cut for length beeps.
    return tooLong;
}

// The cursor keeps its place among the characters before it, however many
// code units the filter made of them.
QValidator::State TextFilterValidator::validate(QString& input, int& pos) const {
    if (!loading_ && cutEntered(input, pos)) {
        QApplication::beep();
    }
    const QString kept = filter_(input);
    if (kept != input) {
        // Measured before input is replaced, because it needs the unfiltered text up to the
        // cursor.
        pos = static_cast<int>(filter_(input.left(pos)).size());
        input = kept;
    }
    before_ = input;
    return Acceptable;
}

void TextFilterValidator::setLoadedText(QLineEdit& edit, const QString& text) {
    auto* validator = qobject_cast<TextFilterValidator*>(const_cast<QValidator*>(edit.validator()));
    if (validator != nullptr) {
        validator->loading_ = true;
    }
    edit.setText(text);
    edit.setCursorPosition(0);  // a long value shows its start
    // The flag is lowered at once so that the user's next edit is cut again.
    if (validator != nullptr) {
        validator->loading_ = false;
    }
}

}  // namespace widgets
