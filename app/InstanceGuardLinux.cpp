#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QStandardPaths>

#include "app/InstanceGuard.h"

namespace orvetto {
namespace {

// An exclusive lock on a file in the user's own runtime folder, which no other user can enter.
// The kernel drops the lock with the last descriptor, so a copy that is killed leaves none.
class LockedFile final : public InstanceGuard {
public:
    explicit LockedFile(int fd) : fd_(fd) {}
    ~LockedFile() override { ::close(fd_); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

private:
    int fd_;
};

}  // namespace

std::unique_ptr<InstanceGuard> AcquireInstanceGuard() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return nullptr;
    }
    const QByteArray path = (folder + "/MYPROGRAM_CHECKEXIST").toLocal8Bit();
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<LockedFile>(fd);
}

}  // namespace orvetto
