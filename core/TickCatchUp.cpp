// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TickCatchUp.h"

#include <algorithm>

namespace orvetto {

std::int64_t TickCatchUp::TicksAt(std::chrono::steady_clock::duration sinceStart) {
    const std::int64_t due = sinceStart / kInterval;
    const std::int64_t behind = due - delivered_;
    if (behind > kLongestStallTicks) {
        delivered_ = due;
        return 1;
    }
    // At 499 ms due is 0, yet 1 is delivered; at 1000 ms due is 2, so behind is 1 and the count is
    // level again.
    const std::int64_t ticks = std::max<std::int64_t>(1, behind);
    delivered_ += ticks;
    return ticks;
}

}  // namespace orvetto
