// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <string>

#include "core/TickSource.h"
#include "ui/TimerTicks.h"

namespace orvetto::test {

// Ticks that come only when the test steps them, and only while started.
class SteppedTicks final : public TickSource {
public:
    void Start() override { running_ = true; }
    void Stop() override { running_ = false; }
    bool Running() const override { return running_; }
    void Step() const {
        if (running_) {
            Tick();
        }
    }

private:
    bool running_ = false;
};

// The stepped ticks of one window, by the names of its timers.
class SteppedTimers {
public:
    TickSourceFactory Factory() {
        return [this](QObject*, const char* name) {
            auto ticks = std::make_unique<SteppedTicks>();
            byName_[name] = ticks.get();
            return ticks;
        };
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
