#pragma once

// The program's one writer of whole files, for every layer: header only, so
// that the lowest layer's files and the PDF files use the same steps.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace frame {

// A file written beside its place and put there whole, or not at all. The
// new contents go to a hidden file in the same folder, made when this is
// constructed; commit writes them, makes sure they are on the disk and only
// then puts the file in the place, in one step. Until then, and whenever a
// step fails, the place keeps whatever it held, and the hidden file is
// removed. Every failure keeps the system's error code (errno).
class ReplacingFile {
  public:
    explicit ReplacingFile(QString path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Whether the hidden file could be made; error() says why not.
    bool isOpen() const { return fd_ >= 0; }
    // Writes contents, flushes them to the disk and puts the file in place.
    bool commit(const QByteArray& contents);
    // The hidden file, for a writer that writes it itself (one that streams
    // a long file rather than hold it whole); then commitWritten flushes it
    // to the disk and puts it in place.
    int fd() const { return fd_; }
    bool commitWritten();
    // The error code of the step that failed, 0 when none has.
    int error() const { return error_; }

  private:
    bool fail();
    void discard() noexcept;

    QString path_;
    QByteArray temporary_;  // the hidden file's path, in the system's encoding
    int fd_ = -1;
    int error_ = 0;
};

namespace replacing {

// The mode a new file gets: what the place's file had, or what the user's
// file-creation mask leaves of read and write for all.
inline mode_t modeFor(const QByteArray& place) {
    struct stat existing {};
    if (::stat(place.constData(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

inline bool writeAll(int fd, const char* data, qint64 size) {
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
inline void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

}  // namespace replacing

inline ReplacingFile::ReplacingFile(QString path) : path_(std::move(path)) {
    const QFileInfo place(path_);
    temporary_ = QFile::encodeName(place.absolutePath() + QStringLiteral("/.") + place.fileName() +
                                   QStringLiteral(".XXXXXX"));
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
    }
}

inline ReplacingFile::~ReplacingFile() {
    discard();
}

inline bool ReplacingFile::fail() {
    error_ = errno;
    discard();
    return false;
}

inline void ReplacingFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
        temporary_.clear();
    }
}

inline bool ReplacingFile::commit(const QByteArray& contents) {
    if (fd_ < 0) {
        return false;
    }
    if (!replacing::writeAll(fd_, contents.constData(), contents.size())) {
        return fail();
    }
    return commitWritten();
}

inline bool ReplacingFile::commitWritten() {
    if (fd_ < 0) {
        return false;
    }
    const QByteArray place = QFile::encodeName(QFileInfo(path_).absoluteFilePath());
    if (::fchmod(fd_, replacing::modeFor(place)) != 0 || ::fsync(fd_) != 0) {
        return fail();
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temporary_.constData(), place.constData()) != 0) {
        return fail();
    }
    temporary_.clear();
    replacing::syncFolder(QFile::encodeName(QFileInfo(path_).absolutePath()));
    return true;
}

}  // namespace frame
