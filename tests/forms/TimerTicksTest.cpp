// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <chrono>
#include <thread>
#include <vector>

#include "ui/TimerTicks.h"

namespace orvetto {
namespace {

// Ticks of a window's timer, with how many had come when each timeout of the timer ended.
struct WatchedTicks {
    WatchedTicks(QObject& owner, const char* name, const TickSourceFactory& make)
        : ticks(make(&owner, name)) {
        ticks->OnTick([this] { ++count; });
        QObject::connect(owner.findChild<QTimer*>(name), &QTimer::timeout,
                         [this] { countAtTimeouts.push_back(count); });
    }
    std::unique_ptr<TickSource> ticks;
    int count = 0;
    std::vector<int> countAtTimeouts;
};

// The window's thread busy for 2.2 s, as it is when the machine starves the program: the ticks
// that count connected seconds make up the four or more the timer missed on its first timeout
// after, those that move the caption do not, and ticks stopped by a tick stop at once.
TEST(TimerTicks, ALateTimeoutMakesUpTheCountingTicksItMissed) {
    QObject owner;
    WatchedTicks counting(owner, "MainTimer", CountingTicks);
    WatchedTicks moving(owner, "Timer1", HalfSecondTicks);
    WatchedTicks stopping(owner, "StoppingTimer", CountingTicks);
    stopping.ticks->OnTick([&stopping] {
        ++stopping.count;
        stopping.ticks->Stop();
    });
    for (WatchedTicks* watched : {&counting, &moving, &stopping}) {
        watched->ticks->Start();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    QTRY_VERIFY(!counting.countAtTimeouts.empty() && !moving.countAtTimeouts.empty() &&
                !stopping.countAtTimeouts.empty());
    EXPECT_GE(counting.countAtTimeouts.front(), 4);
    EXPECT_LE(counting.countAtTimeouts.front(), TickCatchUp::kLongestStallTicks);
    EXPECT_EQ(moving.countAtTimeouts.front(), 1);
    EXPECT_EQ(stopping.countAtTimeouts.front(), 1);
}

}  // namespace
}  // namespace orvetto
