// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <thread>
#include <vector>

#include "ui/TimerTicks.h"

namespace orvetto {
namespace {

// The window's thread busy for 2.2 s, as it is when the machine starves the program: the first
// tick after tells that the timer missed four or more, when its ticks count connected seconds,
// and none when they move the caption.
TEST(TimerTicks, ALateTickTellsHowManyTheTimerMissedWhenItsTicksCountTime) {
    QObject owner;
    std::vector<int> countingMissed;
    std::vector<int> movingMissed;
    const std::unique_ptr<TickSource> counting = CountingTicks(&owner, "MainTimer");
    const std::unique_ptr<TickSource> moving = HalfSecondTicks(&owner, "Timer1");
    counting->OnTick([&](int missed) { countingMissed.push_back(missed); });
    moving->OnTick([&](int missed) { movingMissed.push_back(missed); });
    counting->Start();
    moving->Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    QTRY_VERIFY(!countingMissed.empty() && !movingMissed.empty());
    EXPECT_GE(countingMissed.front(), 3);
    EXPECT_LT(countingMissed.front(), TickCatchUp::kLongestStallTicks);
    EXPECT_EQ(movingMissed.front(), 0);
}

}  // namespace
}  // namespace orvetto
