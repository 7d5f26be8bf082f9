// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TickCatchUp.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace orvetto {
namespace {

using std::chrono::milliseconds;

struct Timeouts {
    const char* what;
    std::vector<int> at;     // milliseconds after the start
    std::vector<int> ticks;  // given on each
};

void PrintTo(const Timeouts& timeouts, std::ostream* out) {
    *out << timeouts.what;
}

class TickCatchUpTest : public ::testing::TestWithParam<Timeouts> {};

TEST_P(TickCatchUpTest, GivesTheTicksEachTimeoutStandsFor) {
    TickCatchUp catchUp;
    std::vector<int> given;
    for (int at : GetParam().at) {
        given.push_back(static_cast<int>(catchUp.TicksAt(milliseconds(at))));
    }
    EXPECT_EQ(given, GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, TickCatchUpTest,
    ::testing::Values(
        Timeouts{"on time", {500, 1000, 1500, 2000}, {1, 1, 1, 1}},
        // A coarse timer comes a little early or late: one tick each, none made up twice.
        Timeouts{"early and late by a little", {480, 1020, 1490, 2010, 2470}, {1, 1, 1, 1, 1}},
        Timeouts{"late by three ticks", {500, 2600, 3000}, {1, 4, 1}},
        Timeouts{"the stall that is still made up", {500, 10'600}, {1, 20}},
        // A machine that slept: the gap is not counted, and counting goes on from after it.
        Timeouts{"longer than a stall", {500, 11'100, 11'600, 14'000}, {1, 1, 1, 5}},
        // A timer running fast gives one tick a timeout, as a timer on time does.
        Timeouts{"faster than the clock", {400, 800, 1200, 1600, 2000, 3000}, {1, 1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<Timeouts>& param) {
        std::string name = param.param.what;
        std::erase_if(name, [](char c) { return c == ' '; });
        return name;
    });

TEST(TickCatchUp, ARestartCountsFromTheNewStart) {
    TickCatchUp catchUp;
    EXPECT_EQ(catchUp.TicksAt(milliseconds(3000)), 6);
    catchUp.Restart();
    EXPECT_EQ(catchUp.TicksAt(milliseconds(500)), 1);
    EXPECT_EQ(catchUp.TicksAt(milliseconds(1500)), 2);
}

}  // namespace
}  // namespace orvetto
