// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <memory>

#include "app/Console.h"
#include "base/WideText.h"

namespace orvetto {

// argv holds the arguments in the ANSI code page, which has no room for every letter of a path;
// the system keeps them whole in UTF-16.
std::vector<std::string> ArgumentsInUtf8(int argc, char* argv[]) {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    if (!wide || count != argc) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(Utf8FromUtf16(wide.get()[i]));
    }
    return arguments;
}

namespace {

// A handle the starter gave for a stream: a redirection to a file or a pipe.
bool StreamGiven(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void PrintToStartingConsole() {
    const bool outputGiven = StreamGiven(STD_OUTPUT_HANDLE);
    const bool errorsGiven = StreamGiven(STD_ERROR_HANDLE);
    if ((outputGiven && errorsGiven) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    SetConsoleOutputCP(CP_UTF8);
    if (!outputGiven) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (!errorsGiven) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

}  // namespace orvetto
