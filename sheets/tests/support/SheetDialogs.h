#pragma once

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

#include "frame/tests/support/ModalDriver.h"
#include "sheets/PreviewWindow.h"

namespace sheets::test {

// Answers the "Guardar em PDF" dialog: keeps the file name it proposed and
// the folder it opened in, then saves at path. Any other window is closed.
inline std::function<void(QWidget*)> saveAt(const QString& path, QString* proposed = nullptr,
                                            QString* folder = nullptr) {
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        const QFileInfo offered(dialog->selectedFiles().value(0));
        if (proposed != nullptr) {
            *proposed = offered.fileName();
        }
        if (folder != nullptr) {
            *folder = dialog->directory().absolutePath();
        }
        frame::test::chooseInDialog(*dialog, path);
    };
}

// Acts on the preview window, then closes it unless the action did; any
// other window is closed.
inline std::function<void(QWidget*)> inPreview(std::function<void(sheets::PreviewWindow&)> act) {
    return [act](QWidget* modal) {
        auto* preview = qobject_cast<sheets::PreviewWindow*>(modal);
        if (preview == nullptr) {
            modal->close();
            return;
        }
        act(*preview);
        if (preview->isVisible()) {
            preview->reject();
        }
    };
}

}  // namespace sheets::test
