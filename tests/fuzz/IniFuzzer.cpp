// SPDX-License-Identifier: GPL-3.0-or-later
// Orvetto.ini as a user may have written it by hand, and one value changed in it.
//
// Input: a section name and a key name as blocks, a value as a block, then the file's text.
// Invariants: reading the text the document writes gives the same document; a value set reads
// back, and another key reads as before; a change replaces one line or adds at most three.

#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "FuzzTarget.h"
#include "options/IniDocument.h"

namespace orvetto::fuzz {
namespace {

std::string Text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A name or value as Set takes it: one line, with no blanks around it.
std::string OneLine(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool UsableName(const std::string& name) {
    return !name.empty() && name.find_first_of("=[];#") == std::string::npos;
}

}  // namespace
}  // namespace orvetto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvetto;
    using namespace orvetto::fuzz;
    FuzzInput input(data, size);
    const std::string section = OneLine(Text(input.Block()));
    const std::string key = OneLine(Text(input.Block()));
    const std::string value = OneLine(Text(input.Block()));
    const std::string text = Text(input.Rest());

    const IniDocument read = IniDocument::Parse(text);
    FUZZ_REQUIRE(IniDocument::Parse(read.Text()) == read);
    if (!UsableName(section) || !UsableName(key)) {
        return 0;
    }
    const std::string otherKey = key + "x";
    const std::optional<std::string> otherBefore = read.Value(section, otherKey);
    IniDocument changed = read;
    changed.Set(section, key, value);
    FUZZ_REQUIRE(changed.Value(section, key) == value);
    FUZZ_REQUIRE(changed.Value(section, otherKey) == otherBefore);
    FUZZ_REQUIRE(IniDocument::Parse(changed.Text()) == changed);
    const auto lines = [](const IniDocument& document) {
        const std::string written = document.Text();
        return std::count(written.begin(), written.end(), '\n');
    };
    FUZZ_REQUIRE(lines(changed) >= lines(read) && lines(changed) <= lines(read) + 3);
    return 0;
}
