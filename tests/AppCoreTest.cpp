// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/DateTimeText.h"
#include "core/AppCore.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/SteppedTicks.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

using test::Day;
using test::Hms;

const TSchemeRec kShown{0x00010203, 0x00040506, 0x00070809, 0x000A0B0C, 0x000D0E0F};

// Notes every step of applying the settings it sees, in one list shared by all windows.
class RecordingWindow final : public SettingsView {
public:
    RecordingWindow(std::string name, std::vector<std::string>& steps, bool answersColours)
        : name_(std::move(name)), steps_(steps), answersColours_(answersColours) {}
    std::optional<TSchemeRec> ShownColours() const override {
        steps_.push_back(name_ + " colours");
        return answersColours_ ? std::optional(kShown) : std::nullopt;
    }
    void ShowSchemes(const SchemeListing&) override { steps_.push_back(name_ + " schemes"); }
    void ShowSettings(const TOption& options) override {
        steps_.push_back(name_ + " settings " + std::to_string(options.Record().SaveInterval));
    }

private:
    std::string name_;
    std::vector<std::string>& steps_;
    bool answersColours_;
};

class RecordingAutostart final : public Autostart {
public:
    explicit RecordingAutostart(std::vector<std::string>& steps, bool& fails)
        : steps_(steps), fails_(fails) {}
    void Apply(bool runAtStartup, const std::string& executablePath) override {
        steps_.push_back("autostart " + std::to_string(runAtStartup) + " " + executablePath);
        if (fails_) {
            throw std::runtime_error(kAutostartFailure);
        }
    }

private:
    std::vector<std::string>& steps_;
    bool& fails_;
};

class AppCoreTest : public ::testing::Test {
protected:
    AppCoreTest() {
        auto probe = std::make_unique<test::FakeProbe>();
        link = probe.get();
        core = std::make_unique<AppCore>(
            SystemFileSystem(), dir.Dir(), std::move(probe), clock,
            std::make_unique<RecordingAutostart>(steps, autostartFails), "/opt/orvetto/orvetto");
    }

    test::TempDir dir;
    test::FakeClock clock{Day(2026, 12, 18) + Hms(10, 0, 0)};
    std::vector<std::string> steps;
    bool autostartFails = false;
    test::FakeProbe* link = nullptr;
    std::unique_ptr<AppCore> core;
};

TEST_F(AppCoreTest, SettingsTakeEffectStepByStepInTheWindowsInTheOrderAdded) {
    test::StoreOptions(dir, [](TOptionRec& o) {
        o.SaveInterval = 9;
        o.RunAtStartup = true;
    });
    RecordingWindow dialog("dialog", steps, true);
    RecordingWindow main("main", steps, false);
    core->AddSettingsView(dialog);
    core->AddSettingsView(main);
    core->ApplyOptions([](const std::string& line) { return line; });
    const std::vector<std::string> expected{"dialog colours",    "dialog schemes",
                                            "main schemes",      "autostart 1 /opt/orvetto/orvetto",
                                            "dialog settings 9", "main settings 9"};
    EXPECT_EQ(steps, expected);
    // The missing default scheme is written from the colours the dialog shows.
    EXPECT_EQ(dir.Read("Кирпич.color"), test::SchemeFileBytes(kShown));
}

// Without a window that shows colours, as before the settings dialog is first opened, a missing
// default scheme takes the colours in force: at a first start those the windows are made in.
TEST_F(AppCoreTest, WithoutTheDialogAMissingDefaultSchemeTakesTheColoursInForce) {
    RecordingWindow main("main", steps, false);
    core->AddSettingsView(main);
    auto apply = [this] { core->ApplyOptions([](const std::string& line) { return line; }); };
    apply();
    EXPECT_EQ(dir.Read("Кирпич.color"), test::SchemeFileBytes(kBrickScheme));
    dir.Write("Ночь.color", test::SchemeFileBytes(kShown));
    test::StoreOptions(dir, [](TOptionRec& o) { o.SetSchemeName("Ночь"); });
    apply();
    ASSERT_EQ(core->Options().SchemeColors, kShown);
    dir.Remove("Кирпич.color");
    dir.Remove("Ночь.color");
    apply();
    EXPECT_EQ(dir.Read("Кирпич.color"), test::SchemeFileBytes(kShown));
}

TEST_F(AppCoreTest, FailedStepsLeaveTheLaterOnesDoneAndAreRaisedTogether) {
    dir.Write("Option.opt", {1, 2, 3});  // too short to read
    autostartFails = true;
    RecordingWindow main("main", steps, false);
    core->AddSettingsView(main);
    try {
        core->ApplyOptions([](const std::string& line) { return line + "."; });
        FAIL() << "the failures are raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Read beyond end of file.\n" + std::string(kAutostartFailure));
    }
    EXPECT_EQ(steps.back(), "main settings 1");
}

