// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <string>

#include "support/SteppedTicks.h"
#include "ui/TimerTicks.h"

namespace orvetto::test {

// The stepped ticks of one window and of the core it shows, by the names of their timers.
class SteppedTimers {
public:
    std::unique_ptr<TickSource> Make(const std::string& name) {
        auto ticks = std::make_unique<SteppedTicks>();
        byName_[name] = ticks.get();
        return ticks;
    }
    TickSourceFactory Factory() {
        return [this](QObject*, const char* name) { return Make(name); };
    }
    SteppedTicks& operator[](const std::string& name) const { return *byName_.at(name); }
    // Steps the timer as often as a half-second timer ticks in the given time.
    void Run(const std::string& name, int milliseconds) const {
        for (int elapsed = 500; elapsed <= milliseconds; elapsed += 500) {
            (*this)[name].Step();
        }
    }

private:
    std::map<std::string, SteppedTicks*> byName_;
};

}  // namespace orvetto::test
