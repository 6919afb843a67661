#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The files the user chooses to read or to write, in a dialog of the
// toolkit's own (the same on every desktop, and in Portuguese) that opens in
// the user's home folder.
namespace frame {

// One file or several to read; none when the dialog is cancelled.
QStringList chooseFilesToOpen(QWidget* owner, const QString& caption, const QString& filter,
                              bool several);

// One file to read, proposed (selected in its folder) when it exists; ""
// when the dialog is cancelled.
QString chooseFileToOpen(QWidget* owner, const QString& caption, const QString& filter,
                         const QString& proposed);

// The file to write, proposed as fileName and given suffix when typed
// without one; "" when the dialog is cancelled.
QString chooseFileToSave(QWidget* owner, const QString& caption, const QString& filter,
                         const QString& fileName, const QString& suffix);

}  // namespace frame
