#include "Memo.h"

#include <QKeyEvent>

namespace ui {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {}

void Memo::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && isReadOnly()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace ui
