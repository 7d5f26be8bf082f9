// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/IoError.h"

#include <cerrno>

namespace orvetto {

// Turns error numbers into the text an IoError carries. The constructor asks MessageFor, which
// words the causes that name their path and leaves the rest to IoErrorText, where several errno
// values share one phrase. The program's own numbers are negative and errno values positive, so
// both fit in one switch without clashing.
std::string IoErrorText(int errorNumber) {
    switch (errorNumber) {
        case kReadBeyondEnd:
            return "Read beyond end of file";
        case ENOENT:
            return "File not found";
        case ENOTDIR:
            return "Path not found";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EACCES:
        case EPERM:
        case EEXIST:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return "File access denied";
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return "Disk full";
        case ENAMETOOLONG:
            return "Invalid filename";
        case EBADF:
            return "File not open";
        case kNotRegularFile:
            return "Not a regular file";
        case kForeignLink:
            return "Link of another user";
        case kTooLarge:
            return "File too large";
        default:
            return "I/O error " + std::to_string(errorNumber);
    }
}

namespace {

std::string MessageFor(int errorNumber, const std::string& path) {
    if (errorNumber == kNotRegularFile) {
        // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
        // kept; "/tmp/a" gives "a".
        return path.substr(path.find_last_of('/') + 1) + " is not a regular file";
    }
    if (errorNumber == kForeignLink) {
        return path + " is a link of another user and is not followed";
    }
    if (errorNumber == kTooLarge) {
        return path.substr(path.find_last_of('/') + 1) + " is too large to read";
    }
    return IoErrorText(errorNumber);
}

}  // namespace

// The base class is initialized first, so MessageFor reads path before path_ moves its content
// away.
IoError::IoError(int errorNumber, std::string path)
    : std::runtime_error(MessageFor(errorNumber, path)),
      errorNumber_(errorNumber),
      path_(std::move(path)) {}

}  // namespace orvetto
