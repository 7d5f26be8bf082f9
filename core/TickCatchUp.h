// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace orvetto {

// How many half-second ticks a timeout of the tracker's timer stands for. A timer comes late
// when the program is starved or its thread is busy, and a late timer does not make up the
// timeouts it missed, so each of those would be a half second the link was up and nobody
// counted. A timeout therefore stands for at least itself and for every tick the timer has
// fallen behind the monotonic clock since it started, as long as that gap is a short stall. A
// longer gap is a machine that slept or a clock that jumped: it is forgotten, not counted.
class TickCatchUp {
public:
    static constexpr std::chrono::milliseconds kInterval{500};
    // Ten seconds: longer than any stall of a working program, shorter than any sleep.
    static constexpr std::int64_t kLongestStallTicks = 20;

    // The timer starts again: the ticks are counted from now on.
    void Restart() { delivered_ = 0; }
    // The ticks to give on a timeout that came this long after the start.
    std::int64_t TicksAt(std::chrono::steady_clock::duration sinceStart);

private:
    std::int64_t delivered_ = 0;
};

}  // namespace orvetto
