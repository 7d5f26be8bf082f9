// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/MonthTotal.h"

namespace orvetto {

void MonthTotal::Add(TDateTime duration) {
    TimeParts added = TimeOfDayParts(duration);
    TimeParts rest = TimeOfDayParts(rest_);
    hours_ += added.hours;
    int seconds = rest.seconds + added.seconds;
    int minutes = rest.minutes + added.minutes + (seconds >= 60 ? 1 : 0);
    // With 0:50:40 held, adding 1:09:30 makes 70 seconds and so 60 minutes: hours_ grows by 1 and
    // by 1 more. The hours of rest_ are left out, being counted already.
    if (minutes >= 60) {
        hours_ += 1;
    }
    rest_ += SummedDuration(duration);
}

std::string MonthTotal::Text() const {
    std::string rest = TimeText(rest_);
    return std::to_string(hours_) + rest.substr(rest.size() - 6);
}

}  // namespace orvetto
