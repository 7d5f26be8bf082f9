// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvetto::powercut {

// One call of the program on a file of its folder or on the folder itself.
struct Call {
    enum class Kind { Open, Write, Truncate, Sync, Rename, Unlink, Close };
    Kind kind = Kind::Close;
    double time = 0;   // seconds of the wall clock
    int run = 0;       // which start of the program made it, from 0
    std::string name;  // the file's name in the folder, empty for the folder itself
    std::string to;    // the new name of a rename
    int fd = -1;
    bool truncating = false;  // an Open that empties the file
    std::uint64_t offset = 0;
    std::uint64_t size = 0;  // the length a Truncate leaves
    std::string bytes;       // what a Write wrote
};

// One start of the program: its calls in order, and the last moment it was seen alive.
struct Run {
    std::vector<Call> calls;
    double end = 0;
};

// Reads what strace -ttt -y -xx recorded of one run (the lines of all its threads, in time
// order), keeping the calls that reach the files directly inside folder, or the folder.
Run ReadTrace(const std::string& path, const std::string& folder, int run);

}  // namespace orvetto::powercut
