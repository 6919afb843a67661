/*
 * Runs text that is typed, composed or pasted through an optional filter before QPlainTextEdit
 * inserts it. The event overrides hand their text to filtered(); keys and input-method commits are
 * rebuilt as new events only when the filter changed them, while filtered pastes go on as fresh
 * plain text. Text set by calls such as setPlainText doesn't take this path.
 */
#include "Memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>

namespace ui {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {}

Qt::Alignment Memo::alignment() const {
    return document()->defaultTextOption().alignment();
}

void Memo::setAlignment(Qt::Alignment alignment) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

void Memo::setTextFilter(TextFilter filter) {
    filter_ = std::move(filter);
}

QString Memo::text() const {
    // The raw text keeps non-breaking spaces, which toPlainText would turn into ordinary ones, so
    // only the separators need mapping.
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
    // Going one past the end flushes the last piece: "ab\r\ncd" reaches the filter as "ab", "" and
    // "cd", so a filter must accept an empty string.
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
    if (enter && isReadOnly()) {
        event->accept();
        return;
    }
    const QString text = filtered(event->text());
    if (text != event->text()) {
        QKeyEvent replaced(event->type(), event->key(), event->modifiers(), text,
                           event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&replaced);
        // Qt reads the original event to decide whether the parent gets the key, so the copy's
        // answer is carried back.
        event->setAccepted(replaced.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = filtered(event->commitString());
    if (commit != event->commitString()) {
        QInputMethodEvent replaced(event->preeditString(), event->attributes());
        replaced.setCommitString(commit, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&replaced);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void Memo::insertFromMimeData(const QMimeData* source) {
    if (!filter_ || source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Only text is carried over, so other formats in source are dropped.
    QMimeData plain;
    plain.setText(filtered(source->text()));
    QPlainTextEdit::insertFromMimeData(&plain);
}

}  // namespace ui
