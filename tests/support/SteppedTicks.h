// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TickSource.h"

namespace orvetto::test {

// Ticks that come only when the test steps them, and only while started; a step may tell of
// ticks a late timer missed before it.
class SteppedTicks final : public TickSource {
public:
    void Start() override { running_ = true; }
    void Stop() override { running_ = false; }
    bool Running() const override { return running_; }
    void Step(int missed = 0) const {
        if (running_) {
            Tick(missed);
        }
    }

private:
    bool running_ = false;
};

}  // namespace orvetto::test
