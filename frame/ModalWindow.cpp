#include "frame/ModalWindow.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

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

void showModal(QDialog& window) {
    const QWidget* active = QApplication::activeWindow();
    std::optional<QRect> activeRect;
    if (active != nullptr && active != &window) {
        activeRect = active->frameGeometry();
    }
    window.move(placement::screenCentrePosition(placement::outerSize(window, active),
                                                placement::primaryScreen(), placement::monitors(),
                                                activeRect));
    window.setWindowModality(Qt::ApplicationModal);
    OtherWindowsDisabled others(window);
    window.exec();
    window.hide();
}

}  // namespace frame
