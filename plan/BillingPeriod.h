// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace orvetto {

// A billing period: its first and last calendar day (day numbers, both included). A period
// starting on day D of a month runs to the day before the next period's start; in a month
// shorter than D it starts on that month's last day. D = 1 makes calendar months.
struct BillingPeriod {
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;

    std::int64_t Days() const { return lastDay - firstDay + 1; }
    bool Holds(std::int64_t day) const { return firstDay <= day && day <= lastDay; }

    friend bool operator==(const BillingPeriod&, const BillingPeriod&) = default;
};

// The period of the given start day (1 to 31, clamped) that holds the day.
BillingPeriod PeriodContaining(std::int64_t day, int startDay);
BillingPeriod NextPeriod(const BillingPeriod& period, int startDay);
BillingPeriod PreviousPeriod(const BillingPeriod& period, int startDay);

}  // namespace orvetto
