// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// windows.h first: the shell's headers build on its types.
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

#include "base/WideText.h"
#include "platform/DesktopOpener.h"
#include "platform/ProgramFolders.h"

namespace orvetto {
namespace {

std::wstring KnownFolder(REFKNOWNFOLDERID id, DWORD flags) {
    PWSTR path = nullptr;
    std::wstring folder;
    if (SHGetKnownFolderPath(id, flags, nullptr, &path) == S_OK) {
        folder = path;
    }
    CoTaskMemFree(path);
    return folder;
}

std::wstring FullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    }
    full.resize(length);
    return full;
}

bool StartsWithFolder(const std::wstring& path, std::wstring folder) {
    if (folder.empty()) {
        return false;
    }
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    return path.size() >= folder.size() &&
           CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                                static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// The system's folders of installed programs, which a program started with administrative
// rights could write to as well.
bool InProgramFiles(const std::wstring& folder) {
    return StartsWithFolder(folder, KnownFolder(FOLDERID_ProgramFiles, 0)) ||
           StartsWithFolder(folder, KnownFolder(FOLDERID_ProgramFilesX86, 0));
}

// Asks the file system itself: the folder's access rights, a read-only volume and the
// attributes all decide whether a new file can be made there, which no look at the flags does.
bool CanCreateFileIn(const std::wstring& folder) {
    std::wstring probe = folder;
    if (!probe.empty() && probe.back() != L'\\') {
        probe += L'\\';
    }
    probe += L"Orvetto-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

// A folder as the program names its paths: UTF-8, with forward slashes, ending in one.
std::string ProgramForm(const std::wstring& folder) {
    std::string path = Utf8FromUtf16(folder);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

// The user's folder when the program's own is not to be used; nothing when the system names
// none, and the program's folder serves then.
std::wstring UsersFolder(const std::string& executableFolder) {
    const std::wstring folder =
        executableFolder.empty() ? std::wstring() : FullPath(NativePath(executableFolder));
    if (!folder.empty() && !InProgramFiles(folder) && CanCreateFileIn(folder)) {
        return {};
    }
    const std::wstring local = KnownFolder(FOLDERID_LocalAppData, 0);
    return local.empty() ? local : local + L"\\Orvetto";
}

}  // namespace

std::string ProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::string file = Utf8FromUtf16(path);
    std::replace(file.begin(), file.end(), '\\', '/');
    return file;
}

// The look at the program's folder makes a file there and deletes it at once; it changes
// nothing that is stored.
std::string DataFolderPath(const std::string& executableFolder) {
    const std::wstring users = UsersFolder(executableFolder);
    return users.empty() ? executableFolder : ProgramForm(users);
}

std::string DataFolder(const std::string& executableFolder) {
    const std::wstring users = UsersFolder(executableFolder);
    if (users.empty()) {
        return executableFolder;
    }
    SHCreateDirectoryExW(nullptr, users.c_str(), nullptr);
    return ProgramForm(users);
}

std::vector<std::string> HelpFilePlaces(const std::string& executableFolder) {
    return {executableFolder + HelpFileName()};
}

}  // namespace orvetto
