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

// Refuses a place a file cannot go to before anything is written: a missing
// folder, a folder that is not writable, a file there that is read-only or
// not a file. Raises EPdfFile with the message the user sees.
void checkPlace(const QString& path);

// Raises EPdfFile for the file at path: message (%1 the file, %2 detail or,
// without one, the file's folder), then what became of a file already there.
[[noreturn]] void failFile(const QString& path, const char* message, const QString& detail = {});

// Raises EPdfFile for a write that failed with the system's error code: a
// full disk, a place not writable, or else the system's own reason.
[[noreturn]] void failWriting(const QString& path, int error);

// Puts contents at path as a whole file, as a PDF file of sheets is put
// there: a place the file cannot go to is refused before anything is
// written, and any failure leaves what the place held (a full disk, or any
// other fault, named). Raises EPdfFile with the same messages.
void replaceFile(const QString& path, const QByteArray& contents);

}  // namespace printing
