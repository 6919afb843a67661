#pragma once

#include <QByteArray>
#include <QString>

#include "frame/ReplacingFile.h"

namespace printing {

// The program's one writer of whole files.
using frame::ReplacingFile;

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
