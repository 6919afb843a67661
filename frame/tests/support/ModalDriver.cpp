/*
 * Drives modal windows from inside the event loop that blocks their caller: a repeating timer
 * calls poll(), which hands a newly active window to the oldest queued action. With no action
 * queued, message boxes and input dialogs are recorded and dismissed. The functions at the end
 * build actions for file dialogs, message boxes and number questions. An action must be queued
 * before its window comes up, or the window counts as unexpected.
 */
#include "frame/tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace frame::test {

ModalDriver::ModalDriver() {
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::poll);
    timer_.start(10);
}

void ModalDriver::expect(std::function<void(QWidget*)> action) {
    actions_.append(std::move(action));
}

void ModalDriver::expectBox() {
    // A window that is no message box still adds an entry, empty but marked expected, and stays
    // open.
    expect([this](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        Box seen = box ? describe(box) : Box{};
        seen.expected = true;
        boxes.append(seen);
        if (box) {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                box->close();
            }
        }
    });
}

QStringList ModalDriver::texts() const {
    QStringList said;
    for (const Box& box : boxes) {
        said << box.text;
    }
    return said;
}

ModalDriver::Box ModalDriver::describe(QMessageBox* box) {
    Box seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.modality = box->windowModality();
    for (QAbstractButton* b : box->buttons()) {
        seen.buttons << b->text();
    }
    return seen;
}

ModalDriver::Box ModalDriver::describe(QInputDialog* dialog) {
    Box seen;
    seen.title = dialog->windowTitle();
    seen.text = dialog->labelText();
    // An input dialog has no icon to read, so its entry gets a fixed one.
    seen.icon = QMessageBox::Question;
    seen.modality = dialog->windowModality();
    seen.buttons << dialog->okButtonText() << dialog->cancelButtonText();
    return seen;
}

void ModalDriver::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == handled_ || !modal->isVisible()) {
        return;
    }
    // Marked before the action runs, because the window may stay up after it: chooseInDialog only
    // queues the accept, and without the mark the next tick would hand the same dialog to the next
    // action.
    handled_ = modal;
    if (!actions_.isEmpty()) {
        auto action = actions_.takeFirst();
        action(modal);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.append(describe(box));
        box->close();
    } else if (auto* dialog = qobject_cast<QInputDialog*>(modal)) {
        boxes.append(describe(dialog));
        dialog->reject();
    }
}

}  // namespace frame::test

namespace frame::test {

void chooseInDialog(QFileDialog& dialog, const QString& path) {
    if (QWidget* focused = dialog.focusWidget()) {
        focused->clearFocus();
    }
    dialog.setDirectory(QFileInfo(path).absolutePath());
    dialog.selectFile(QFileInfo(path).fileName());
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
}

std::function<void(QWidget*)> choosing(const QString& path) {
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog != nullptr, qPrintable(modal->windowTitle()));
        chooseInDialog(*dialog, path);
    };
}

std::function<void(QWidget*)> answeringBox(QMessageBox::StandardButton with, QString* asked,
                                           QMessageBox::StandardButton* preferred) {
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY2(box != nullptr, qPrintable(modal->windowTitle()));
        // Read before the click, which ends the box. The action holds copies of both pointers, so
        // what they point to must still exist when it runs.
        if (asked != nullptr) {
            *asked = box->text();
        }
        if (preferred != nullptr) {
            *preferred = box->standardButton(box->defaultButton());
        }
        box->button(with)->click();
    };
}

std::function<void(QWidget*)> answeringNumber(int value, QString* asked) {
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY2(dialog != nullptr, qPrintable(modal->windowTitle()));
        if (asked != nullptr) {
            *asked = dialog->labelText();
        }
        // The dialog keeps the number within its range: with 1 to 10, a value of 20 is answered as
        // 10.
        dialog->setIntValue(value);
        dialog->accept();
    };
}

}  // namespace frame::test
