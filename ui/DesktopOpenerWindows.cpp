#include <windows.h>

#include "ui/DesktopOpener.h"

namespace orvetto {
namespace {

int ShowCommand(ShowState state) {
    return state == ShowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

// The shell's "open" verb; it starts the registered program and returns at once.
class Shell final : public DesktopOpener {
public:
    void OpenFile(const std::string& path, ShowState state) override { Open(path, state); }
    void OpenAddress(const std::string& address, ShowState state) override { Open(address, state); }

private:
    static void Open(const std::string& target, ShowState state) {
        ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, ShowCommand(state));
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
