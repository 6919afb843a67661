/*
 * Measures the captions and geometry of a window's controls and reports faults as strings, so a
 * test can expect an empty result. The caption checks rest on two values: textArea, the rectangle
 * the text is drawn in, and textNeeds, the width the text takes there. For labels and check boxes
 * that width comes from drawing a copy and finding its last coloured column. The placement checks
 * compare geometry() values, which share the parent's coordinates. Visibility is asked relative to
 * the window passed in, so that window need not be on screen. tabChain alone acts on the
 * application: it presses keys and moves the focus.
 */
#include "frame/tests/support/FormChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace frame::test {
namespace {

// The part of a control its text is drawn in, as its style lays it out.
QRect textArea(const QWidget& control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        QStyleOptionButton option;
        // The style works from the option, not the button: the rectangle, state and font metrics
        // must be filled in before it is asked for the contents.
        option.initFrom(button);
        option.text = button->text();
        const bool isCheck = qobject_cast<const QCheckBox*>(button) != nullptr;
        return button->style()->subElementRect(
            isCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    }
    // A label's margin and indent are still inside this rectangle. inkRight gives them to its
    // copy, so they count as part of what the text needs.
    return control.contentsRect();
}

QString captionOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    return {};
}

// How far right a label's or check box's caption colours pixels, in the
// control's own pixels: a copy of it, as wide as it could wish, is drawn,
// and its last column that is not background found. A blank at the end of
// the text colours none.
int inkRight(const QWidget& control) {
    std::unique_ptr<QWidget> copy;
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        auto* same = new QLabel(label->text());
        same->setTextFormat(label->textFormat());
        same->setMargin(label->margin());
        same->setIndent(label->indent());
        // The copy is wider than the control, so centred or right-aligned text would move with the
        // extra width. Left alignment keeps the ink's position independent of it.
        same->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        copy.reset(same);
    } else if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        copy = std::make_unique<QCheckBox>(box->text());
    } else {
        return 0;
    }
    copy->setFont(control.font());
    copy->setPalette(control.palette());
    // The spare room keeps the last column free of ink: a control 100 px wide with a 60 px caption
    // gets a copy 220 px wide.
    copy->resize(control.width() + 2 * control.fontMetrics().horizontalAdvance(captionOf(control)),
                 control.height());
    const QImage drawn = copy->grab().toImage();
    // The top right corner lies in that spare room, so its colour serves as the background.
    const QRgb background = drawn.pixel(drawn.width() - 1, 0);
    // Scans columns from the right, so the first differing pixel ends the search. Ink last seen in
    // column 57 gives 58, a width rather than an index.
    for (int x = drawn.width() - 1; x >= 0; --x) {
        for (int y = 0; y < drawn.height(); ++y) {
            if (drawn.pixel(x, y) != background)
                return x + 1;
        }
    }
    return 0;
}

bool wraps(const QWidget& control) {
    const auto* label = qobject_cast<const QLabel*>(&control);
    return label != nullptr && label->wordWrap();
}

// The controls the window's designer placed: named, shown, not the inner
// parts the toolkit makes for a control (named "qt_...").
QList<const QWidget*> namedControls(const QWidget& window) {
    QList<const QWidget*> controls;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // A child that is a window of its own is left out because its position is not in its
        // parent's coordinates.
        if (!control->isWindow() && control->isVisibleTo(&window) &&
            !control->objectName().isEmpty() &&
            !control->objectName().startsWith(QLatin1String("qt_"))) {
            controls << control;
        }
    }
    return controls;
}

// The control must have a parent, which is not checked here; the callers pass descendants of a
// window, which have one.
QList<const QWidget*> siblingsOf(const QWidget& control) {
    QList<const QWidget*> siblings;
    for (const QObject* object : control.parentWidget()->children()) {
        const auto* other = qobject_cast<const QWidget*>(object);
        if (other != nullptr && other != &control && !other->isWindow() && !other->isHidden())
            siblings << other;
    }
    return siblings;
}

// Goes by the class name in the meta-object, so subclasses match too and the class's header is not
// needed.
bool isRule(const QWidget& control) {
    return control.inherits("widgets::Bevel");
}

// A control whose box may reach past its text into its neighbour's.
bool isCaptionOnly(const QWidget& control) {
    return qobject_cast<const QLabel*>(&control) != nullptr ||
           qobject_cast<const QCheckBox*>(&control) != nullptr;
}

}  // namespace

QString captionCutShort(const QWidget& control) {
    const QString text = captionOf(control);
    const QString name = control.objectName();
    if (text.isEmpty())
        return {};
    // A wrapping label is judged by height alone and must return here: the checks below treat the
    // caption as a single line.
    if (wraps(control)) {
        const auto* label = qobject_cast<const QLabel*>(&control);
        return label->heightForWidth(label->width()) > label->height()
                   ? QStringLiteral("%1 \"%2\": wrapped text taller than its box").arg(name, text)
                   : QString();
    }
    if (text.contains(QLatin1Char('\n')))
        return QStringLiteral("%1 \"%2\": breaks its line").arg(name, text);
    // An exact fit passes: 80 px of text in 80 is whole, 81 in 80 is a fault.
    const int needed = textNeeds(control);
    const int shown = textArea(control).width();
    return needed <= shown ? QString()
                           : QStringLiteral("%1 \"%2\": %3 px of text in %4")
                                 .arg(name, text)
                                 .arg(needed)
                                 .arg(shown);
}

