/*
 * Carries out the program's file work with POSIX calls. SystemFileSystem() hands out one shared
 * object, whose Open wraps a new descriptor in a File that owns and closes it. Reads and writes
 * carry their own offset, so they share no file position. Fail builds its IoError from errno, so
 * nothing that may change errno can come between a failed call and Fail.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "log/FileSystem.h"
#include "log/IoError.h"

namespace orvetto {
namespace {

[[noreturn]] void Fail(const std::string& path) {
    throw IoError(errno, path);
}

class PosixFile final : public File {
public:
    PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~PosixFile() override { ::close(fd_); }
    // A copy would close the same descriptor a second time, perhaps after it had been given to
    // another file.
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        auto* out = static_cast<char*>(buffer);
        std::size_t done = 0;
        // pread may give fewer bytes than asked, so it is repeated until size is reached or it
        // gives 0 at the end of the file: 100 bytes asked where 60 are left returns 60.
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
        // A partial write goes on from where it stopped; when a later pwrite fails, the bytes
        // already written stay in the file.
        while (done < size) {
            ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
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

private:
    int fd_;
    std::string path_;
};

int OpenFlags(OpenMode mode) {
    switch (mode) {
        case OpenMode::ReadOnly:
            return O_RDONLY;
        case OpenMode::ReadWrite:
            return O_RDWR;
        case OpenMode::CreateReadWrite:
            return O_RDWR | O_CREAT;
        case OpenMode::CreateTruncate:
            return O_RDWR | O_CREAT | O_TRUNC;
    }
    return O_RDONLY;
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        // The mode 0644, less the umask, matters only when the file is created; O_CLOEXEC keeps
        // the descriptor out of programs started with exec.
        int fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
        if (fd < 0) {
            Fail(path);
        }
        return std::make_unique<PosixFile>(fd, path);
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
        // close may change errno, so the error of fsync is saved first and put back for Fail.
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
        // Some file systems leave the type unknown, and a link's type says nothing of its target,
        // so both go on to fstatat, whose flags of 0 follow links.
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
            return false;
        }
        struct stat status {};
        return ::fstatat(::dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
    }

    std::vector<std::string> ListDirectory(const std::string& directory) override {
        DIR* folder = ::opendir(directory.c_str());
        if (folder == nullptr) {
            Fail(directory);
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(folder)) {
            if (IsRegularFile(folder, *entry)) {
                names.emplace_back(entry->d_name);
            }
        }
        ::closedir(folder);
        return names;
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

}  // namespace orvetto
