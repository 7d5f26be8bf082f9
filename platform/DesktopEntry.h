// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace orvetto {

// The Exec value that starts exactly this program, whatever its path holds: the path quoted,
// with `"`, `` ` ``, `$` and `\` escaped inside the quotes and `%` doubled, then written as a
// key-file string (backslashes doubled, line breaks escaped).
std::string DesktopExecValue(const std::string& executablePath);

// The whole autostart entry for the program. It names the program in TryExec too, so a desktop
// skips the entry once the program is gone.
std::string AutostartEntryText(const std::string& executablePath);

}  // namespace orvetto
