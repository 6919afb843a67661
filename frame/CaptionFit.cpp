#include "frame/CaptionFit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>

#include <algorithm>
#include <limits>

namespace frame {

namespace {

// A push button's style adds its own margins to the text and asks for a
// minimum width besides; what counts is that the text fits the part of the
// button the style draws it in.
int buttonWidthNeeded(const QPushButton& button) {
    if (button.text().isEmpty()) {
        return 0;
    }
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const int text = button.fontMetrics().horizontalAdvance(button.text());
    return button.width() + std::max(0, text - contents.width());
}

// How far a control may grow to the right: up to the nearest sibling beside
// it (one that shares some of its rows and does not enclose it).
int roomToTheRight(const QWidget& control) {
    const QRect own = control.geometry();
    int room = std::numeric_limits<int>::max();
    for (const QObject* object : control.parentWidget()->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(object);
        if (sibling == nullptr || sibling == &control || sibling->isWindow() ||
            sibling->isHidden()) {
            continue;
        }
        const QRect other = sibling->geometry();
        const bool sameRows = other.top() <= own.bottom() && other.bottom() >= own.top();
        if (sameRows && other.left() > own.left() && !other.contains(own)) {
            room = std::min(room, other.left() - own.left());
        }
    }
    return room;
}

}  // namespace

int captionWidthNeeded(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        const bool showsText = label->pixmap().isNull() && !label->text().isEmpty();
        return showsText && !label->wordWrap() ? label->sizeHint().width() : 0;
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        return box->text().isEmpty() ? 0 : box->sizeHint().width();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return buttonWidthNeeded(*button);
    }
    return 0;
}

void fitCaptionsToText(QWidget& window) {
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const int needed = captionWidthNeeded(*control);
        if (needed > control->width() && !control->isWindow()) {
            const int grown = std::min(needed, roomToTheRight(*control));
            control->resize(std::max(grown, control->width()), control->height());
        }
    }
}

}  // namespace frame
