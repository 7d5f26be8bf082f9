// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "base/FileSystem.h"
#include "base/IoError.h"
#include "base/WideText.h"

namespace orvetto {
namespace {

// The error numbers of the POSIX layer for the causes Windows reports, so that both give the
// same texts and the callers that look for a missing file find ENOENT on both.
int ErrorNumberOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:  // a missing folder on the way, as ENOENT says on Linux
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_DIRECTORY:  // a file where a folder should be
            return ENOTDIR;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_CANNOT_MAKE:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

[[noreturn]] void Fail(const std::string& path, DWORD error = GetLastError()) {
    throw IoError(ErrorNumberOf(error), path);
}

// Windows reads and writes at most 4 GiB - 1 bytes in one call.
constexpr std::size_t kLargestCall = 1u << 30;

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

class Win32File final : public File {
public:
    Win32File(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~Win32File() override { CloseHandle(handle_); }
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;

    // Each call names its own offset, so no file position is shared between calls.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        auto* out = static_cast<char*>(buffer);
        std::size_t done = 0;
        while (done < size) {
            OVERLAPPED position = At(offset + done);
            DWORD read = 0;
            const auto wanted = static_cast<DWORD>(std::min(size - done, kLargestCall));
            if (!ReadFile(handle_, out + done, wanted, &read, &position)) {
                if (GetLastError() == ERROR_HANDLE_EOF) {
                    break;
                }
                Fail(path_);
            }
            if (read == 0) {
                break;
            }
            done += read;
        }
        return done;
    }

    void WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        const auto* in = static_cast<const char*>(data);
        std::size_t done = 0;
        while (done < size) {
            OVERLAPPED position = At(offset + done);
            DWORD written = 0;
            const auto wanted = static_cast<DWORD>(std::min(size - done, kLargestCall));
            if (!WriteFile(handle_, in + done, wanted, &written, &position)) {
                Fail(path_);
            }
            done += written;
        }
    }

    std::uint64_t Size() override {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle_, &size)) {
            Fail(path_);
        }
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    void Truncate(std::uint64_t size) override {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        if (!SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end)) {
            Fail(path_);
        }
    }

    void Sync() override {
        if (!FlushFileBuffers(handle_)) {
            Fail(path_);
        }
    }

private:
    HANDLE handle_;
    std::string path_;
};

DWORD Disposition(OpenMode mode) {
    switch (mode) {
        case OpenMode::ReadOnly:
        case OpenMode::ReadWrite:
            return OPEN_EXISTING;
        case OpenMode::CreateReadWrite:
        case OpenMode::CreateTruncate:  // emptied once it is known to be a file
            return OPEN_ALWAYS;
        case OpenMode::CreateNew:
            return CREATE_NEW;
    }
    return OPEN_EXISTING;
}

// A new file is made where no entry is; a link (reparse point) there is an entry, not followed.
DWORD Flags(OpenMode mode) {
    return mode == OpenMode::CreateNew ? FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT
                                       : FILE_ATTRIBUTE_NORMAL;
}

DWORD Access(OpenMode mode) {
    return mode == OpenMode::ReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
}

// A folder with its closing separator.
std::wstring FolderPath(const std::string& directory) {
    std::wstring folder = NativePath(directory);
    if (!folder.empty() && folder.back() != L'\\') {
        folder += L'\\';
    }
    return folder;
}

// A link counts as what it leads to; a folder, a device or a dangling link is no file.
bool IsRegularFile(const std::wstring& folder, const WIN32_FIND_DATAW& entry) {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return true;
    }
    HANDLE target = CreateFileW((folder + entry.cFileName).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool regular = GetFileInformationByHandle(target, &information) &&
                         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                         GetFileType(target) == FILE_TYPE_DISK;
    CloseHandle(target);
    return regular;
}

class Win32FileSystem final : public FileSystem {
public:
    // Files are shared for reading, writing and deleting, as POSIX files are; the program opens
    // each within one operation only.
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        HANDLE handle = CreateFileW(NativePath(path).c_str(), Access(mode),
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    Disposition(mode), Flags(mode), nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            Fail(path);
        }
        // A device name such as CON or NUL in place of a file would never end or never hold
        // a record: only files on a disk are taken.
        if (GetFileType(handle) != FILE_TYPE_DISK) {
            CloseHandle(handle);
            Fail(path, ERROR_ACCESS_DENIED);
        }
        auto file = std::make_unique<Win32File>(handle, path);
        if (mode == OpenMode::CreateTruncate) {
            file->Truncate(0);
        }
        return file;
    }

    // The replacing rename returns only once it is on the disk, which is what makes the
    // replacement of a file durable here; the folder needs no flush of its own.
    void Rename(const std::string& from, const std::string& to) override {
        if (!MoveFileExW(NativePath(from).c_str(), NativePath(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            Fail(to);
        }
    }

    void Remove(const std::string& path) override {
        if (!DeleteFileW(NativePath(path).c_str())) {
            Fail(path);
        }
    }

    // Windows has no flush of a folder for a program without administrative rights, and the
    // renames are written through already; what remains is to report a folder that is gone.
    void SyncDirectory(const std::string& directory) override {
        const DWORD attributes = GetFileAttributesW(NativePath(directory).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            Fail(directory);
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            Fail(directory, ERROR_DIRECTORY);
        }
    }

    std::vector<std::string> ListDirectory(const std::string& directory) override {
        const std::wstring folder = FolderPath(directory);
        WIN32_FIND_DATAW entry{};
        HANDLE search = FindFirstFileW((folder + L'*').c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_NOT_FOUND) {
                return {};  // a drive's root has no "." entry, so an empty one matches nothing
            }
            Fail(directory);
        }
        std::vector<std::string> names;
        do {
            if (IsRegularFile(folder, entry)) {
                names.push_back(Utf8FromUtf16(entry.cFileName));
            }
        } while (FindNextFileW(search, &entry));
        const DWORD error = GetLastError();
        FindClose(search);
        if (error != ERROR_NO_MORE_FILES) {
            Fail(directory, error);
        }
        return names;
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static Win32FileSystem fileSystem;
    return fileSystem;
}

}  // namespace orvetto
