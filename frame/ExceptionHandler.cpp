/*
 * Turns failures, notices and questions into boxes that block until the user answers. A window's
 * command passes takesCommands, then runs inside runHandler; an exception it throws goes to
 * handleException, which words it with messageForDisplay and shows it through showFailure. The
 * remaining functions are called directly and keep no state between calls.
 */
#include "frame/ExceptionHandler.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

#include "frame/ModalWindow.h"
#include "frame/ProgramTitle.h"

namespace frame {

QString messageForDisplay(const QString& message) {
    // The test compares character codes, '.' being 0x2E: "Erro 5" becomes "Erro 5." since '5' is
    // 0x35, while a text ending in ')' (0x29) or '.' stays as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.') {
        return message + QLatin1Char('.');
    }
    return message;
}

void handleException(const std::exception& e) noexcept {
    // Tested before anything else, so a quiet abort leaves even the mouse capture alone.
    if (dynamic_cast<const EAbort*>(&e) != nullptr) {
        return;
    }
    try {
        // A widget still holding the mouse would take the clicks meant for the box.
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            grabber->releaseMouse();
        }
        showFailure(messageForDisplay(QString::fromUtf8(e.what())));
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

void showFailure(const QString& text) {
    QMessageBox box(QMessageBox::Critical, programTitle(), text, QMessageBox::Ok);
    belongToOpener(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void showInformation(const QString& text) {
    QMessageBox box(QMessageBox::Information, programTitle(), text, QMessageBox::Ok);
    belongToOpener(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool confirm(const QString& question) {
    QMessageBox box(QMessageBox::Question, programTitle(), question,
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    // Esc or closing the box counts as "Não", so only an explicit "Sim" returns true.
    box.setEscapeButton(QMessageBox::No);
    belongToOpener(box);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

std::optional<int> askNumber(QWidget* owner, const QString& question, int lowest, int highest,
                             int value, const QString& okText, const QString& cancelText) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(programTitle());
    dialog.setLabelText(question);
    dialog.setInputMode(QInputDialog::IntInput);
    // The range goes before the value, which is clamped to the range in force: 150 set under a
    // spin box's default 0 to 99 would become 99.
    dialog.setIntRange(lowest, highest);
    dialog.setIntValue(value);
    if (!okText.isEmpty()) {
        dialog.setOkButtonText(okText);
    }
    if (!cancelText.isEmpty()) {
        dialog.setCancelButtonText(cancelText);
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.intValue();
}

QMessageBox::StandardButton ask(const QString& question, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton preferred) {
    QMessageBox box(QMessageBox::Question, programTitle(), question, buttons);
    box.setDefaultButton(preferred);
    // Esc can only stand for a button the box has, so buttons should include Cancel or No.
    box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                              : QMessageBox::No);
    belongToOpener(box);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool takesCommands(const QWidget& window) {
    const QWidget* modal = QApplication::activeModalWidget();
    // Comparing with window.window() lets a widget inside the active modal window pass too; with
    // one modal window over another, only the active one takes commands.
    return window.isEnabled() && (modal == nullptr || modal == window.window());
}

// Handlers must throw only types derived from std::exception: another type passes this catch and,
// the function being noexcept, ends the program.
void runHandler(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        handleException(e);
    }
}

}  // namespace frame
