#include <windows.h>
// windows.h first: shellapi.h builds on its types.
#include <shellapi.h>

#include "log/WideText.h"
#include "ui/DesktopOpener.h"

namespace orvetto {
namespace {

int ShowCommand(ShowState state) {
    return state == ShowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

void Open(const std::wstring& target, ShowState state) {
    ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, ShowCommand(state));
}

// The shell's "open" verb; it starts the registered program and returns at once. The wide
// function takes every path, whatever the system's ANSI code page lacks.
class Shell final : public DesktopOpener {
public:
    void OpenFile(const std::string& path, ShowState state) override {
        Open(NativePath(path), state);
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
