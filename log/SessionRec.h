// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/DateTimeText.h"

namespace orvetto {

// One session: the day it started, its start and end as times of day, and the connected time.
struct TSessionRec {
    TDateTime Day = 0;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    TDateTime Duration = 0;

    friend bool operator==(const TSessionRec&, const TSessionRec&) = default;
};

inline constexpr std::size_t kSessionRecSize = 32;
using SessionRecBytes = std::array<std::uint8_t, kSessionRecSize>;

// The bits of a double as the record stores them, little-endian, and back.
inline std::uint64_t LittleEndian(std::uint64_t bits) {
    if constexpr (std::endian::native == std::endian::little) {
        return bits;
    } else {
        std::uint64_t swapped = 0;
        for (int i = 0; i < 8; ++i) {
            swapped = (swapped << 8) | ((bits >> (8 * i)) & 0xFF);
        }
        return swapped;
    }
}

// One field of a record. Inline, as every reader of the log decodes every record.
inline double DecodeSessionField(const std::uint8_t* bytes) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, bytes, sizeof bits);
    return std::bit_cast<double>(LittleEndian(bits));
}

// Four IEEE-754 doubles, little-endian, in field order.
SessionRecBytes EncodeSessionRec(const TSessionRec& rec);
inline TSessionRec DecodeSessionRec(const std::uint8_t* bytes) {
    return {DecodeSessionField(bytes), DecodeSessionField(bytes + 8),
            DecodeSessionField(bytes + 16), DecodeSessionField(bytes + 24)};
}

}  // namespace orvetto
