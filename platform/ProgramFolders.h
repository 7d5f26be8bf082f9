// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace orvetto {

// Where the program keeps its files: beside its executable while that folder can be written to
// and is not the system's folder of programs, otherwise (an installed program) in the user's
// data folder, which is created when missing: on Linux $XDG_DATA_HOME/Orvetto, by default
// ~/.local/share/Orvetto; on Windows %LOCALAPPDATA%\Orvetto, also for a program in Program Files
// that could write there. Ends in a separator.
std::string DataFolder(const std::string& executableFolder);
// The same folder, found without creating it, for readers that must change nothing.
std::string DataFolderPath(const std::string& executableFolder);

// The help file: the one beside the executable, or else (Linux) the one installed with the
// program.
std::string HelpFile(const std::string& executableFolder);

}  // namespace orvetto
