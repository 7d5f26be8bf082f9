// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace orvetto {

// Where the program keeps its files: beside its executable while that folder can be written to
// and is not the system's folder of programs, otherwise (an installed program) in the user's
// data folder, which is created when missing: on Linux $XDG_DATA_HOME/Orvetto, by default
// ~/.local/share/Orvetto; on Windows %LOCALAPPDATA%\Orvetto, also for a program in Program Files
// that could write there. Ends in a separator.
// An empty executable folder (the system could not name it) is an installed program's.
std::string DataFolder(const std::string& executableFolder);
// The same folder, found without creating it, for readers that must change nothing.
std::string DataFolderPath(const std::string& executableFolder);

// The running program's own file as the system names it: on Linux the bytes of /proc/self/exe,
// which no text conversion may lose (a folder's name need not be UTF-8); on Windows its UTF-8,
// with '/' between folders. Empty when the system cannot tell.
std::string ProgramFile();
// The folder of ProgramFile, ending in a separator; empty when that is unknown.
inline std::string ProgramFolder() {
    const std::string file = ProgramFile();
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Where the help file may be, in the order to look: beside the executable, then (Linux) where the
// package installs it.
std::vector<std::string> HelpFilePlaces(const std::string& executableFolder);

}  // namespace orvetto
