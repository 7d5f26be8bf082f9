// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "options/IniFile.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

using test::Day;
using test::Hms;

// Runs a whole AppCore over a temporary folder, with a fake clock and a fake probe, to check how a
// plan counts connection time and when its warnings are told. A test writes the log and the ini
// file, then calls Start, which builds a core that reads them; another Start on the same folder
// plays a restart. Time passes only as the test moves the clock. Warnings gather in a list that
// outlives the core, so its size counts them across restarts.
class NoAutostart final : public Autostart {
public:
    void Apply(bool, const std::string&) override {}
};

// A folder with a plan of one hour, warned at 80 %: 48 minutes; the program on it with every
// warning it tells noted, restarted at will on the same folder.
class AppCorePlanTest : public ::testing::Test {
protected:
    AppCorePlanTest() {
        dir.WriteText(kIniFileName, "[Plan]\nAllowance=1:00\nWarnPercent=80\n");
        Start();
    }

    void Start() {
        // The old core must be gone before the new one opens the same folder; assigning over it
        // would build the new one while the old still lived.
        core.reset();
        auto probe = std::make_unique<test::FakeProbe>();
        // The core takes ownership of the probe, so the raw pointer is taken before the move and
        // is good only until the next Start.
        link = probe.get();
        core = std::make_unique<AppCore>(SystemFileSystem(), dir.Dir(), std::move(probe), clock,
                                         std::make_unique<NoAutostart>(), "/opt/orvetto/orvetto");
        core->OnAllowanceWarning(
            [this](const std::string&, const std::string& text) { told.push_back(text); });
        core->LoadDayTable();
        core->ApplyOptions([](const std::string& line) { return line; });
    }

    // Seconds of connection, two ticks each.
    void Connected(int seconds) {
        link->Set(1);
        for (int tick = 0; tick < 2 * seconds; ++tick) {
            clock.AdvanceMilliseconds(500);
            core->Tick();
        }
    }
    void Disconnect() {
        link->Set(0);
        clock.AdvanceMilliseconds(500);
        core->Tick();
    }
    std::string Ini() const {
        const std::vector<unsigned char> bytes = dir.Read(kIniFileName);
        return {bytes.begin(), bytes.end()};
    }

    test::TempDir dir;
    test::FakeClock clock{Day(2026, 12, 18) + Hms(10, 0, 0)};
    test::FakeProbe* link = nullptr;
    std::unique_ptr<AppCore> core;
    std::vector<std::string> told;
};

TEST_F(AppCorePlanTest, TheCurrentPeriodCountsTheLogTheRunningSessionAndTheCorrection) {
    dir.Write("Data.data",
              test::Bytes({test::Session(Day(2026, 11, 30), Hms(9, 0, 0), Hms(0, 30, 0)),
                           test::Session(Day(2026, 12, 1), Hms(9, 0, 0), Hms(0, 10, 0)),
                           test::Session(Day(2026, 12, 17), Hms(9, 0, 0), Hms(0, 5, 0))}));
    dir.WriteText(kIniFileName, "[Plan]\nAllowance=1:00\nCorrection=+0:01:00\n");
    Start();
    Connected(20);
    const PeriodUsage usage = core->CurrentUsage();
    EXPECT_EQ(usage.period, (BillingPeriod{static_cast<std::int64_t>(Day(2026, 12, 1)),
                                           static_cast<std::int64_t>(Day(2026, 12, 31))}));
    // 10 and 5 minutes logged in December, 20 seconds still running and 1 minute of correction
    // make 980; the half hour of 30 November falls outside the period.
    EXPECT_EQ(usage.UsedSeconds(), 600 + 300 + 20 + 60);
    EXPECT_EQ(usage.sessions, 3);
    ASSERT_EQ(usage.daySeconds.size(), 31U);
    EXPECT_EQ(usage.daySeconds[17], 20);
    EXPECT_EQ(core->CurrentOutlook().remainingSeconds, 3600 - 980);

    // The ended session is read back from the log, not counted twice.
    Disconnect();
    EXPECT_EQ(core->CurrentUsage().UsedSeconds(), 980);
    const std::vector<PeriodUsage> months =
        core->UsageOf({PeriodContaining(static_cast<std::int64_t>(Day(2026, 11, 5)), 1),
                       core->CurrentUsage().period});
    ASSERT_EQ(months.size(), 2U);
    EXPECT_EQ(months[0].UsedSeconds(), 1800);
    EXPECT_EQ(months[1].UsedSeconds(), 980);
}

