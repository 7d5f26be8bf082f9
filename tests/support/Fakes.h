// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <utility>
#include <vector>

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

// Answers with whatever connection count the test set last, keeps the links it was told to
// count and shows the links the test gave it.
class FakeProbe final : public ConnectionProbe {
public:
    int ActiveConnectionCount() const override { return count_; }
    void CountLinks(const CountedLinks& links) override { counted_ = links; }
    std::vector<PresentLink> PresentLinks() const override { return present_; }
    void Set(int count) { count_ = count; }
    void SetPresent(std::vector<PresentLink> present) { present_ = std::move(present); }
    const CountedLinks& Counted() const { return counted_; }

private:
    int count_ = 0;
    CountedLinks counted_;
    std::vector<PresentLink> present_;
};

}  // namespace orvetto::test
