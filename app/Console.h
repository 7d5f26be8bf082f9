// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace orvetto {

// The program's arguments in UTF-8, as the file layer takes paths, whatever the system's code
// page for programs that ask in bytes.
std::vector<std::string> ArgumentsInUtf8(int argc, char* argv[]);

// Lets what the command line prints reach the console it was started from. The Windows program
// belongs to the GUI subsystem, which opens no console window and has no console of its own;
// where its output is not already sent to a file or a pipe, it takes the console of the program
// that started it, if there is one, and writes UTF-8 to it.
void PrintToStartingConsole();

}  // namespace orvetto
