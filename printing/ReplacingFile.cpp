#include "printing/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frame/FileFault.h"
#include "printing/PrinterException.h"

namespace printing {

namespace {

// The mode a new file gets: what the place's file had, or what the user's
// file-creation mask leaves of read and write for all.
mode_t modeFor(const QByteArray& place) {
    struct stat existing {};
    if (::stat(place.constData(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The folder's entry for the file is made durable too; a file system that
// cannot sync a folder is no failure.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

ReplacingFile::ReplacingFile(QString path) : path_(std::move(path)) {
    const QFileInfo place(path_);
    temporary_ = QFile::encodeName(place.absolutePath() + QStringLiteral("/.") + place.fileName() +
                                   QStringLiteral(".XXXXXX"));
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
    }
}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::fail() {
    error_ = errno;
    discard();
    return false;
}

void ReplacingFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}

bool ReplacingFile::commit(const QByteArray& contents) {
    if (fd_ < 0) {
        return false;
    }
    const QByteArray place = QFile::encodeName(QFileInfo(path_).absoluteFilePath());
    if (::fchmod(fd_, modeFor(place)) != 0 ||
        !writeAll(fd_, contents.constData(), contents.size()) || ::fsync(fd_) != 0) {
        return fail();
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temporary_.constData(), place.constData()) != 0) {
        return fail();
    }
    temporary_.clear();
    syncFolder(QFile::encodeName(QFileInfo(path_).absolutePath()));
    return true;
}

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
        text += QString::fromUtf8(messages::kPdfExistingKept);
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
        failFile(path, messages::kPdfNoFolder);
    }
    if (!folder.isWritable()) {
        failFile(path, messages::kPdfFolderReadOnly);
    }
    const bool readOnly = !file.permission(QFileDevice::WriteOwner) || !file.isWritable();
    if (file.exists() && (!file.isFile() || readOnly)) {
        failFile(path, messages::kPdfFileReadOnly);
    }
}

// Told by the system's error code, never by its words, which change with
// the language.
[[noreturn]] void failWriting(const QString& path, int error) {
    switch (frame::faultOf(error)) {
        case frame::FileFault::DiskFull:
            failFile(path, messages::kPdfDiskFull);
        case frame::FileFault::ReadOnly:
            failFile(path, messages::kPdfFolderReadOnly);
        case frame::FileFault::Other:
            break;
    }
    failFile(path, messages::kPdfNotWritten, QString::fromLocal8Bit(std::strerror(error)));
}

void replaceFile(const QString& path, const QByteArray& contents) {
    checkPlace(path);
    ReplacingFile file(path);
    if (!file.isOpen() || !file.commit(contents)) {
        failWriting(path, file.error());
    }
}

}  // namespace printing
