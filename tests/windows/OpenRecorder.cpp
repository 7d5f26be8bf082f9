// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the program the shell starts for a file or an address: it writes what it was
// handed and how it was asked to show itself to the file named in ORVETTO_OPEN_RECORD.
#include <windows.h>
// windows.h first: shellapi.h builds on its types.
#include <shellapi.h>

#include <string>

int main() {
    wchar_t record[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ORVETTO_OPEN_RECORD", record, MAX_PATH) == 0) {
        return 1;
    }
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    STARTUPINFOW startup{};
    GetStartupInfoW(&startup);
    std::wstring text = std::to_wstring(startup.wShowWindow) + L'\n';
    for (int i = 1; i < count; ++i) {
        text += std::wstring(arguments[i]) + L'\n';
    }
    const std::wstring partial = std::wstring(record) + L".part";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
              nullptr);
    CloseHandle(file);
    MoveFileExW(partial.c_str(), record, MOVEFILE_REPLACE_EXISTING);
    return 0;
}
