/*
 * Runs blocking network work on a worker thread while the window's thread spins a local event
 * loop, so the window keeps painting. The threads share two atomic flags, one asking the work to
 * stop and one telling that it has ended, and an exception slot read only after the join.
 * Questions from the worker come back as blocking queued calls, which are served only because this
 * thread goes on processing events.
 */
#include "signing/NetworkWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <thread>

#include "widgets/ProgressWindow.h"

namespace signing {

namespace {

// How long a wait goes before the progress window shows: a signature that
// needs no service, or a quick one, shows none.
constexpr int kShowAfterMs = 300;

// The owner's controls idle, and its closing refused, while this lives;
// each control then as it was.
class Idle : public QObject {
  public:
    // The focus is noted before anything is disabled, as disabling the focused control takes it
    // away.
    explicit Idle(QWidget& owner) : owner_(owner), focus_(owner.focusWidget()) {
        for (QWidget* control : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isWindow() && control->isEnabled()) {
                control->setEnabled(false);
                // Only controls that were enabled are listed, so one already disabled stays so
                // afterwards.
                idled_ << control;
            }
        }
        owner_.installEventFilter(this);
    }
    ~Idle() override {
        owner_.removeEventFilter(this);
        for (const QPointer<QWidget>& control : idled_) {
            if (control) {
                control->setEnabled(true);
            }
        }
        if (focus_) {
            focus_->setFocus();
        }
    }
    Idle(const Idle&) = delete;
    Idle& operator=(const Idle&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &owner_ && event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }

  private:
    QWidget& owner_;
    QPointer<QWidget> focus_;
    QList<QPointer<QWidget>> idled_;
};

}  // namespace

void waitForNetwork(QWidget& owner, const QString& message,
                    const std::function<void(const Stop& stop)>& work) {
    std::atomic<bool> stopping{false};
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    const Stop stop = [&stopping] { return stopping.load(); };
    const Idle idle(owner);
    widgets::ProgressWindow progress(&owner, owner.windowTitle());
    QObject::connect(&progress, &widgets::ProgressWindow::cancelRequested, &progress,
                     [&stopping] { stopping = true; });
    QTimer showing;
    showing.setSingleShot(true);
    QObject::connect(&showing, &QTimer::timeout, &progress,
                     [&progress, &message] { progress.showProgress(message, 0, 0); });
    showing.start(kShowAfterMs);
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work(stop);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried to
            // the caller's thread.
            failure = std::current_exception();
        }
        // Set before the quit is queued, so a loop ended by that quit finds it true. Work that
        // ends before exec loses nothing, since the queued quit waits for the loop.
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // A loop ended early (the program quitting) stops the work, and still
    // answers what it asks of this thread until it has.
    if (!done) {
        stopping = true;
        // The worker may be blocked in onWindowThread, so joining without processing events could
        // deadlock.
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

bool onWindowThread(QWidget& owner, const std::function<bool()>& question) {
    // A blocking queued call to the thread it is made from would deadlock.
    if (QThread::currentThread() == owner.thread()) {
        return question();
    }
    bool answer = false;
    QMetaObject::invokeMethod(
        &owner, [&answer, &question] { answer = question(); }, Qt::BlockingQueuedConnection);
    return answer;
}

bool isCancelled(const std::exception_ptr& failure) {
    // Rethrowing a null exception_ptr is undefined, hence this test first.
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ECancelled&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace signing
