// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Console.h"

namespace orvetto {

// Paths are bytes to Linux and the program's texts are UTF-8: the arguments are taken as they
// come.
std::vector<std::string> ArgumentsInUtf8(int argc, char* argv[]) {
    return {argv + 1, argv + argc};
}

// A terminal is the standard output already.
void PrintToStartingConsole() {}

}  // namespace orvetto
