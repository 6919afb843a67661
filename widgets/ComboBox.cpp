/*
 * Keeps the selected index in step with typed text, so selectedItem() is empty while the text
 * matches no entry.
 */
#include "widgets/ComboBox.h"

#include <QLineEdit>

namespace widgets {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::followTypedText);
}

QString ComboBox::selectedItem() const {
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void ComboBox::followTypedText(const QString& text) {
    const int match = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Both are -1 when unlisted text follows unlisted text, so nothing is touched.
    if (match == currentIndex()) {
        return;
    }
    QLineEdit* edit = lineEdit();
    const int cursor = edit->cursorPosition();
    setCurrentIndex(match);  // with no match this empties the text: put it back
    // setText doesn't emit textEdited, so this can't call the slot again.
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

}  // namespace widgets