// Warnings about where the program runs come with the failures of the first show's settings, in
// one box, and only then.
TEST_F(AppCoreTest, StartWarningsComeOnceWithTheFirstFailures) {
    autostartFails = true;
    core->AddStartWarning("no guard");
    core->AddStartWarning("open folder");
    auto applied = [this] {
        try {
            core->ApplyOptions([](const std::string& line) { return line + "."; });
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(applied(), "no guard.\nopen folder.\n" + std::string(kAutostartFailure));
    EXPECT_EQ(applied(), kAutostartFailure);
    autostartFails = false;
    EXPECT_EQ(applied(), "");
}

// A rewrite cut short leaves its staging file, as large as the log: the next start removes it,
// beside the file the log leads to, and leaves every other file as it was.
TEST_F(AppCoreTest, AStartRemovesTheStagingFileOfARewriteCutShort) {
    const std::vector<unsigned char> log =
        test::Bytes({test::Session(Day(2026, 12, 17), Hms(9, 0, 0), Hms(0, 1, 0))});
    const std::vector<unsigned char> checkpoint =
        test::Bytes({test::Session(Day(2026, 12, 18), Hms(9, 0, 0), Hms(0, 0, 5))});
    const std::vector<unsigned char> leftover(100'000, 0xAB);
    test::TempDir elsewhere;
#ifdef _WIN32
    const bool kinds[] = {false};  // wine makes no links
#else
    const bool kinds[] = {false, true};
#endif
    for (bool linked : kinds) {
        const test::TempDir& logFolder = linked ? elsewhere : dir;
        logFolder.Write("Data.data", log);
        logFolder.Write("DataCopy.data", leftover);
        if (linked) {
            dir.Remove("Data.data");
            std::filesystem::create_symlink(elsewhere.File("Data.data"), dir.File("Data.data"));
            dir.Write("DataCopy.data", leftover);  // no staging file of this log: it stays
        }
        dir.Write("Process", checkpoint);
        AppCore started(SystemFileSystem(), dir.Dir(), std::make_unique<test::FakeProbe>(), clock,
                        std::make_unique<RecordingAutostart>(steps, autostartFails), "/o/orvetto");
        EXPECT_FALSE(logFolder.Exists("DataCopy.data")) << linked;
        EXPECT_EQ(logFolder.Read("Data.data"), log) << linked;
        EXPECT_EQ(dir.Read("Process"), checkpoint) << linked;
        if (linked) {
            EXPECT_EQ(dir.Read("DataCopy.data"), leftover);
        }
    }
}

TEST_F(AppCoreTest, CommandsReachTheTrackerAndTheLog) {
    dir.Write("Data.data",
              test::Bytes({test::Session(Day(2026, 12, 17), Hms(9, 0, 0), Hms(0, 1, 0))}));
    core->LoadDayTable();
    EXPECT_EQ(core->View().picked, clock.Today());
    EXPECT_EQ(core->View().table.RowCount(), 2);
    core->PickDay(Day(2026, 12, 17));
    EXPECT_EQ(core->View().table.RowCount(), 3);

    link->Set(1);
    core->Tick();
    EXPECT_TRUE(core->SessionActive());
    EXPECT_EQ(TimeText(core->Elapsed()), "0:00:00");
    // Yesterday is picked: the last row is no running session's and may go.
    std::vector<std::string> refusals;
    const DeletionDialogs dialogs{[](const std::string&) { return true; },
                                  [&](const std::string& message) { refusals.push_back(message); }};
    core->DeleteRow(1, dialogs);
    EXPECT_TRUE(refusals.empty());
    EXPECT_TRUE(test::Records(dir.Read("Data.data")).empty());
}

// The ticks given to the core start at once; each runs the tracker through the guard and then
// tells the watchers in the order added, a tick that failed too, until a watcher is forgotten.
TEST_F(AppCoreTest, TicksRunThroughTheGuardAndTellTheWatchersInOrder) {
    auto ticks = std::make_unique<test::SteppedTicks>();
    const test::SteppedTicks& stepped = *ticks;
    std::vector<std::string> told;
    core->GuardTicks([&](const std::function<void()>& tick) {
        try {
            tick();
            told.push_back("ran " + TimeText(core->Elapsed()));
        } catch (const std::exception&) {
            told.emplace_back("failed");
        }
    });
    const int first = core->OnTicked([&] { told.emplace_back("first"); });
    core->OnTicked([&] { told.emplace_back("second"); });
    core->UseTicks(std::move(ticks));
    EXPECT_TRUE(stepped.Running());

    std::filesystem::create_directory(dir.File("Process"));  // no checkpoint can be written
    link->Set(1);
    stepped.Step();
    stepped.Step();
    std::filesystem::remove(dir.File("Process"));
    core->ForgetTicked(first);
    stepped.Step();
    const std::vector<std::string> expected{"ran 0:00:00", "first",  "second",      "failed",
                                            "first",       "second", "ran 0:00:01", "second"};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(TimeText(test::Records(dir.Read("Process")).at(0).Duration), "0:00:01");
}

// A tick that comes late tells of the ticks the timer missed. A session that was running before
// them counts them while its link stays up; a link that came up or went down in that time is
// counted from or to the tick that sees it, as a timer on time would have it at the most.
TEST_F(AppCoreTest, ALateTickMakesUpTheMissedTicksOfARunningSession) {
    auto ticks = std::make_unique<test::SteppedTicks>();
    const test::SteppedTicks& stepped = *ticks;
    int told = 0;
    core->OnTicked([&] { ++told; });
    core->UseTicks(std::move(ticks));

    link->Set(1);
    stepped.Step(3);  // the link came up while the timer was late
    EXPECT_TRUE(core->SessionActive());
    EXPECT_EQ(TimeText(core->Elapsed()), "0:00:00");
    stepped.Step();
    EXPECT_EQ(TimeText(core->Elapsed()), "0:00:01");
    stepped.Step(3);  // a running session: four ticks, two seconds
    EXPECT_EQ(TimeText(core->Elapsed()), "0:00:03");
    EXPECT_EQ(told, 3);

    link->Set(0);
    stepped.Step(3);  // the link went down while the timer was late
    EXPECT_FALSE(core->SessionActive());
    const std::vector<TSessionRec> logged = test::Records(dir.Read("Data.data"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(TimeText(logged[0].Duration), "0:00:03");
}

}  // namespace
}  // namespace orvetto
