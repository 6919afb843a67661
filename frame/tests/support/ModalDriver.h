#pragma once

#include <QInputDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

namespace frame::test {

// Acts on the modal windows that code under test opens: the test queues one
// action per expected window; each runs, in order, as soon as its window is
// up. Message boxes nobody expected are recorded and answered with OK, and
// questions asking for a value (input dialogs) recorded and cancelled, so a
// test never hangs on one.
class ModalDriver : public QObject {
    Q_OBJECT
  public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        Qt::WindowModality modality = Qt::NonModal;
        bool expected = false;
    };

    ModalDriver();

    void expect(std::function<void(QWidget*)> action);
    // Records the next message box and answers it with OK.
    void expectBox();

    int pending() const { return static_cast<int>(actions_.size()); }
    QList<Box> boxes;
    // What the boxes seen said, in order.
    QStringList texts() const;

    static Box describe(QMessageBox* box);
    static Box describe(QInputDialog* dialog);

  private:
    void poll();

    QTimer timer_;
    QList<std::function<void(QWidget*)>> actions_;
    QPointer<QWidget> handled_;
};

}  // namespace frame::test
