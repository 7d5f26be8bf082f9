// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvetto {

// The text without the blanks (spaces and tabs) around it, as names and values are read.
std::string_view TrimmedBlanks(std::string_view text);

// The text of an INI file as its lines, kept as they are: comments, blank lines, lines that are
// no setting, and the sections and keys the program does not know all survive a change of one
// value. Sections and keys are named as in Windows' own INI files: `[Section]`, `Key=Value`,
// letters compared without regard to case, blanks around names and values ignored, comments
// starting with ';' or '#', and of a key given twice in a section the first counts.
class IniDocument {
public:
    IniDocument() = default;
    // UTF-8, with or without a byte order mark, lines ending in LF or CRLF.
    static IniDocument Parse(std::string_view text);

    // The value of a key; none when the section or the key is not there.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // Sets the value of a key in place, or adds the key at the end of its section, or the
    // section at the end of the text. A value must be one line.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The text with every line ending in LF.
    std::string Text() const;

    friend bool operator==(const IniDocument&, const IniDocument&) = default;

private:
    std::optional<std::size_t> KeyLine(std::string_view section, std::string_view key) const;

    std::vector<std::string> lines_;
};

}  // namespace orvetto