TEST_F(AppCorePlanTest, EachWarningComesOncePerPeriodAndNotAgainAfterARestart) {
    // 47:50 is 2870 seconds and the warning is due at 80 % of 3600, which is 2880: nine seconds
    // more give 2879 and no warning, the next two give 2881.
    dir.Write("Data.data",
              test::Bytes({test::Session(Day(2026, 12, 2), Hms(9, 0, 0), Hms(0, 47, 50))}));
    Start();
    EXPECT_TRUE(told.empty());
    Connected(9);
    EXPECT_TRUE(told.empty()) << told.front();
    Connected(2);
    ASSERT_EQ(told.size(), 1U);
    EXPECT_NE(Ini().find("[State]"), std::string::npos) << Ini();
    Connected(5);
    EXPECT_EQ(told.size(), 1U);

    // A restart in the same period remembers the warning given; the whole allowance, reached
    // through a correction, is the next one.
    Start();
    Connected(1);
    EXPECT_EQ(told.size(), 1U);
    PlanSettings plan = core->Plan();
    // 2870 logged, 720 corrected and 2 seconds since the restart make 3592, so the full hour is
    // reached only if the time of the session cut off by the restart still counts.
    plan.correctionSeconds = 12 * 60;
    core->SavePlan(plan, [](const std::string& line) { return line; });
    Connected(1);
    ASSERT_EQ(told.size(), 2U);
    EXPECT_NE(told[0], told[1]);
    Start();
    Connected(1);
    EXPECT_EQ(told.size(), 2U);
}

// Neither a deletion nor a correction that brings the time below the threshold and back
// above it gives the warning again within the period.
TEST_F(AppCorePlanTest, ADeletionBelowTheThresholdDoesNotArmTheWarningAgain) {
    dir.Write("Data.data",
              test::Bytes({test::Session(Day(2026, 12, 18), Hms(8, 0, 0), Hms(0, 48, 0))}));
    Start();
    Connected(1);
    ASSERT_EQ(told.size(), 1U);
    Disconnect();
    const DeletionDialogs dialogs{[](const std::string&) { return true; },
                                  [](const std::string&) {}};
    core->DeleteRow(1, dialogs);
    ASSERT_EQ(core->CurrentUsage().UsedSeconds(), 1);
    PlanSettings plan = core->Plan();
    // 3000 corrected and two sessions of one second make 3002: past the 2880 of the first warning,
    // but short of the 3600 that would bring the second.
    plan.correctionSeconds = 50 * 60;
    core->SavePlan(plan, [](const std::string& line) { return line; });
    Connected(1);
    EXPECT_EQ(told.size(), 1U);
}

TEST_F(AppCorePlanTest, ANewPeriodArmsTheWarningsAgain) {
    dir.Write("Data.data",
              test::Bytes({test::Session(Day(2026, 12, 18), Hms(8, 0, 0), Hms(0, 48, 0))}));
    Start();
    Connected(1);
    Disconnect();
    ASSERT_EQ(told.size(), 1U);
    clock.Set(Day(2027, 1, 3) + Hms(9, 0, 0));
    // Only the log is replaced: the ini file keeps what December's warning left in it, and the 48
    // minutes of January reach the threshold on their own.
    dir.Write("Data.data",
              test::Bytes({test::Session(Day(2027, 1, 2), Hms(8, 0, 0), Hms(0, 48, 0))}));
    Start();
    Connected(1);
    EXPECT_EQ(told.size(), 2U);
}

TEST_F(AppCorePlanTest, SavingThePlanKeepsTheFilesOtherLinesAndTakesEffect) {
    dir.WriteText(kIniFileName, "; mine\n[Tray]\nShowRunningTime=false\n[Plan]\nAllowance=1:00\n");
    Start();
    PlanSettings plan = core->Plan();
    plan.startDay = 7;
    plan.allowanceSeconds = 30 * 3600;
    core->SavePlan(plan, [](const std::string& line) { return line; });
    EXPECT_EQ(core->Plan(), plan);
    EXPECT_FALSE(core->Ini().showRunningTime);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file still begins with these lines.
    EXPECT_EQ(Ini().rfind("; mine\n[Tray]\nShowRunningTime=false\n", 0), 0U) << Ini();
    // The clock stands on the 18th, past the new start day, so the period begins on the 7th of the
    // same month.
    EXPECT_EQ(core->CurrentUsage().period.firstDay, static_cast<std::int64_t>(Day(2026, 12, 7)));
}

}  // namespace
}  // namespace orvetto
