// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

#include "base/DateTimeText.h"

namespace orvetto {

// The local wall clock, as days since 1899-12-30 with the time of day as fraction
// (millisecond resolution).
class Clock {
public:
    virtual ~Clock() = default;
    virtual TDateTime Now() const = 0;

    TDateTime Today() const { return std::floor(Now()); }
    TDateTime TimeOfDay() const {
        TDateTime now = Now();
        return now - std::floor(now);
    }
};

const Clock& SystemClock();

}  // namespace orvetto
