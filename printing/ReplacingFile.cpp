#include "printing/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include "frame/FileFault.h"
#include "printing/PrinterException.h"
#include "printing/PrintingTexts.h"

namespace printing {

// The failure message for the file at path: the fault, then what became of
// a file already there.
[[noreturn]] void failFile(const QString& path, const char* message, const QString& detail) {
    const QFileInfo file(path);
    QString text =
        QString::fromUtf8(message).arg(QDir::toNativeSeparators(file.absoluteFilePath()));
    if (text.contains(QLatin1String("%2"))) {
        text = text.arg(detail.isEmpty() ? QDir::toNativeSeparators(file.absolutePath()) : detail);
    }
    if (file.exists()) {
        text += QString::fromUtf8(texts::kPdfExistingKept);
    }
    throw EPdfFile(text.toStdString());
}

// Refuses a place the file cannot go to before anything is written: a
// missing folder, a folder that is not writable, a file there that is
// read-only (by its mode, whoever asks) or not a file.
void checkPlace(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) {
        failFile(path, texts::kPdfNoFolder);
    }
    if (!folder.isWritable()) {
        failFile(path, texts::kPdfFolderReadOnly);
    }
    const bool readOnly = !file.permission(QFileDevice::WriteOwner) || !file.isWritable();
    if (file.exists() && (!file.isFile() || readOnly)) {
        failFile(path, texts::kPdfFileReadOnly);
    }
}

// Told by the system's error code, never by its words, which change with
// the language.
[[noreturn]] void failWriting(const QString& path, int error) {
    switch (frame::faultOf(error)) {
        case frame::FileFault::DiskFull:
            failFile(path, texts::kPdfDiskFull);
        case frame::FileFault::ReadOnly:
            failFile(path, texts::kPdfFolderReadOnly);
        case frame::FileFault::Other:
            break;
    }
    failFile(path, texts::kPdfNotWritten, QString::fromLocal8Bit(std::strerror(error)));
}

void replaceFile(const QString& path, const QByteArray& contents) {
    checkPlace(path);
    ReplacingFile file(path);
    if (!file.isOpen() || !file.commit(contents)) {
        failWriting(path, file.error());
    }
}

}  // namespace printing
