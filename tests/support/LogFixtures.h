// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "base/DateTimeText.h"
#include "log/SessionRec.h"
#include "support/TempDir.h"

namespace orvetto::test {

// Lays the encoded records end to end with no header or separator, the layout Records reads back.
inline std::vector<unsigned char> Bytes(const std::vector<TSessionRec>& records) {
    std::vector<unsigned char> bytes;
    for (const TSessionRec& record : records) {
        SessionRecBytes encoded = EncodeSessionRec(record);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return bytes;
}

inline std::vector<TSessionRec> Records(const std::vector<unsigned char>& bytes) {
    std::vector<TSessionRec> records;
    // Only whole records are decoded: a shorter tail is dropped without an error, and empty input
    // gives an empty list.
    for (std::size_t offset = 0; offset + kSessionRecSize <= bytes.size();
         offset += kSessionRecSize) {
        records.push_back(DecodeSessionRec(bytes.data() + offset));
    }
    return records;
}

inline TDateTime Day(int year, unsigned month, unsigned day) {
    return static_cast<double>(DayNumberFromCivil({year, month, day}));
}

inline TDateTime Hms(int hours, int minutes, int seconds) {
    return EncodeTime(hours, minutes, seconds, 0);
}

// A session of the given day from start for the given connected time.
inline TSessionRec Session(TDateTime day, TDateTime start, TDateTime duration) {
    // The end is not wrapped at midnight: a start of 23:00 with two hours gives 25/24 of a day,
    // about 1.04, not 1:00.
    return {day, start, start + duration, duration};
}

}  // namespace orvetto::test
