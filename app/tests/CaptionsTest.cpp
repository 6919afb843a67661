/*
 * Opens each window in turn and measures its captions with the font actually in use. Two checks
 * share the same helpers: clipped compares a caption with the room inside its own control, and
 * covered looks for a neighbour lying over the text. Both return descriptions of what they found,
 * with an empty result meaning that nothing is wrong, so a failure names the controls and the
 * sizes.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/AboutWnd.h"
#include "app/AjudaWnd.h"
#include "frame/Application.h"
#include "header/CabecalhoWnd.h"
#include "settings/tests/StoreFixture.h"
#include "terms/TermoAberturaWnd.h"
#include "terms/TermoEncerraWnd.h"
#include "widgets/ProgressWindow.h"

namespace {

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;

// The part of a control its text is drawn in, as its style lays it out.
QRect textArea(const QWidget& control) {
    // A button's style keeps part of its width for borders or for the check mark, so the style is
    // asked for the rest; other controls use their contents rectangle. The result is in the
    // control's own coordinates.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool isCheck = qobject_cast<const QCheckBox*>(button) != nullptr;
        return button->style()->subElementRect(
            isCheck ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    }
    return control.contentsRect();
}

QString captionOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    // A control that is neither a label nor a button has no caption, and the callers skip it.
    return {};
}

// Whether the caption shows whole: on one line within its text area, or,
// for a label that wraps, within its height.
QString clipped(const QWidget& control) {
    const QString text = captionOf(control);
    if (text.isEmpty())
        return {};
    const auto* label = qobject_cast<const QLabel*>(&control);
    if (label != nullptr && label->wordWrap()) {
        // A wrapping label can be as wide as it likes, so what counts is the height its text needs
        // at the present width.
        return label->heightForWidth(label->width()) <= label->height()
                   ? QString()
                   : QStringLiteral("%1: wrapped text taller than its box").arg(text);
    }
    const int needed = control.fontMetrics().horizontalAdvance(text);
    const int shown = textArea(control).width();
    // An exact fit passes: 58 px of text in 58 is whole, 60 in 58 is reported.
    return needed <= shown
               ? QString()
               : QStringLiteral("\"%1\": %2 px of text in %3").arg(text).arg(needed).arg(shown);
}

// Captions that run under a control beside them: the text's extent, in the
// parent's coordinates, meets a sibling other than a frame around it or a
// bevel's rule.
QStringList covered(const QWidget& window) {
    QStringList found;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        const QString text = captionOf(*control);
        const auto* label = qobject_cast<const QLabel*>(control);
        // Wrapped labels are left out because the width of their text on one line says nothing
        // about where it is drawn.
        if (text.isEmpty() || (label != nullptr && label->wordWrap()))
            continue;
        // Moved by the control's position so that it can be compared with the siblings' geometry,
        // which is in the parent's coordinates.
        QRect extent = textArea(*control).translated(control->pos());
        // Only the text counts, not the empty rest of the control. A label at x 10 that is 200
        // wide with 60 px of text reaches x 69, so a neighbour at 100 is clear of it and one at 50
        // is not. The extent is measured from the left edge.
        extent.setWidth(std::min(extent.width(), control->fontMetrics().horizontalAdvance(text)));
        for (const QObject* object : control->parentWidget()->children()) {
            const auto* other = qobject_cast<const QWidget*>(object);
            if (other == nullptr || other == control || other->isWindow() || other->isHidden() ||
                other->inherits("widgets::Bevel") ||
                other->geometry().contains(control->geometry()))
                continue;
            if (extent.intersects(other->geometry()))
                found << control->objectName() + " under " + other->objectName();
        }
    }
    return found;
}

}  // namespace

// Every caption of every window shows whole in the program's own font,
// whatever face stands in for the one the windows were designed with.
class CaptionsTest : public QObject {
    Q_OBJECT
  private:
    // Made with the test object, before any window, and kept until after the last row.
    StoreFixture store_;

  private slots:
    void everyCaptionShowsWhole_data() {
        // Each row holds a function that makes the window, not the window itself, so a window
        // exists only while its own row runs.
        QTest::addColumn<WindowMaker>("make");
        QTest::newRow("Termo de Abertura")
            << WindowMaker([] { return std::make_unique<terms::TTermoAberturaWnd>(); });
        QTest::newRow("Termo de Encerramento")
            << WindowMaker([] { return std::make_unique<terms::TTermoEncerraWnd>(); });
        QTest::newRow("Cabeçalho")
            << WindowMaker([] { return std::make_unique<header::TCabecalhoWnd>(); });
        QTest::newRow("Ajuda") << WindowMaker([] { return std::make_unique<app::TAjudaWnd>(); });
        QTest::newRow("Acerca de")
            << WindowMaker([] { return std::make_unique<app::TAboutWnd>(); });
        QTest::newRow("progress") << WindowMaker([] {
            auto window =
                std::make_unique<widgets::ProgressWindow>(nullptr, QStringLiteral("Imprimir"));
            // Three-digit numbers give the progress caption a long text to measure.
            window->showProgress(QStringLiteral("A imprimir folha 999 de 999"), 998, 999);
            return window;
        });
    }
    void everyCaptionShowsWhole() {
        QFETCH(WindowMaker, make);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        // Measuring waits until the window is on screen, when its fonts and geometry are settled.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QStringList faults;
        int captions = 0;
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            // Controls hidden within the window are not measured.
            if (!control->isVisibleTo(window.get()) || captionOf(*control).isEmpty())
                continue;
            ++captions;
            const QString fault = clipped(*control);
            if (!fault.isEmpty())
                faults << control->objectName() + " " + fault;
        }
        // Without this, a window in which no caption was found would pass unchecked.
        QVERIFY(captions > 0);
        // The faults are gathered first, so one run reports them all for the window.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        const QStringList under = covered(*window);
        QVERIFY2(under.isEmpty(), qPrintable(under.join('\n')));
    }
};

int main(int argc, char** argv) {
    // QTEST_MAIN would create a plain QApplication; the windows are to be measured under the
    // program's own application class, which must exist before the test object.
    frame::Application app(argc, argv);
    CaptionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CaptionsTest.moc"
