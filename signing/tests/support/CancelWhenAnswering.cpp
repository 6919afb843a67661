/*
 * Polls every 20 ms until the progress window is visible and the request is out, then makes sure
 * events still reach the window before pressing the cancel button. The first such poll records the
 * paint and key counts and queues one repaint and one Esc; later polls compare against those
 * counts.
 */
#include "signing/tests/support/CancelWhenAnswering.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "widgets/ProgressWindow.h"

namespace signing::test {

EventsSeen::EventsSeen(QWidget& window) {
    window.installEventFilter(this);
}

bool EventsSeen::eventFilter(QObject* /*watched*/, QEvent* event) {
    paints += event->type() == QEvent::Paint ? 1 : 0;
    keys += event->type() == QEvent::KeyPress ? 1 : 0;
    // False lets the event go on to the window, so counting does not change its behaviour.
    return false;
}

CancelWhenAnswering::CancelWhenAnswering(QWidget& window, std::function<bool()> asked)
    : window_(window), asked_(std::move(asked)), seen_(window) {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(20);
}

void CancelWhenAnswering::poll() {
    auto* progress = window_.findChild<widgets::ProgressWindow*>();
    if (cancelled || progress == nullptr || !progress->isVisible() || !asked_()) {
        return;
    }
    // Below zero means no baseline has been taken yet, since a count starts at 0.
    if (paintsBefore_ < 0) {
        paintsBefore_ = seen_.paints;
        keysBefore_ = seen_.keys;
        window_.update();
        QCoreApplication::postEvent(&window_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        return;
    }
    repainted = seen_.paints > paintsBefore_;
    keyReached = seen_.keys > keysBefore_;
    if (repainted && keyReached) {
        cancelled = true;
        QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("ButtonCancelar")),
                          Qt::LeftButton);
    }
}

}  // namespace signing::test
