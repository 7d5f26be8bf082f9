// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <string>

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

std::wstring Wide(const std::string& utf8) {
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace

std::unique_ptr<InstanceGuard> LockDataFolder(const std::string& folder) {
    HANDLE file = CreateFileW(Wide(folder + "Data.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        return std::make_unique<OpenLockFile>(file);
    }
    if (GetLastError() == ERROR_SHARING_VIOLATION) {
        return nullptr;
    }
    return std::make_unique<InstanceGuard>();  // a read-only folder: nothing can be written there
}

}  // namespace orvetto
