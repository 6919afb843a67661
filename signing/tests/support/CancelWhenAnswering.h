#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace signing::test {

// The window's paints and the keys that reach it, counted.
class EventsSeen : public QObject {
  public:
    explicit EventsSeen(QWidget& window);
    int paints = 0;
    int keys = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The user of a window that waits for a silent service: once its progress
// window is up and the service has the request (asked says so), the window is asked to
// repaint and sent Esc (through the event queue, as the user's would come);
// once both have reached it, "Cancelar" is pressed.
class CancelWhenAnswering : public QObject {
  public:
    CancelWhenAnswering(QWidget& window, std::function<bool()> asked);
    bool repainted = false;
    bool keyReached = false;
    bool cancelled = false;

  private:
    void poll();

    QWidget& window_;
    std::function<bool()> asked_;
    EventsSeen seen_;
    QTimer timer_;
    int paintsBefore_ = -1;
    int keysBefore_ = 0;
};

}  // namespace signing::test
