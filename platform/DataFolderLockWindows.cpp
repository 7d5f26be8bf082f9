// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <string>

#include "base/WideText.h"
#include "platform/InstanceGuard.h"

namespace orvetto {
namespace {

// Data.lock opened with no sharing: a second open fails until the system closes the handle at
// the end of the process, however it ends.
class OpenLockFile final : public InstanceGuard {
public:
    explicit OpenLockFile(HANDLE file) : file_(file) {}
    ~OpenLockFile() override { CloseHandle(file_); }
    OpenLockFile(const OpenLockFile&) = delete;
    OpenLockFile& operator=(const OpenLockFile&) = delete;

private:
    HANDLE file_;
};

std::wstring LockPath(const std::string& folder) {
    return Utf16FromUtf8(folder + "Data.lock");
}

}  // namespace

// A lock held elsewhere is tried again for a while: a reader asking whether the lock is held
// opens the file for an instant, which must not look like a running copy to one that starts then.
std::unique_ptr<InstanceGuard> LockDataFolder(const std::string& folder) {
    constexpr int kTries = 50;
    constexpr DWORD kPauseMilliseconds = 4;
    for (int tried = 1;; ++tried) {
        HANDLE file = CreateFileW(LockPath(folder).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return std::make_unique<OpenLockFile>(file);
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION) {
            return std::make_unique<InstanceGuard>();  // a read-only folder: nothing written there
        }
        if (tried == kTries) {
            return nullptr;
        }
        Sleep(kPauseMilliseconds);
    }
}

bool DataFolderInUse(const std::string& folder) {
    HANDLE file = CreateFileW(LockPath(folder).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return GetLastError() == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(file);
    return false;
}

}  // namespace orvetto