// A push button uses the font's advance, as inkRight draws no copy of one. For the others the ink
// is measured from the control's left edge, so the text area's offset comes off: ink to 95 with
// text starting at 20 needs 75. A blank caption has no ink and would go negative, hence the floor
// of 0.
int textNeeds(const QWidget& control) {
    if (qobject_cast<const QPushButton*>(&control) != nullptr)
        return control.fontMetrics().horizontalAdvance(captionOf(control));
    return std::max(0, inkRight(control) - textArea(control).left());
}

// Whatever the control spends beside its text is kept and the text's need added: 100 px wide with
// a 76 px text area and 90 px needed gives 114.
int widthToShowCaption(const QWidget& control) {
    return control.width() - textArea(control).width() + textNeeds(control);
}

QStringList captionsCutShort(const QWidget& window) {
    QStringList faults;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window))
            continue;
        const QString fault = captionCutShort(*control);
        if (!fault.isEmpty())
            faults << fault;
    }
    return faults;
}

QStringList captionsUnderControls(const QWidget& window) {
    QStringList found;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QString text = captionOf(*control);
        if (text.isEmpty() || wraps(*control) || !control->isVisibleTo(&window))
            continue;
        // Moved from the control's own coordinates to its parent's, where the siblings' geometry
        // lies.
        QRect extent = textArea(*control).translated(control->pos());
        // Only the part holding text counts: a 200 px label with 60 px of text may have a control
        // over its empty end. Text beyond the area is not drawn, so the area stays the upper
        // bound.
        extent.setWidth(std::min(extent.width(), textNeeds(*control)));
        for (const QWidget* other : siblingsOf(*control)) {
            if (isRule(*other) || other->geometry().contains(control->geometry()))
                continue;
            if (extent.intersects(other->geometry()))
                found << control->objectName() + " under " + other->objectName();
        }
    }
    return found;
}

QStringList controlsOutsideTheirParent(const QWidget& window) {
    QStringList found;
    for (const QWidget* control : namedControls(window)) {
        const QWidget* parent = control->parentWidget();
        // The parent's rect() starts at 0,0, the origin of the child's geometry, so both compare
        // directly; touching the edge still counts as inside.
        if (!parent->rect().contains(control->geometry()))
            found << QStringLiteral("%1 at %2,%3 %4x%5 outside %6 (%7x%8)")
                         .arg(control->objectName())
                         .arg(control->x())
                         .arg(control->y())
                         .arg(control->width())
                         .arg(control->height())
                         .arg(parent == &window ? QStringLiteral("the window")
                                                : parent->objectName())
                         .arg(parent->width())
                         .arg(parent->height());
    }
    return found;
}

QStringList overlappingControls(const QWidget& window) {
    QStringList found;
    for (const QWidget* control : namedControls(window)) {
        if (isRule(*control) || isCaptionOnly(*control))
            continue;
        for (const QWidget* other : siblingsOf(*control)) {
            // Containment either way is taken as a frame and its contents, not an overlap. Unnamed
            // siblings are skipped because the name orders the pair and appears in the report.
            if (other->objectName().isEmpty() || isRule(*other) || isCaptionOnly(*other) ||
                other->geometry().contains(control->geometry()) ||
                control->geometry().contains(other->geometry()))
                continue;
            // Each pair once.
            if (control->objectName() < other->objectName() &&
                control->geometry().intersects(other->geometry()))
                found << control->objectName() + " over " + other->objectName();
        }
    }
    return found;
}

QStringList tabChain(int limit) {
    const auto nameOf = [](const QWidget* focus) {
        if (focus == nullptr)
            return QStringLiteral("<no focus>");
        const QWidget* named = focus;
        // Climbs from an inner part to the nearest ancestor with a name of its own, stopping at
        // the top-level widget even if that has none.
        while (
            named->parentWidget() != nullptr &&
            (named->objectName().isEmpty() || named->objectName().startsWith(QLatin1String("qt_"))))
            named = named->parentWidget();
        return named->objectName();
    };
    QStringList chain;
    QWidget* const first = QApplication::focusWidget();
    chain << nameOf(first);
    QWidget* focus = first;
    // With no focus at the start the list is just "<no focus>"; losing it later ends the list with
    // that entry. Otherwise a limit of 30 gives at most 31 names, the first being there before any
    // press.
    for (int i = 0; focus != nullptr && i < limit; ++i) {
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        chain << nameOf(focus);
        // Compares widgets, not names, since two parts of one control can give the same name.
        if (focus == first)
            break;
    }
    return chain;
}

}  // namespace frame::test
