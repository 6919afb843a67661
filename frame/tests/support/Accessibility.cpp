/*
 * Walks the accessibility tree of a window and reports controls that a keyboard or screen reader
 * user could not tell apart. walk hands each interface it reaches to a callback, and the two
 * checks differ only in that callback: one looks for an empty name, the other collects access keys
 * and reports the second holder of a key. Both return lines of text built with nameOf, and an
 * empty list means no faults.
 */
#include "frame/tests/support/Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QWidget>
#include <functional>

namespace frame::test {
namespace {

// The object name is preferred because it leads straight to the control in the code; the announced
// name stands in when there is none, as in QPushButton "Fonte". An interface without an object
// shows as "?".
QString nameOf(QAccessibleInterface* control) {
    const QObject* object = control->object();
    const QString name = object != nullptr ? object->objectName() : QString();
    const QString kind = object != nullptr ? QString::fromLatin1(object->metaObject()->className())
                                           : QStringLiteral("?");
    return QStringLiteral("%1 \"%2\"")
        .arg(kind, name.isEmpty() ? control->text(QAccessible::Name) : name);
}

// Every interface below root, the rows and cells of lists and tables left
// out (they are named by their contents), menus followed into their items.
void walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (child == nullptr) {
            continue;
        }
        // Items are visited too, just not entered, so a callback has to leave them out itself with
        // isItem. The root is not visited.
        visit(child);
        const QAccessible::Role role = child->role();
        if (role != QAccessible::Cell && role != QAccessible::Row &&
            role != QAccessible::ColumnHeader && role != QAccessible::RowHeader &&
            role != QAccessible::ListItem && role != QAccessible::TreeItem) {
            walk(child, visit);
        }
    }
}

// Holds the same roles at which walk stops descending; a role added to one list belongs in the
// other.
bool isItem(QAccessibleInterface* control) {
    switch (control->role()) {
        case QAccessible::Cell:
        case QAccessible::Row:
        case QAccessible::ColumnHeader:
        case QAccessible::RowHeader:
        case QAccessible::ListItem:
        case QAccessible::TreeItem:
            return true;
        default:
            return false;
    }
}

// The Alt+letter a control answers to; a label's is its buddy's.
QString accessKeyOf(QAccessibleInterface* control) {
    const auto* label = qobject_cast<const QLabel*>(control->object());
    if (label != nullptr && label->buddy() != nullptr) {
        // mnemonic turns "&Nome" into Alt+N and gives an empty sequence when the text marks no
        // letter, so the result may be empty.
        return QKeySequence::mnemonic(label->text()).toString();
    }
    // A dialog's default button tells Enter: its own key is in its caption.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control->object())) {
        return QKeySequence::mnemonic(button->text()).toString();
    }
    return control->text(QAccessible::Accelerator);
}

}  // namespace

QStringList unnamedFocusableControls(QWidget& window) {
    QStringList faults;
    walk(QAccessible::queryAccessibleInterface(&window), [&](QAccessibleInterface* control) {
        const auto* widget = qobject_cast<const QWidget*>(control->object());
        // An action in a menu is no widget and drops out here. Both the accessible state and the
        // focus policy must admit focus, and hidden controls are passed over because they cannot
        // receive it.
        if (isItem(control) || widget == nullptr || !control->state().focusable ||
            control->state().invisible || widget->focusPolicy() == Qt::NoFocus) {
            return;
        }
        // A name of blanks alone counts as none, since nothing would be read out.
        if (control->text(QAccessible::Name).trimmed().isEmpty()) {
            faults << QStringLiteral("%1 has no name").arg(nameOf(control));
        }
    });
    return faults;
}

// The window's controls share one set of keys; each menu's items one of
// their own.
QStringList sharedAccessKeys(QWidget& window) {
    struct Holder {
        QString name;
        const QObject* object = nullptr;
    };
    // For each scope, the first control found with each key. That holder is never replaced, so
    // three controls on Alt+A give two faults, both naming the first.
    QMap<const QObject*, QMap<QString, Holder>> scopes;
    QStringList faults;
    // A label's key moves the focus to its buddy, which may tell the same
    // key: the two are one.
    const auto labelAndBuddy = [](const QObject* a, const QObject* b) {
        const auto* label = qobject_cast<const QLabel*>(a);
        return label != nullptr && label->buddy() == b;
    };
    walk(QAccessible::queryAccessibleInterface(&window), [&](QAccessibleInterface* control) {
        const QString key = accessKeyOf(control);
        if (isItem(control) || !key.startsWith(QLatin1String("Alt+"))) {
            return;
        }
        const bool inMenu = qobject_cast<const QAction*>(control->object()) != nullptr ||
                            control->role() == QAccessible::MenuItem;
        // A menu's items are grouped under the object of their parent, so the same letter may
        // serve in two menus. An item without a parent falls in with the window's controls.
        const QObject* scope =
            inMenu && control->parent() != nullptr ? control->parent()->object() : &window;
        QMap<QString, Holder>& keys = scopes[scope];
        // Folded so that Alt+s and Alt+S meet as one key; the message still shows the key as
        // found.
        const QString folded = key.toCaseFolded();
        const auto held = keys.constFind(folded);
        if (held == keys.constEnd()) {
            keys.insert(folded, {nameOf(control), control->object()});
        } else if (!labelAndBuddy(held->object, control->object()) &&
                   !labelAndBuddy(control->object(), held->object)) {
            faults << QStringLiteral("%1 and %2 share %3").arg(held->name, nameOf(control), key);
        }
    });
    return faults;
}

QStringList accessibilityFaults(QWidget& window) {
    return unnamedFocusableControls(window) + sharedAccessKeys(window);
}

}  // namespace frame::test
