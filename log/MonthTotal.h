// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "base/DateTimeText.h"

namespace orvetto {

// The month's connected time in hours, minutes and seconds. The hours are counted apart from the
// running sum, whose time text wraps at 24 hours, so a month of 24 hours or more shows in full.
class MonthTotal {
public:
    void Add(TDateTime duration);
    // Whole hours, then ":mm:ss" of the running sum, for example 24:10:00.
    std::string Text() const;

private:
    std::int64_t hours_ = 0;
    TDateTime rest_ = 0;
};

}  // namespace orvetto
