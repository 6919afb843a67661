/*
 * Each function builds a QFileDialog on the stack, sets it up and blocks in exec() until the user
 * accepts or cancels. An empty result stands for cancelling, so callers test the result and
 * nothing else. The two that read differ from the one that writes in file mode: reading accepts
 * existing files, writing accepts any name.
 */
#include "frame/FileChoice.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace frame {

QStringList chooseFilesToOpen(QWidget* owner, const QString& caption, const QString& filter,
                              bool several) {
    QFileDialog dialog(owner, caption, QDir::homePath(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString chooseFileToOpen(QWidget* owner, const QString& caption, const QString& filter,
                         const QString& proposed) {
    const QFileInfo file(proposed);
    // A folder, or a path that is gone, is not a file: the dialog then opens in the home folder
    // with nothing selected.
    const bool exists = !proposed.isEmpty() && file.isFile();
    QFileDialog dialog(owner, caption, exists ? file.absolutePath() : QDir::homePath(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (exists) {
        dialog.selectFile(file.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString chooseFileToSave(QWidget* owner, const QString& caption, const QString& filter,
                         const QString& fileName, const QString& suffix) {
    // Given a path to a file, the dialog opens in that file's folder and puts its name in the name
    // field.
    QFileDialog dialog(owner, caption, QDir::home().filePath(fileName), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // In this mode the dialog also asks before an existing file is replaced.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace frame
