#pragma once

#include <cerrno>

namespace frame {

// Why a file could not be written, as the messages tell it: told by the
// system's error code, never by its words, which change with the language.
enum class FileFault { DiskFull, ReadOnly, Other };

inline FileFault faultOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return FileFault::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileFault::ReadOnly;
        default:
            return FileFault::Other;
    }
}

}  // namespace frame
