// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvetto {

// A point or span of time: whole days since 1899-12-30, the fraction is the time of day. Before
// that day the value is negative and its fraction counts the time of day away from the day:
// -1.25 is 29.12.1899 at 6:00, and -0.25 is 30.12.1899 at 6:00 as well as 0.25 is.
using TDateTime = double;

inline constexpr double kMSecsPerDay = 86'400'000.0;
inline constexpr TDateTime kOneSecond = 1.0 / 86'400.0;

// Day numbers of 01.01.0001 and of the day after 31.12.9999. Values outside this range, and
// NaN or infinities, name no calendar day: no session can lie there.
inline constexpr std::int64_t kFirstDay = -693'593;
inline constexpr std::int64_t kEndDay = 2'958'466;

// The calendar day of a value, or nothing when the value is damaged or out of range.
std::optional<std::int64_t> DayNumber(TDateTime value);

struct CivilDate {
    int year;
    unsigned month;
    unsigned day;
};
CivilDate CivilFromDayNumber(std::int64_t dayNumber);
std::int64_t DayNumberFromCivil(CivilDate date);

// True when the two values have the same date text: the same calendar day, the time ignored.
bool SameDay(TDateTime a, TDateTime b);

// dd.mm.yyyy; empty for a value that names no day, so it never equals the text of a real day.
std::string DateText(TDateTime value);
// Characters 4 to 10 (mm.yyyy) and 7 to 10 (yyyy) of the date text.
std::string MonthKey(TDateTime value);
std::string YearKey(TDateTime value);

// Hours, minutes and seconds of the time of day, after bringing the value to the nearest
// millisecond. Only the fraction of the day counts; a damaged value reads as 0:00:00.
struct TimeParts {
    int hours;
    int minutes;
    int seconds;
};
TimeParts TimeOfDayParts(TDateTime value);
// The same time of day as the millisecond of the day, 0 to 86 399 999.
std::int64_t MillisecondOfDay(TDateTime value);
// H:mm:ss, for example 0:05:09 or 14:30:00.
std::string TimeText(TDateTime value);
std::string TimeText(TimeParts parts);

TDateTime EncodeTime(int hours, int minutes, int seconds, int milliseconds);

// What a duration adds to a total: its value, or zero for a damaged one (NaN, infinite, or too
// large to hold a time of day), which its row shows as 0:00:00.
TDateTime SummedDuration(TDateTime duration);

}  // namespace orvetto
