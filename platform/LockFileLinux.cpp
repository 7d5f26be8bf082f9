// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/LockFile.h"

namespace orvetto {
namespace {

class LockedDescriptor final : public InstanceGuard {
public:
    explicit LockedDescriptor(int fd) : fd_(fd) {}
    ~LockedDescriptor() override { ::close(fd_); }
    LockedDescriptor(const LockedDescriptor&) = delete;
    LockedDescriptor& operator=(const LockedDescriptor&) = delete;

private:
    int fd_;
};

// A lock held elsewhere is tried again for a while: a reader asking whether the lock is held
// holds it for an instant, which must not look like a running copy to one that starts then.
FileLock Lock(int fd) {
    constexpr int kTries = 50;
    constexpr struct timespec kPause = {0, 4'000'000};
    for (int tried = 1; ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++tried) {
        const bool held = errno == EWOULDBLOCK;
        if (!held || tried == kTries) {
            ::close(fd);
            return {held ? LockOutcome::HeldElsewhere : LockOutcome::Unusable, nullptr};
        }
        ::nanosleep(&kPause, nullptr);
    }
    return {LockOutcome::Taken, std::make_unique<LockedDescriptor>(fd)};
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileLock LockFileAt(const std::string& path) {
    // A few rounds: a copy started at the same moment may replace a planted entry in between.
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        struct stat opened {};
        if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
            ::close(fd);
            fd = -1;
            errno = ELOOP;
        }
        if (fd < 0) {
            if ((errno != ELOOP && errno != ENXIO) ||
                (::unlink(path.c_str()) != 0 && errno != ENOENT)) {
                return {};
            }
            continue;  // a link, a FIFO, a device, a socket: gone now, make the file anew
        }
        FileLock lock = Lock(fd);
        // The lock counts only while the path still names the locked file: one that another copy
        // removed as planted in the meantime is tried again.
        struct stat named {};
        if (lock.outcome != LockOutcome::Taken ||
            (::lstat(path.c_str(), &named) == 0 && SameFile(named, opened))) {
            return lock;
        }
    }
    return {};
}

FileLock LockFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    return Lock(fd);
}

bool LockHeldOn(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace orvetto
