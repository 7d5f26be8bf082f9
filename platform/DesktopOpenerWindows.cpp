// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// windows.h first: shellapi.h builds on its types.
#include <shellapi.h>

#include <stdexcept>

#include "base/WideText.h"
#include "platform/DesktopOpener.h"

namespace orvetto {
namespace {

int ShowCommand(ShowState state) {
    return state == ShowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

// The shell's answer: above 32 when it started a program, an error code otherwise.
INT_PTR Open(const std::wstring& target, ShowState state) {
    return reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, ShowCommand(state)));
}

// No program is registered for the file's kind, or its registration names none.
bool NothingToOpenWith(INT_PTR answer) {
    return answer == SE_ERR_NOASSOC || answer == SE_ERR_ASSOCINCOMPLETE;
}

// The shell's "open" verb; it starts the registered program and returns at once. The wide
// function takes every path, whatever the system's ANSI code page lacks.
class Shell final : public DesktopOpener {
public:
    void OpenFile(const std::string& path, ShowState state) override {
        if (NothingToOpenWith(Open(NativePath(path), state))) {
            throw std::runtime_error(CannotOpenText(path));
        }
    }
    void OpenAddress(const std::string& address, ShowState state) override {
        Open(Utf16FromUtf8(address), state);
    }
};

Shell shell;
DesktopOpener* current = &shell;

}  // namespace

DesktopOpener& Opener() {
    return *current;
}

void UseOpener(DesktopOpener* opener) {
    current = opener != nullptr ? opener : &shell;
}

const char* HelpFileName() {
    return "help.chm";
}

}  // namespace orvetto
