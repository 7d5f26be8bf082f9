// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopEntry.h"

namespace orvetto {
namespace {

std::string QuotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
        // In an Exec value a single `%` starts a field code, so `50%` has to be written `50%%`.
        if (c == '%') {
            quoted += '%';
        }
    }
    return quoted + '"';
}

std::string KeyFileString(const std::string& value) {
    std::string escaped;
    for (char c : value) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

// The order matters: a reader undoes the key-file escapes first and the quoting second. A `$` in
// the path becomes `\$` and then `\\$`, and one backslash ends up as four.
std::string DesktopExecValue(const std::string& executablePath) {
    return KeyFileString(QuotedArgument(executablePath));
}

// TryExec holds a plain path, not a command line, so it gets the key-file escapes alone; quotes or
// a doubled `%` there would name a different file.
std::string AutostartEntryText(const std::string& executablePath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orvetto\n"
           "Comment=Counts the time online over dial-up style links\n"
           "Exec=" +
           DesktopExecValue(executablePath) +
           "\n"
           "TryExec=" +
           KeyFileString(executablePath) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace orvetto
