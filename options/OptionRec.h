// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvetto {

inline constexpr std::size_t kOptionRecSize = 27;
inline constexpr std::size_t kSchemeNameLength = 20;
using OptionRecBytes = std::array<std::uint8_t, kOptionRecSize>;

// The settings the user edits, as `Option.opt` holds them, with the values of a first start.
struct TOptionRec {
    // The scheme's name as stored: a length byte, then 20 bytes of Windows-1251 of which only
    // the first `length` count. The rest keeps whatever an earlier, longer name left there.
    std::array<std::uint8_t, 1 + kSchemeNameLength> SchemeNameField = {
        6, 0xCA, 0xE8, 0xF0, 0xEF, 0xE8, 0xF7};  // "Кирпич"
    bool ShowStatusBar = true;
    bool MovingCaption = true;
    bool ConfirmActions = true;
    bool RunAtStartup = true;
    bool ShowOnStart = false;
    std::uint8_t SaveInterval = 1;

    std::string SchemeName() const;
    // Takes at most the first 20 characters; the name must be writable in Windows-1251.
    void SetSchemeName(const std::string& name);
};

OptionRecBytes EncodeOptionRec(const TOptionRec& options);
// Any non-zero flag reads as on; a length byte above 20 reads as 20.
TOptionRec DecodeOptionRec(const std::uint8_t* bytes);

// The checkpoint interval the settings dialog stores for the text of its spin edit: the number
// brought into 1 to 60, and 1 for a text that is no number.
std::uint8_t SaveIntervalFromText(const std::string& text);

}  // namespace orvetto
