// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/IniDocument.h"

#include <algorithm>
#include <stdexcept>

namespace orvetto {
namespace {

// Keeps INI text as a plain list of lines and finds or changes settings directly in that list,
// without building a tree. Parse fills lines_, the only state. Value and Set both go through
// KeyLine, which classifies the lines afresh with SectionOf and SettingOf on each call, so there
// is no index to keep in step with an edit. Set replaces one line or inserts new ones, and Text
// joins the list again.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

// Only ASCII letters are folded, so "Plan" matches "PLAN" while other UTF-8 bytes must be
// identical. The sizes are compared first because std::equal reads as many characters from b as a
// has.
bool SameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The name of a section header line, none for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
    const std::string_view text = TrimmedBlanks(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    return TrimmedBlanks(text.substr(1, text.size() - 2));
}

// Both views point into the line given to SettingOf, so a Setting must not outlive that line or a
// change to it.
struct Setting {
    std::string_view key;
    std::string_view value;
};

// The key and value of a setting line, none for a comment or any other line.
std::optional<Setting> SettingOf(std::string_view line) {
    const std::string_view text = TrimmedBlanks(line);
    const std::size_t equals = text.find('=');
    // A line such as "=5" has no name and is no setting. The split is at the first '=', so "a=b=c"
    // has the key "a" and the value "b=c".
    if (text.empty() || text.front() == ';' || text.front() == '#' ||
        equals == std::string_view::npos || TrimmedBlanks(text.substr(0, equals)).empty()) {
        return std::nullopt;
    }
    return Setting{TrimmedBlanks(text.substr(0, equals)), TrimmedBlanks(text.substr(equals + 1))};
}

// A line break inside a name or value would turn into extra lines in Text, which the next Parse
// would read as lines of their own.
void RequireOneLine(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        throw std::invalid_argument("a setting of Orvetto.ini is one line");
    }
}

}  // namespace

std::string_view TrimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    // For blank or empty text substr would get npos as its start and throw std::out_of_range.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

IniDocument IniDocument::Parse(std::string_view text) {
    while (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());  // one, or more that editors stacked up
    }
    IniDocument document;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);  // a CRLF end, and stray carriage returns before it
        }
        document.lines_.emplace_back(line);
        // The last line may lack its LF, and end + 1 would then pass the end of the text. "a\n"
        // gives the one line "a", with no empty line after it.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return document;
}

std::optional<std::size_t> IniDocument::KeyLine(std::string_view section,
                                                std::string_view key) const {
    bool inSection = false;
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        if (const auto name = SectionOf(lines_[index])) {
            // Set anew at each header, so a section split into several blocks is searched in all
            // of them, and keys before the first header are never found.
            inSection = SameName(*name, section);
        } else if (const auto setting = SettingOf(lines_[index]);
                   inSection && setting && SameName(setting->key, key)) {
            return index;
        }
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
    const std::optional<std::size_t> line = KeyLine(section, key);
    if (!line) {
        return std::nullopt;
    }
    // The optional can be dereferenced unchecked because KeyLine returns only lines that SettingOf
    // accepted.
    return std::string(SettingOf(lines_[*line])->value);
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    // All three checks come before the first change, so a throw leaves the document as it was.
    RequireOneLine(section);
    RequireOneLine(key);
    RequireOneLine(value);
    const std::string setting = std::string(key) + '=' + std::string(value);
    if (const std::optional<std::size_t> line = KeyLine(section, key)) {
        lines_[*line] = setting;
        return;
    }
    // After the last setting of the section's first block, or in a new section at the end.
    const auto header = std::find_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
        const auto name = SectionOf(line);
        return name && SameName(*name, section);
    });
    if (header == lines_.end()) {
        // An empty line sets the new section apart, unless the text is empty or already ends in a
        // blank line.
        if (!lines_.empty() && !TrimmedBlanks(lines_.back()).empty()) {
            lines_.emplace_back();
        }
        lines_.push_back('[' + std::string(section) + ']');
        lines_.push_back(setting);
        return;
    }
    // With the lines "[Plan]", "A=1", "" and "; note" the new setting goes right after "A=1",
    // ahead of the blank line and the comment. A block without settings gets it directly under the
    // header.
    auto insertAt = header + 1;
    for (auto line = header + 1; line != lines_.end() && !SectionOf(*line); ++line) {
        if (SettingOf(*line)) {
            insertAt = line + 1;
        }
    }
    lines_.insert(insertAt, setting);
}

std::string IniDocument::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace orvetto
