// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <ctime>

#include "base/Clock.h"

namespace orvetto {
namespace {

// Gives the machine's local time as a TDateTime: the calendar date becomes the whole day number
// and the time of day, cut to the millisecond, its fraction. One stateless instance serves all
// callers.
class LocalClock final : public Clock {
public:
    TDateTime Now() const override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::tm local{};
        localtime_r(&now.tv_sec, &local);
        std::int64_t day =
            DayNumberFromCivil({local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                static_cast<unsigned>(local.tm_mday)});
        // A leap second may arrive as tm_sec 60; it is held at 59, so 23:59:60 does not spill into
        // the next day.
        return static_cast<double>(day) + EncodeTime(local.tm_hour, local.tm_min,
                                                     std::min(local.tm_sec, 59),
                                                     static_cast<int>(now.tv_nsec / 1'000'000));
    }
};

}  // namespace

const Clock& SystemClock() {
    static const LocalClock clock;
    return clock;
}

}  // namespace orvetto
