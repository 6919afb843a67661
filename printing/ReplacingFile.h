#pragma once

#include <QByteArray>
#include <QString>

namespace printing {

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

}  // namespace printing
