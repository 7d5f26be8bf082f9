// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/DateTimeText.h"

#include <cmath>
#include <cstdio>

namespace orvetto {
namespace {

constexpr std::int64_t kUnixEpochDay = 25'569;             // 01.01.1970 counted from 30.12.1899
constexpr double kLargestExact = 9'007'199'254'740'992.0;  // 2^53: no fraction beyond

struct Split {
    double wholeDays;
    std::int64_t milliseconds;  // 0 to kMSecsPerDay - 1
};

// Brings a finite, non-negative value to the nearest millisecond and splits it into whole days
// and the milliseconds of the day.
Split SplitDays(double value) {
    if (value >= kLargestExact) {
        return {value, 0};
    }
    double whole = std::floor(value);
    auto ms = static_cast<std::int64_t>(std::llround((value - whole) * kMSecsPerDay));
    // Rounding can reach a full day: in 5.999999999 the fraction gives 86,399,999.9 ms, rounded to
    // 86,400,000, which becomes day 6 with 0 ms.
    if (ms >= static_cast<std::int64_t>(kMSecsPerDay)) {
        ms -= static_cast<std::int64_t>(kMSecsPerDay);
        whole += 1.0;
    }
    return {whole, ms};
}

// Higher digits are lost: 123 gives 23.
std::string TwoDigits(unsigned value) {
    char text[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10),
                    '\0'};
    return text;
}

}  // namespace

std::optional<std::int64_t> DayNumber(TDateTime value) {
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
    // too. The lower bound lies a day further out because negative values count toward zero: -5.25
    // belongs to day -5.
    if (!(value > static_cast<double>(kFirstDay - 1) && value < static_cast<double>(kEndDay))) {
        return std::nullopt;
    }
    // The whole days after bringing the value to the nearest millisecond, as SplitDays counts
    // them, counted away from day 0 like the time of day; this runs once per log record, so it
    // avoids the rounding call.
    double magnitude = std::fabs(value);
    double whole = std::floor(magnitude);
    if ((magnitude - whole) * kMSecsPerDay >= kMSecsPerDay - 0.5) {
        whole += 1.0;
    }
    auto day = static_cast<std::int64_t>(value < 0 ? -whole : whole);
    // The rounding above can carry a value just under kEndDay onto it, so the range is checked
    // again.
    if (day < kFirstDay || day >= kEndDay) {
        return std::nullopt;
    }
    return day;
}

// Two values that both have no day number also compare as equal.
bool SameDay(TDateTime a, TDateTime b) {
    return DayNumber(a) == DayNumber(b);
}

// Civil calendar from a day count, after H. Hinnant's public-domain date algorithms.
CivilDate CivilFromDayNumber(std::int64_t dayNumber) {
    // Counts from 1 March of year 0, so the leap day ends its year. For 25,569, z is 719,468, era
    // 4, doe 135,080, yoe 369, doy 306 and mp 10, which gives 1 January; January and February add
    // one to the year, hence 1970.
    std::int64_t z = dayNumber - kUnixEpochDay + 719'468;
    std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    auto doe = static_cast<unsigned>(z - era * 146'097);
    unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned day = doy - (153 * mp + 2) / 5 + 1;
    unsigned month = mp < 10 ? mp + 3 : mp - 9;
    auto year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
    return {year, month, day};
}

// The inverse of CivilFromDayNumber. The date is not checked: 31 April counts as 1 May.
std::int64_t DayNumberFromCivil(CivilDate date) {
    std::int64_t y = date.year - (date.month <= 2);
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned mp = date.month > 2 ? date.month - 3 : date.month + 9;
    unsigned doy = (153 * mp + 2) / 5 + date.day - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468 + kUnixEpochDay;
}

std::string DateText(TDateTime value) {
    auto day = DayNumber(value);
    if (!day) {
        return {};
    }
    CivilDate date = CivilFromDayNumber(*day);
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", date.day, date.month, date.year);
    return text;
}

// Cuts by position, so it depends on the layout of DateText: 07.03.2024 gives 03.2024, and YearKey
// takes 2024. An empty text stays empty, as substr would throw on it.
std::string MonthKey(TDateTime value) {
    std::string text = DateText(value);
    return text.empty() ? text : text.substr(3, 7);
}

std::string YearKey(TDateTime value) {
    std::string text = DateText(value);
    return text.empty() ? text : text.substr(6, 4);
}

// The sign is dropped, so -1.25 is 6:00:00, or 21,600,000 ms; NaN and infinities count as
// midnight.
std::int64_t MillisecondOfDay(TDateTime value) {
    double magnitude = std::isfinite(value) ? std::fabs(value) : 0.0;
    return SplitDays(magnitude).milliseconds;
}

// Milliseconds are cut off, not rounded: 59.999 seconds shows as 59.
TimeParts TimeOfDayParts(TDateTime value) {
    auto seconds = static_cast<int>(MillisecondOfDay(value) / 1000);
    return {seconds / 3600, seconds / 60 % 60, seconds % 60};
}

// Hours are neither padded nor wrapped at 24: 9:05:03, 30:00:00.
std::string TimeText(TimeParts parts) {
    return std::to_string(parts.hours) + ':' + TwoDigits(static_cast<unsigned>(parts.minutes)) +
           ':' + TwoDigits(static_cast<unsigned>(parts.seconds));
}

std::string TimeText(TDateTime value) {
    return TimeText(TimeOfDayParts(value));
}

// Parts are added up without range checks: 6 hours give 0.25, 24 hours give 1.0.
TDateTime EncodeTime(int hours, int minutes, int seconds, int milliseconds) {
    return ((hours * 3600 + minutes * 60 + seconds) * 1000.0 + milliseconds) / kMSecsPerDay;
}

// An unusable duration counts as zero, so that one such value cannot turn a whole sum into NaN or
// swamp it; negative ones pass unchanged.
TDateTime SummedDuration(TDateTime duration) {
    return std::isfinite(duration) && std::fabs(duration) < kLargestExact ? duration : 0.0;
}

}  // namespace orvetto
