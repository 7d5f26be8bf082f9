// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/OptionRec.h"

#include <algorithm>
#include <stdexcept>

#include "base/Cp1251.h"

namespace orvetto {

// Converts the options record to and from 27 bytes at fixed places: the name field in 0 to 20, the
// flags in 21 to 25 and the interval in 26. EncodeOptionRec and DecodeOptionRec must agree on
// these places. The name stays in Windows-1251 inside the record and is converted only in
// SchemeName and SetSchemeName.
std::string TOptionRec::SchemeName() const {
    return Utf8FromCp1251(&SchemeNameField[1], SchemeNameField[0]);
}

void TOptionRec::SetSchemeName(const std::string& name) {
    std::optional<std::string> bytes = Cp1251FromUtf8(name);
    if (!bytes) {
        throw std::invalid_argument("Invalid scheme name");
    }
    // Windows-1251 has one byte for each character, so the cut never splits one.
    bytes->resize(std::min(bytes->size(), kSchemeNameLength));
    SchemeNameField[0] = static_cast<std::uint8_t>(bytes->size());
    std::copy(bytes->begin(), bytes->end(), SchemeNameField.begin() + 1);
}

OptionRecBytes EncodeOptionRec(const TOptionRec& options) {
    OptionRecBytes bytes{};
    std::copy(options.SchemeNameField.begin(), options.SchemeNameField.end(), bytes.begin());
    bytes[21] = options.ShowStatusBar ? 1 : 0;
    bytes[22] = options.MovingCaption ? 1 : 0;
    bytes[23] = options.ConfirmActions ? 1 : 0;
    bytes[24] = options.RunAtStartup ? 1 : 0;
    bytes[25] = options.ShowOnStart ? 1 : 0;
    bytes[26] = options.SaveInterval;
    return bytes;
}

// Reads up to bytes[26], so the caller must supply at least kOptionRecSize bytes.
TOptionRec DecodeOptionRec(const std::uint8_t* bytes) {
    TOptionRec options;
    std::copy(bytes, bytes + options.SchemeNameField.size(), options.SchemeNameField.begin());
    // Keeps SchemeName from reading past the field.
    options.SchemeNameField[0] = std::min<std::uint8_t>(bytes[0], kSchemeNameLength);
    options.ShowStatusBar = bytes[21] != 0;
    options.MovingCaption = bytes[22] != 0;
    options.ConfirmActions = bytes[23] != 0;
    options.RunAtStartup = bytes[24] != 0;
    options.ShowOnStart = bytes[25] != 0;
    options.SaveInterval = bytes[26];
    return options;
}

std::uint8_t SaveIntervalFromText(const std::string& text) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 1;
    }
    std::size_t significant = text.find_first_not_of('0');
    if (significant == std::string::npos) {
        return 1;
    }
    // Three or more significant digits are at least 100, so the limit applies without std::stoi,
    // which would throw on a very long number. "007" still gives 7.
    if (text.size() - significant > 2) {
        return 60;
    }
    int value = std::stoi(text.substr(significant));
    return static_cast<std::uint8_t>(std::clamp(value, 1, 60));
}

}  // namespace orvetto
