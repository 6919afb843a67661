/*
 * Runs a dialog modally in a fixed order: it is tied to its opener, placed, made
 * application-modal, and only then are the other windows disabled and the event loop entered. The
 * opener and the active window's rectangle are taken before any of that changes which window is
 * active. After the loop the dialog is hidden while the others are still disabled, and they are
 * enabled again as the function returns.
 */
#include "frame/ModalWindow.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "frame/WindowPlacement.h"

namespace frame {
namespace {

// Disables the program's other windows for as long as it lives.
class OtherWindowsDisabled {
  public:
    explicit OtherWindowsDisabled(const QWidget& modal) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != &modal && w->isVisible() && w->isEnabled()) {
                w->setEnabled(false);
                // Only a window found enabled is recorded, so with nested dialogs the inner run
                // leaves disabled what the outer one disabled. The guarded pointer turns null if
                // the window is destroyed meanwhile.
                disabled_.append(w);
            }
        }
    }
    ~OtherWindowsDisabled() {
        for (const QPointer<QWidget>& w : disabled_) {
            if (w) {
                w->setEnabled(true);
            }
        }
    }
    OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
    OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

  private:
    QList<QPointer<QWidget>> disabled_;
};

}  // namespace

QWidget* openerOf(const QWidget& window) {
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (candidate != nullptr && candidate->window() != &window && candidate->isVisible()) {
            return candidate->window();
        }
    }
    return nullptr;
}

void belongToOpener(QWidget& window) {
    QWidget* opener = openerOf(window);
    window.winId();  // the window system's window, to be told whose it is
    if (QWindow* handle = window.windowHandle()) {
        handle->setTransientParent(opener != nullptr ? opener->windowHandle() : nullptr);
    }
}

void showModal(QDialog& window) {
    belongToOpener(window);
    const QWidget* active = QApplication::activeWindow();
    std::optional<QRect> activeRect;
    if (active != nullptr && active != &window) {
        // With no active window this stays empty, and the dialog goes on the primary display.
        activeRect = active->frameGeometry();
    }
    placement::placeFrameAt(window, [&activeRect](QSize outer) {
        return placement::screenCentrePosition(outer, placement::primaryScreen(),
                                               placement::monitors(), activeRect);
    });
    window.setWindowModality(Qt::ApplicationModal);
    OtherWindowsDisabled others(window);
    window.exec();
    window.hide();
}

}  // namespace frame
