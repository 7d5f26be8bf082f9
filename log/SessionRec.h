// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

// Four IEEE-754 doubles, little-endian, in field order.
SessionRecBytes EncodeSessionRec(const TSessionRec& rec);
TSessionRec DecodeSessionRec(const std::uint8_t* bytes);

}  // namespace orvetto
