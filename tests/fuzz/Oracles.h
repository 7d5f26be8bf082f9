// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <utility>

#include "FuzzInput.h"
#include "base/DateTimeText.h"
#include "log/SessionRec.h"

namespace orvetto::fuzz {

// The readers' day, month and year, worked out another way than the readers do: from the date
// text, and from the civil date of the day number. Values that name no day share a key.
inline bool SameDateText(TDateTime a, TDateTime b) {
    return DateText(a) == DateText(b);
}

inline std::optional<std::pair<int, unsigned>> YearAndMonth(TDateTime value) {
    std::optional<std::int64_t> day = DayNumber(value);
    if (!day) {
        return std::nullopt;
    }
    CivilDate date = CivilFromDayNumber(*day);
    return std::pair{date.year, date.month};
}

inline bool SameMonth(TDateTime a, TDateTime b) {
    return YearAndMonth(a) == YearAndMonth(b);
}

inline bool SameYear(TDateTime a, TDateTime b) {
    auto yearA = YearAndMonth(a);
    auto yearB = YearAndMonth(b);
    return yearA.has_value() == yearB.has_value() && (!yearA || yearA->first == yearB->first);
}

// The log's whole records, as bytes: a NaN in a record compares equal to itself only so.
inline Bytes WholeRecords(const Bytes& log) {
    return {log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() / kSessionRecSize *
                                                                   kSessionRecSize)};
}

inline std::size_t RecordCount(const Bytes& log) {
    return log.size() / kSessionRecSize;
}

inline TSessionRec RecordAt(const Bytes& log, std::size_t index) {
    return DecodeSessionRec(log.data() + index * kSessionRecSize);
}

// The log with the records for which keep is true, in their order.
template <typename Keep>
Bytes Filtered(const Bytes& log, Keep keep) {
    Bytes kept;
    for (std::size_t i = 0; i < RecordCount(log); ++i) {
        if (keep(RecordAt(log, i))) {
            auto first = log.begin() + static_cast<std::ptrdiff_t>(i * kSessionRecSize);
            kept.insert(kept.end(), first, first + kSessionRecSize);
        }
    }
    return kept;
}

}  // namespace orvetto::fuzz
