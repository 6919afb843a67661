/*
 * Checks text on its way into a plain text editor. Keys, input method commits and pasted or
 * dropped data each have their own override, and all three send their text through entering, which
 * filters it and then cuts it to the limits. The overrides hand the base class a substitute event
 * or data object when the text has changed. Text set by the program takes none of these routes, so
 * the limits must cope with a document that already exceeds them.
 */
#include "widgets/Memo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace widgets {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {}

Qt::Alignment Memo::alignment() const {
    return document()->defaultTextOption().alignment();
}

// The option is read, changed and put back whole, so the document's other text settings survive.
void Memo::setAlignment(Qt::Alignment alignment) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

void Memo::setTextFilter(TextFilter filter) {
    filter_ = std::move(filter);
}

void Memo::setEntryLimits(int maxLineLength, int maxLines) {
    maxLineLength_ = maxLineLength;
    maxLines_ = maxLines;
}

namespace {

// CR LF is replaced first; otherwise its CR would become a second break and "a\r\nb" would give
// three lines instead of two.
QStringList linesOf(const QString& text) {
    QString joined = text;
    joined.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    joined.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return joined.split(QLatin1Char('\n'));
}

}  // namespace

// The entering lines replace the selection: the first continues the line
// before it, the last runs on into the rest of the line after it, and the
// lines outside the selection stay.
QString Memo::withinLimits(const QString& text, bool* cut) const {
    *cut = false;
    // Both limits are set together, so a negative maxLines_ stands for neither being set.
    if (maxLines_ < 0 || text.isEmpty()) {
        return text;
    }
    const QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    const int head = cursor.selectionStart() - first.position();
    // A block's length counts its closing separator, hence the 1 taken off to get the characters
    // that stay after the selection.
    const int tail = last.position() + last.length() - 1 - cursor.selectionEnd();
    const int otherLines =
        document()->blockCount() - (last.blockNumber() - first.blockNumber() + 1);
    QStringList lines = linesOf(text);
    // With maxLines_ 3 and the cursor in one of three lines, otherLines is 2 and room is 1: a
    // Return splits into two empty pieces, loses one and is refused. At least one line is granted,
    // so a text already past the limit can still be edited within its lines.
    const int room = std::max(1, maxLines_ - otherLines);
    if (lines.size() > room) {
        lines.resize(room);
        *cut = true;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int before = i == 0 ? head : 0;
        const int after = i == lines.size() - 1 ? tail : 0;
        // With a limit of 10, 4 characters before the cursor and 3 after it, a single entering
        // line may bring 3. A line already too long gives 0 rather than a negative length.
        const int length = std::max(0, maxLineLength_ - before - after);
        if (lines[i].size() > length) {
            lines[i].truncate(length);
            *cut = true;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// A key's text that only commands (Ctrl+V gives a control character) enters
// nothing and is left alone.
QString Memo::entering(const QString& text) const {
    const bool entersText = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() != QChar::Other_Control || c == QLatin1Char('\t') ||
               c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
    if (!entersText) {
        return text;
    }
    bool cut = false;
    // The filter runs first because it may change the length, and the limits must count what is
    // really kept.
    const QString kept = withinLimits(filtered(text), &cut);
    if (cut) {
        QApplication::beep();
    }
    return kept;
}

QString Memo::text() const {
    QString raw = document()->toRawText();
    for (QChar& c : raw) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            c = QLatin1Char('\n');
        }
    }
    return raw;
}

// Line breaks (CR LF, CR, LF) pass as they are; the filter sees the pieces
// between them, the Unicode line and paragraph separators included.
QString Memo::filtered(const QString& text) const {
    if (!filter_) {
        return text;
    }
    QString result;
    qsizetype start = 0;
    // The extra round at i == size passes on the piece after the last break. The filter also gets
    // empty pieces, such as the one between CR and LF.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) {
            result += filter_(text.mid(start, i - start));
            if (i < text.size()) {
                result += text[i];
            }
            start = i + 1;
        }
    }
    return result;
}

void Memo::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Accepting the key keeps it from travelling on to the window's default button.
    if (enter && isReadOnly()) {
        event->accept();
        return;
    }
    // Shift+Return would break the line inside its paragraph, a line the
    // limits would not see: every Return starts a new line, as plain Return.
    if (enter && event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QKeyEvent plain(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
        // The substitute has no modifiers, so the nested call skips this branch and goes through
        // the limits like a plain Return.
        keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    const QString text = entering(event->text());
    // A refused Return has to stop here: the base class recognises it by its key and would break
    // the line even with empty text.
    if (!event->text().isEmpty() && text.isEmpty()) {
        event->accept();  // no room for it
        return;
    }
    if (text != event->text()) {
        // With limits set, a permitted Return also comes this way, since its CR has turned into
        // LF; the kept key code still makes it a Return.
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), text,
                           event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = entering(event->commitString());
    if (commit != event->commitString()) {
        // The preedit text, attributes and replacement range are carried over, so only the
        // committed text differs.
        QInputMethodEvent replaced(event->preeditString(), event->attributes());
        replaced.setCommitString(commit, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&replaced);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void Memo::insertFromMimeData(const QMimeData* source) {
    if ((!filter_ && maxLines_ < 0) || source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The copy offers only the checked text, leaving out any other format the source holds.
    QMimeData plain;
    plain.setText(entering(source->text()));
    QPlainTextEdit::insertFromMimeData(&plain);
}

}  // namespace widgets
