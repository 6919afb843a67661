#include "frame/CaptionFit.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace frame {

namespace {

constexpr double kMetresPerInch = 0.0254;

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

// How far to the right of where it starts the text colours pixels in the
// control's font: blanks at its end, and the room a glyph keeps after its
// ink, do not count.
int inkWidth(const QWidget& control, const QString& text) {
    const QFontMetrics metrics = control.fontMetrics();
    // Room for a glyph that reaches past its advance, as italics do.
    const int width = metrics.horizontalAdvance(text) + metrics.height();
    QImage image(width, metrics.height(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(control.logicalDpiX() / kMetresPerInch));
    image.setDotsPerMeterY(qRound(control.logicalDpiY() / kMetresPerInch));
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(control.font());
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), text);
    }
    for (int x = width - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                return x + 1;
            }
        }
    }
    return 0;
}

// A label draws its text in its contents, after its margin (and its indent
// when it has a frame).
int labelWidthNeeded(const QLabel& label) {
    if (!label.pixmap().isNull() || label.text().isEmpty() || label.wordWrap()) {
        return 0;
    }
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (rich) {
        return label.sizeHint().width();
    }
    const QRect contents = label.contentsRect();
    int indent = label.indent();
    if (indent < 0) {
        indent = label.frameWidth() > 0
                     ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                     : 0;
    }
    return label.width() - contents.width() + 2 * label.margin() + indent +
           inkWidth(label, label.text());
}

// A check box draws its text in the part of it the style keeps for it,
// after the box and the gap.
int checkBoxWidthNeeded(const QCheckBox& box) {
    if (box.text().isEmpty()) {
        return 0;
    }
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    const QRect contents = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    return box.width() - contents.width() + inkWidth(box, box.text());
}

}  // namespace

int captionWidthNeeded(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return labelWidthNeeded(*label);
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        return checkBoxWidthNeeded(*box);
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
