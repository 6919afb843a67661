#pragma once

#include <QInputDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QFileDialog;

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

// Makes the file dialog choose path, then accepts it (queued, so that a
// question it asks then is answered by a later action). The name field lets
// go of the focus first: a name being typed is left alone by the dialog, and
// under load the field may have the focus by then.
void chooseInDialog(QFileDialog& dialog, const QString& path);

// An action that does that to the file dialog expected.
std::function<void(QWidget*)> choosing(const QString& path);

// An action that answers the message box expected with the button given,
// keeping what it asked and, when asked for, which button was its default.
std::function<void(QWidget*)> answeringBox(QMessageBox::StandardButton with,
                                           QString* asked = nullptr,
                                           QMessageBox::StandardButton* preferred = nullptr);
// An action that answers the question for a number expected (an input
// dialog) with value, keeping what it asked.
std::function<void(QWidget*)> answeringNumber(int value, QString* asked = nullptr);

}  // namespace frame::test
