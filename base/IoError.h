// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace orvetto {

// A failed file operation. Its text is the run time's English wording for the cause
// ("File not found", "Disk full", "Read beyond end of file", ...), which the error box shows.
class IoError : public std::runtime_error {
public:
    IoError(int errorNumber, std::string path);

    int ErrorNumber() const { return errorNumber_; }
    const std::string& Path() const { return path_; }

private:
    int errorNumber_;
    std::string path_;
};

// Error number used for a file that holds fewer bytes than a whole record.
inline constexpr int kReadBeyondEnd = -100;
// Error number used where a regular file is wanted and the path holds a FIFO, a device or a
// socket; its text names the file.
inline constexpr int kNotRegularFile = -101;
// Error number used for a link that another user made where the program's file belongs: it is
// never followed, as the kernel follows no other user's link in a folder open to all; its text
// names the link.
inline constexpr int kForeignLink = -102;
// Error number used for a file far larger than any the program writes there, which it does not
// read; its text names the file.
inline constexpr int kTooLarge = -103;

std::string IoErrorText(int errorNumber);

}  // namespace orvetto
