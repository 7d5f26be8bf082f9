// SPDX-License-Identifier: GPL-3.0-or-later
#include "History.h"

#include <stdexcept>

namespace orvetto::powercut {

// The last set of names made at or before the call. It relies on the entries being in call order
// and on entry 0 having call -1: with names made by calls -1, 2 and 7, call 6 gives 1 and call 1
// gives 0.
int History::NamesAt(int call) const {
    int found = 0;
    for (int i = 0; i < static_cast<int>(names.size()) && names[i].call <= call; ++i) {
        found = i;
    }
    return found;
}

// Same search among one file's contents. For a file created after the call it still gives 0, so
// callers ask only about files in names that existed by then.
int History::VersionAt(int file, int call) const {
    int found = 0;
    const std::vector<Version>& of = versions[file];
    for (int i = 0; i < static_cast<int>(of.size()) && of[i].call <= call; ++i) {
        found = i;
    }
    return found;
}

// Plays the calls in order on top of the base. A file is an index into versions that is never
// reused: a rename moves the name to the same index, and an unlink drops only the name, so older
// names can still reach the content.
History Replay(const Files& base, const std::vector<Run>& runs) {
    History history;
    std::map<std::string, int> current;
    for (const auto& [name, content] : base) {
        // Base contents and names carry call -1, which puts them before every recorded call,
        // numbered from 0.
        current[name] = static_cast<int>(history.versions.size());
        history.versions.push_back({{-1, 0, content}});
    }
    history.names.push_back({-1, 0, current});

    for (const Run& run : runs) {
        // Descriptors begin afresh with each run, while names, contents and call numbers carry on
        // from the run before.
        std::map<int, int> open;  // descriptor to file
        std::map<int, std::uint64_t> position;
        for (const Call& call : run.calls) {
            const int index = static_cast<int>(history.calls.size());
            history.calls.push_back(call);
            auto newVersion = [&](int file, std::string content) {
                history.versions[file].push_back({index, call.time, std::move(content)});
            };
            auto newNames = [&] { history.names.push_back({index, call.time, current}); };
            auto fileOf = [&](int fd) {
                auto found = open.find(fd);
                if (found == open.end()) {
                    throw std::runtime_error("a call on a descriptor never opened: " + call.name);
                }
                return found->second;
            };
            switch (call.kind) {
                case Call::Kind::Open: {
                    auto named = current.find(call.name);
                    int file;
                    if (named == current.end()) {
                        file = static_cast<int>(history.versions.size());
                        // Creating a file makes an empty first content and a new set of names in
                        // the same call. A name unlinked earlier gets a new file here, not its old
                        // one.
                        history.versions.push_back({{index, call.time, ""}});
                        current[call.name] = file;
                        newNames();
                        history.namings.push_back(
                            {static_cast<int>(history.names.size()) - 1, file});
                    } else {
                        file = named->second;
                        // Truncating a file that is already empty adds no version.
                        if (call.truncating && !history.versions[file].back().content.empty()) {
                            newVersion(file, "");
                        }
                    }
                    open[call.fd] = file;
                    position[call.fd] = 0;
                    break;
                }
                case Call::Kind::Write: {
                    const int file = fileOf(call.fd);
                    std::string content = history.versions[file].back().content;
                    // An offset of all ones means the descriptor's own position, which then moves
                    // on; an explicit offset leaves it alone. After an open, such writes of 3 and
                    // 2 bytes land at 0 and 3 and leave the position at 5.
                    const std::uint64_t at = call.offset == ~0ull ? position[call.fd] : call.offset;
                    // A write past the end fills the gap with zero bytes: "C2" at offset 5 of "L0"
                    // gives 7 bytes, with 2 to 4 zero.
                    if (content.size() < at + call.bytes.size()) {
                        content.resize(at + call.bytes.size(), '\0');
                    }
                    content.replace(at, call.bytes.size(), call.bytes);
                    if (call.offset == ~0ull) {
                        position[call.fd] = at + call.bytes.size();
                    }
                    newVersion(file, std::move(content));
                    break;
                }
                case Call::Kind::Truncate: {
                    const int file = fileOf(call.fd);
                    std::string content = history.versions[file].back().content;
                    content.resize(call.size, '\0');
                    newVersion(file, std::move(content));
                    break;
                }
                case Call::Kind::Sync:
                    // A sync without a name is the folder's and records the latest names; one with
                    // a name records the latest content of the descriptor's file.
                    if (call.name.empty()) {
                        history.flushes.push_back(
                            {index, -1, static_cast<int>(history.names.size()) - 1});
                    } else {
                        const int file = fileOf(call.fd);
                        history.flushes.push_back(
                            {index, file, static_cast<int>(history.versions[file].size()) - 1});
                    }
                    break;
                case Call::Kind::Rename: {
                    auto from = current.find(call.name);
                    if (from == current.end()) {
                        throw std::runtime_error("rename of a missing " + call.name);
                    }
                    const int file = from->second;
                    // Must be asked before the assignment below, which puts the target name there
                    // in any case.
                    const bool replaces = current.count(call.to) != 0;
                    current.erase(from);
                    current[call.to] = file;
                    newNames();
                    const int made = static_cast<int>(history.names.size()) - 1;
                    history.namings.push_back({made, file});
                    if (replaces) {
                        history.replacements.push_back(
                            {made, file, static_cast<int>(history.versions[file].size()) - 1});
                    }
                    break;
                }
                case Call::Kind::Unlink:
                    // Erasing an absent name does nothing, yet a set of names equal to the last is
                    // still added.
                    current.erase(call.name);
                    newNames();
                    break;
                case Call::Kind::Close:
                    // The position is left behind, since the next open of that number sets it to
                    // 0.
                    if (!call.name.empty()) {
                        open.erase(call.fd);
                    }
                    break;
            }
        }
        history.runEnds.push_back(run.end);
    }
    return history;
}

}  // namespace orvetto::powercut
