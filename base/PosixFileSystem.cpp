// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "base/FileSystem.h"
#include "base/IoError.h"

namespace orvetto {
namespace {

[[noreturn]] void Fail(const std::string& path) {
    throw IoError(errno, path);
}

class PosixFile final : public File {
public:
    PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~PosixFile() override { ::close(fd_); }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        auto* out = static_cast<char*>(buffer);
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                Fail(path_);
            }
            if (n == 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    void WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        const auto* in = static_cast<const char*>(data);
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                Fail(path_);
            }
            if (n == 0) {  // a disk that takes no more bytes would be asked again forever
                errno = ENOSPC;
                Fail(path_);
            }
            done += static_cast<std::size_t>(n);
        }
    }

    std::uint64_t Size() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            Fail(path_);
        }
        return static_cast<std::uint64_t>(info.st_size);
    }

    void Truncate(std::uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
            Fail(path_);
        }
    }

    void Sync() override {
        if (::fsync(fd_) != 0) {
            Fail(path_);
        }
    }

    // The read and write bits only: a replacement never gains set-id or sticky bits.
    void TakeAccessOf(const std::string& path) override {
        struct stat replaced {};
        if (::stat(path.c_str(), &replaced) != 0) {
            return;
        }
        if (::fchown(fd_, replaced.st_uid, replaced.st_gid) != 0 &&
            ::fchown(fd_, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
            // Not the program's to give (only root's may, or a group of its own): the
            // replacement stays the program's, as every file it makes.
        }
        if (::fchmod(fd_, replaced.st_mode & 0777) != 0) {
            // A disk without such rights (FAT): the replacement is written all the same.
        }
    }

private:
    int fd_;
    std::string path_;
};

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
// A folder open for listing, closed however the listing ends.
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

int OpenFlags(OpenMode mode) {
    switch (mode) {
        case OpenMode::ReadOnly:
            return O_RDONLY;
        case OpenMode::ReadWrite:
            return O_RDWR;
        case OpenMode::CreateReadWrite:
        case OpenMode::CreateTruncate:
            return O_RDWR | O_CREAT;
        case OpenMode::CreateNew:
            return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
    }
    return O_RDONLY;
}

// Opens without waiting (a FIFO would block the opening until a writer comes) and keeps the
// descriptor only for a regular file. Emptying comes after that check, so nothing else is
// ever truncated.
// A link that another user made is never followed: in a folder others can write to, it could
// lead the program's writes into any file of the user's.
void RefuseForeignLink(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
        errno = kForeignLink;
        Fail(path);
    }
}

int OpenRegularFile(const std::string& path, OpenMode mode) {
    RefuseForeignLink(path);
    int fd = ::open(path.c_str(), OpenFlags(mode) | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ENXIO) {  // a socket
            errno = kNotRegularFile;
        }
        Fail(path);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        int error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        errno = error;
        Fail(path);
    }
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (mode == OpenMode::CreateTruncate && ::ftruncate(fd, 0) != 0)) {
        int error = errno;
        ::close(fd);
        errno = error;
        Fail(path);
    }
    return fd;
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        return std::make_unique<PosixFile>(OpenRegularFile(path, mode), path);
    }

    void Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0) {
            Fail(to);
        }
    }

    void Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0) {
            Fail(path);
        }
    }

    void SyncDirectory(const std::string& directory) override {
        int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            Fail(directory);
        }
        int result = ::fsync(fd);
        int error = errno;
        ::close(fd);
        if (result != 0) {
            errno = error;
            Fail(directory);
        }
    }

    // A link counts as what it leads to; a folder, a FIFO or a dangling link is no file.
    static bool IsRegularFile(DIR* folder, const dirent& entry) {
        if (entry.d_type == DT_REG) {
            return true;
        }
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
            return false;
        }
        struct stat status {};
        return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
    }

    std::vector<std::string> ListDirectory(const std::string& directory) override {
        const OpenFolder folder(::opendir(directory.c_str()));
        if (!folder) {
            Fail(directory);
        }
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = ::readdir(folder.get())) {
            if (IsRegularFile(folder.get(), *entry)) {
                names.emplace_back(entry->d_name);
            }
            errno = 0;
        }
        if (errno != 0) {  // a listing cut short is a failure, not a folder with fewer files
            Fail(directory);
        }
        return names;
    }

    std::string ResolveLinks(const std::string& path) override {
        constexpr int kMostLinks = 40;  // as the kernel allows in one path
        std::string resolved = path;
        for (int links = 0; links < kMostLinks; ++links) {
            struct stat info {};
            if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
                return resolved;
            }
            RefuseForeignLink(resolved);
            std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
            ssize_t length = ::readlink(resolved.c_str(), target.data(), target.size());
            if (length < 0) {
                Fail(resolved);
            }
            target.resize(static_cast<std::size_t>(length));
            if (target.empty() || target.front() != '/') {
                target.insert(0, resolved, 0, resolved.find_last_of('/') + 1);
            }
            resolved = std::move(target);
        }
        errno = ELOOP;
        Fail(path);
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace orvetto
