// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trace.h"

#include <fstream>
#include <stdexcept>

namespace orvetto::powercut {
namespace {

// Turns the text strace wrote into a Run, one line at a time. A line is taken apart into time,
// call name, arguments and result; SplitArguments, Quoted and DescriptorOf then read the pieces,
// with Unescape restoring the bytes of strings and paths. Calls that failed, are of other kinds or
// touch nothing directly in the folder are dropped, yet their times still move the end of the run.
// Text that should hold a number or a string but does not ends the reading with an exception.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs both hex digits present: \x41 becomes A. A shorter tail falls to the next branch,
        // where the backslash is dropped.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else if (text[i] == '\\' && i + 1 < text.size()) {
            const char c = text[++i];
            // Characters with no special meaning here stand for themselves, which covers the
            // escaped quote and backslash.
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The arguments of a call, split at the commas outside quotes, brackets and <...> paths.
std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> arguments;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            current += c;
            // Takes the escaped character along with its backslash, so that \" inside a string
            // does not end it and expose later commas to splitting.
            if (c == '\\' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '<' || c == '[' || c == '{' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ']' || c == '}' || c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            arguments.push_back(current);
            current.clear();
            // Drops the blanks after a comma, so that "3, 32" gives "3" and "32" and no argument
            // starts with a space.
            while (i + 1 < text.size() && text[i + 1] == ' ') {
                ++i;
            }
            continue;
        }
        current += c;
    }
    if (!current.empty()) {
        arguments.push_back(current);
    }
    return arguments;
}

// Decodes what lies between the first and the last quote, so anything after the closing quote,
// such as the dots of a shortened string, is left out. Fewer than two quotes throw.
std::string Quoted(const std::string& argument) {
    std::size_t first = argument.find('"');
    std::size_t last = argument.rfind('"');
    if (first == std::string::npos || last <= first) {
        throw std::runtime_error("no string in " + argument);
    }
    return Unescape(argument.substr(first + 1, last - first - 1));
}

// A descriptor as -y shows it: 7</path/of/it>.
struct Descriptor {
    int fd = -1;
    std::string path;
};

Descriptor DescriptorOf(const std::string& argument) {
    Descriptor descriptor;
    std::size_t open = argument.find('<');
    // Without a '<', open is npos and the substr is the whole argument, so a bare "7" gives
    // descriptor 7 and an empty path.
    descriptor.fd = std::stoi(argument.substr(0, open));
    if (open != std::string::npos) {
        descriptor.path = Unescape(argument.substr(open + 1, argument.rfind('>') - open - 1));
    }
    return descriptor;
}

}  // namespace

Run ReadTrace(const std::string& path, const std::string& folder, int run) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    const std::string prefix = folder + "/";
    // The name of a path inside the folder, or nothing; the folder itself is "".
    auto nameIn = [&](const std::string& filePath, std::string& name) {
        if (filePath == folder) {
            name.clear();
            return true;
        }
        // Lets through direct children: with folder /d, /d/a gives "a", while /d/s/a is refused
        // for its further slash.
        if (filePath.compare(0, prefix.size(), prefix) != 0 ||
            filePath.find('/', prefix.size()) != std::string::npos) {
            return false;
        }
        name = filePath.substr(prefix.size());
        // Linux adds this ending to the path of an open file that has been unlinked. Without it,
        // later calls on the descriptor keep the name the file had.
        const std::string deleted = " (deleted)";
        if (name.size() > deleted.size() &&
            name.compare(name.size() - deleted.size(), deleted.size(), deleted) == 0) {
            name.resize(name.size() - deleted.size());
        }
        return true;
    };

    Run result;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t space = line.find(' ');
        if (space == std::string::npos) {
            continue;
        }
        const double time = std::stod(line.substr(0, space));
        // Done before any filtering, so signals, the exit line and unrelated calls also show how
        // long the program was alive.
        result.end = std::max(result.end, time);
        std::size_t open = line.find('(', space);
        // Searched from the right because the arguments themselves could contain the same text;
        // the result follows the last one.
        std::size_t equals = line.rfind(") = ");
        // Lines with + or - after the time report exits and signals, not calls.
        if (open == std::string::npos || equals == std::string::npos || line[space + 1] == '+' ||
            line[space + 1] == '-') {
            continue;
        }
        const std::string call = line.substr(space + 1, open - space - 1);
        const std::vector<std::string> arguments =
            SplitArguments(line.substr(open + 1, equals - open - 1));
        const std::string returned = line.substr(equals + 4);
        if (returned.empty() || returned[0] == '-') {
            continue;  // failed calls change nothing
        }
        Call recorded;
        recorded.time = time;
        recorded.run = run;
        if (call == "openat" || call == "open") {
            // openat has a directory descriptor in front, which moves the path and the flags up by
            // one.
            const std::string& flags = arguments[call == "openat" ? 2 : 1];
            if (!nameIn(Quoted(arguments[call == "openat" ? 1 : 0]), recorded.name) ||
                recorded.name.empty()) {
                continue;
            }
            recorded.kind = Call::Kind::Open;
            recorded.fd = DescriptorOf(returned).fd;
            recorded.truncating = flags.find("O_TRUNC") != std::string::npos;
        } else if (call == "write" || call == "pwrite64" || call == "ftruncate" ||
                   call == "fsync" || call == "fdatasync" || call == "close") {
            // The path printed beside the descriptor names the file, so no table of open
            // descriptors has to be kept.
            const Descriptor descriptor = DescriptorOf(arguments.at(0));
            if (!nameIn(descriptor.path, recorded.name)) {
                continue;
            }
            recorded.fd = descriptor.fd;
            if (call == "write" || call == "pwrite64") {
                recorded.kind = Call::Kind::Write;
                // Keeps the part that was really written: a write of 32 bytes that returned 20
                // leaves 20 bytes here.
                recorded.bytes = Quoted(arguments.at(1)).substr(0, std::stoull(returned));
                // A plain write shows no position in the trace; all bits set marks that.
                recorded.offset = call == "pwrite64" ? std::stoull(arguments.at(3)) : ~0ull;
            } else if (call == "ftruncate") {
                recorded.kind = Call::Kind::Truncate;
                recorded.size = std::stoull(arguments.at(1));
            } else if (call == "close") {
                recorded.kind = Call::Kind::Close;
            } else {
                recorded.kind = Call::Kind::Sync;
            }
        } else if (call == "rename" || call == "renameat" || call == "renameat2") {
            const bool at = call != "rename";
            // The at forms put a directory descriptor before each path, hence 1 and 3 instead of 0
            // and 1. Both names must lie in the folder, or the rename is not recorded.
            if (!nameIn(Quoted(arguments.at(at ? 1 : 0)), recorded.name) ||
                !nameIn(Quoted(arguments.at(at ? 3 : 1)), recorded.to)) {
                continue;
            }
            recorded.kind = Call::Kind::Rename;
        } else if (call == "unlink" || call == "unlinkat") {
            if (!nameIn(Quoted(arguments.at(call == "unlinkat" ? 1 : 0)), recorded.name)) {
                continue;
            }
            recorded.kind = Call::Kind::Unlink;
        } else {
            continue;
        }
        result.calls.push_back(std::move(recorded));
    }
    return result;
}

}  // namespace orvetto::powercut
