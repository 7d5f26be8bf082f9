// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

#include "base/Clock.h"
#include "base/DateTimeText.h"
#include "platform/ConnectionProbe.h"

namespace orvetto::test {

// A wall clock that only moves when told to. Like the system clock it counts whole
// milliseconds, so midnight comes exactly when it should.
class FakeClock final : public Clock {
public:
    explicit FakeClock(TDateTime now) { Set(now); }
    TDateTime Now() const override {
        return static_cast<double>(milliseconds_ / kMillisecondsPerDay) +
               static_cast<double>(milliseconds_ % kMillisecondsPerDay) / kMSecsPerDay;
    }
    void Set(TDateTime now) { milliseconds_ = std::llround(now * kMSecsPerDay); }
    void AdvanceMilliseconds(int milliseconds) { milliseconds_ += milliseconds; }

private:
    static constexpr long long kMillisecondsPerDay = 86'400'000;
    long long milliseconds_ = 0;
};

// Answers with whatever connection count the test set last.
class FakeProbe final : public ConnectionProbe {
public:
    int ActivePppLinkCount() const override { return count_; }
    void Set(int count) { count_ = count; }

private:
    int count_ = 0;
};

}  // namespace orvetto::test
