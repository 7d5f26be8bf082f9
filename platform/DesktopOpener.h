// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace orvetto {

enum class ShowState { Normal, Maximized };

// Hands a file or an address to the desktop, which opens it with the program registered for it
// (help viewer, web browser, e-mail program) and does not wait. An address the desktop cannot
// open stays unopened; tests put their own opener in place to see what would be opened.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Where the desktop tells that it has nothing to open the file with, raises
    // std::runtime_error with CannotOpenText.
    virtual void OpenFile(const std::string& path, ShowState state) = 0;
    virtual void OpenAddress(const std::string& address, ShowState state) = 0;
};

DesktopOpener& Opener();
// Puts another opener in place (nullptr brings the desktop's back).
void UseOpener(DesktopOpener* opener);

// The error's text, in the program's language: the file's path, and that nothing opens it.
inline std::string CannotOpenText(const std::string& path) {
    return "Не удалось открыть \"" + path + "\": в системе нет программы, которая его открывает";
}

// The help file beside the program, in the form this desktop opens.
const char* HelpFileName();

}  // namespace orvetto
