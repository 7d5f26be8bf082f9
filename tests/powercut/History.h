// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Trace.h"

namespace orvetto::powercut {

// A folder's files: name to content.
using Files = std::map<std::string, std::string>;

// Everything the recorded calls did to the folder, as the page cache saw it: every content each
// file had and every set of names the folder had, with the call that made it, and the flushes.
struct History {
    struct Version {
        int call;
        double time;
        std::string content;
    };
    struct Names {
        int call;
        double time;
        std::map<std::string, int> files;  // name to file (index into versions)
    };
    struct Flush {
        int call;
        int file;  // -1: the folder
        int upTo;  // the version, or the names, current at the flush
    };
    // A rename that replaced an existing name: file systems that flush a file's data before
    // such a rename commits (ext4's auto_da_alloc) tie the two together.
    struct Replacement {
        int names;  // the names the rename made
        int file;
        int version;
    };
    // The names at which a file got a name of its own (created or renamed to).
    struct Naming {
        int names;
        int file;
    };

    std::vector<Call> calls;
    std::vector<std::vector<Version>> versions;
    std::vector<Names> names;
    std::vector<Flush> flushes;
    std::vector<Replacement> replacements;
    std::vector<Naming> namings;
    std::vector<double> runEnds;

    int NamesAt(int call) const;
    int VersionAt(int file, int call) const;
};

History Replay(const Files& base, const std::vector<Run>& runs);

}  // namespace orvetto::powercut
