// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orvetto::bench {

// Counts a file's bytes by reading to its end through one reused buffer with plain system calls. A
// read may return less than the buffer holds, so only 0 ends the loop, and an interrupted read is
// tried again.
std::uint64_t PlainReader::Read(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), path);
    }
    std::uint64_t total = 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer_.data(), buffer_.size());
        if (got > 0) {
            total += static_cast<std::uint64_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            // Saved first, since close may overwrite errno.
            int error = errno;
            ::close(fd);
            throw std::system_error(error, std::generic_category(), path);
        }
    }
    ::close(fd);
    return total;
}

}  // namespace orvetto::bench
