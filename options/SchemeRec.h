// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvetto {

inline constexpr std::size_t kSchemeRecSize = 20;
using SchemeRecBytes = std::array<std::uint8_t, kSchemeRecSize>;

// A colour scheme: five colours, each 0x00BBGGRR (red in the lowest byte).
struct TSchemeRec {
    std::uint32_t CaptionTextColor = 0;
    std::uint32_t TextColor = 0;
    std::uint32_t WindowColor = 0;
    std::uint32_t PanelColor = 0;
    std::uint32_t AccentColor = 0;

    friend bool operator==(const TSchemeRec&, const TSchemeRec&) = default;
};

// "Кирпич", the colours the windows are designed in.
inline constexpr TSchemeRec kBrickScheme{0x00E2EFF1, 0x003A5065, 0x00BCCFE2, 0x00A9C1DA,
                                         0x0082A0BD};

// Five little-endian 32-bit values in field order.
SchemeRecBytes EncodeSchemeRec(const TSchemeRec& scheme);
TSchemeRec DecodeSchemeRec(const std::uint8_t* bytes);

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
// The colour to paint; a highest byte other than zero means nothing and is ignored.
constexpr Rgb RgbOf(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour >> 16)};
}

}  // namespace orvetto
