// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the Remote Access library, loaded by the probe in place of the system's: it
// answers as the service does for the number of connections the test asks for in
// ORVETTO_FAKE_RAS ("<connections>" or "<connections>,<return code>"), or, for a test that
// changes the answer while the program runs, in the file that ORVETTO_FAKE_RAS_FILE names.
#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

constexpr DWORD kEntrySize =
    708;  // RASCONNA as the x86-64 headers of Windows 7 and later lay it out
constexpr DWORD kBufferTooSmall = 603;
constexpr DWORD kInvalidSize = 632;

struct Answer {
    DWORD connections = 0;
    DWORD result = 0;
};

// The file's first bytes as text; empty when it cannot be read.
void ReadAnswerFile(const wchar_t* path, wchar_t* text, int length) {
    char bytes[32] = {};
    DWORD read = 0;
    const HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    ReadFile(file, bytes, sizeof bytes - 1, &read, nullptr);
    CloseHandle(file);
    MultiByteToWideChar(CP_ACP, 0, bytes, -1, text, length);
}

Answer AskedFor() {
    wchar_t text[64] = {};
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ORVETTO_FAKE_RAS_FILE", path, MAX_PATH) > 0) {
        ReadAnswerFile(path, text, 64);
    } else {
        GetEnvironmentVariableW(L"ORVETTO_FAKE_RAS", text, 64);
    }
    Answer answer;
    if (text[0] != L'\0') {
        unsigned connections = 0;
        unsigned result = 0;
        const int read = std::swscanf(text, L"%u,%u", &connections, &result);
        answer.connections = connections;
        answer.result = read == 2 ? result : 0;
    }
    return answer;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI
    RasEnumConnectionsA(void* entries, DWORD* size, DWORD* count) {
    DWORD entrySize = 0;
    std::memcpy(&entrySize, entries, sizeof entrySize);
    if (entrySize != kEntrySize) {
        return kInvalidSize;
    }
    const Answer answer = AskedFor();
    *count = answer.connections;
    if (*size < answer.connections * kEntrySize) {
        *size = answer.connections * kEntrySize;
        return kBufferTooSmall;
    }
    return answer.result;
}
