// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/BillingPeriod.h"

#include <algorithm>

#include "base/DateTimeText.h"

namespace orvetto {
namespace {

constexpr int kMonths = 12;

struct Month {
    int year;
    int month;  // 1 to 12

    Month Next() const { return month == kMonths ? Month{year + 1, 1} : Month{year, month + 1}; }
    Month Previous() const {
        return month == 1 ? Month{year - 1, kMonths} : Month{year, month - 1};
    }
    std::int64_t FirstDay() const {
        return DayNumberFromCivil({year, static_cast<unsigned>(month), 1});
    }
    // Taken as the distance between two month starts, so leap years need no rule here: February
    // 2024 gives 29.
    std::int64_t Days() const { return Next().FirstDay() - FirstDay(); }
};

Month MonthOf(std::int64_t day) {
    const CivilDate date = CivilFromDayNumber(day);
    return {date.year, static_cast<int>(date.month)};
}

// The day a period starts in the month: the start day, or the month's last day when it is
// shorter.
std::int64_t StartIn(const Month& month, int startDay) {
    // Start day 31 in April gives the first day + 30 - 1, the 30th.
    return month.FirstDay() + std::min<std::int64_t>(startDay, month.Days()) - 1;
}

}  // namespace

BillingPeriod PeriodContaining(std::int64_t day, int startDay) {
    startDay = std::clamp(startDay, 1, 31);
    Month month = MonthOf(day);
    // A day before its own month's start belongs to the period begun a month earlier. With start
    // day 31, 15 March 2023 falls in 28 February to 30 March.
    if (day < StartIn(month, startDay)) {
        month = month.Previous();
    }
    // Ending on the day before the next start leaves neither gap nor overlap between periods.
    return {StartIn(month, startDay), StartIn(month.Next(), startDay) - 1};
}

// The start day must be the one the period was made with, or the result may not adjoin it.
BillingPeriod NextPeriod(const BillingPeriod& period, int startDay) {
    return PeriodContaining(period.lastDay + 1, startDay);
}

BillingPeriod PreviousPeriod(const BillingPeriod& period, int startDay) {
    return PeriodContaining(period.firstDay - 1, startDay);
}

}  // namespace orvetto
