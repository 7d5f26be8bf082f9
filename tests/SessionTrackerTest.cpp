// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>

#include "base/IoError.h"
#include "support/FailingFileSystem.h"
#include "support/Fakes.h"
#include "support/LogFixtures.h"
#include "tracking/SessionTracker.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Records;

// These tests drive the session tracker tick by tick with a fake clock and probe, and read the
// outcome from the checkpoint file Process, the log Data.data and the day table. A session begins
// at the first tick with exactly one connection, and every second tick accounts one second.
// Checkpoints save the running session at the set interval, and the end of the session brings a
// final one, which is moved into the log. Several tests make the file system fail or rebuild the
// table between two ticks, where a session could be lost or logged twice.
const TDateTime kToday = Day(2026, 12, 18);

class SessionTrackerTest : public ::testing::Test {
protected:
    SessionTrackerTest() {
        // Set before the table is loaded, because the table is built for the picked day.
        view.picked = kToday;
        tracker.LoadDayTable();
    }

    // One 500 ms tick with the given number of connections up.
    void Tick(int connections) {
        // The clock moves before the tracker looks, so the first tick after setting 10:00:00 sees
        // 10:00:00.5 and the second 10:00:01.
        clock.AdvanceMilliseconds(500);
        probe.Set(connections);
        tracker.Tick();
    }
    std::vector<TSessionRec> Log() const { return Records(dir.Read("Data.data")); }
    std::vector<TSessionRec> Checkpoint() const { return Records(dir.Read("Process")); }

    test::TempDir dir;
    test::FakeClock clock{kToday + Hms(10, 0, 0)};
    test::FakeProbe probe;
    test::FailingFileSystem fileSystem;
    SessionFiles files{fileSystem, dir.Dir()};
    DayView view;
    SessionTracker tracker{probe, clock, files, view};
};

struct TickCase {
    std::uint8_t saveInterval;
    int connectedTicks;
    // The ticks, counted from 1, after which the checkpoint file has changed.
    std::vector<int> checkpointTicks;
    int secondsAccounted;
    // The duration the log must show after the disconnect, or -1 when no record is expected.
    TDateTime logged;
};

TEST_F(SessionTrackerTest, AccountsTwoTicksPerSecondAndLogsEverySecondAccounted) {
    // In the second case 25 ticks make 12 whole seconds. The only checkpoint comes at tick 20,
    // with 10 seconds, yet the log gets all 12 because the disconnect saves the rest. In the last
    // case no second was complete, so nothing is logged.
    const TickCase cases[] = {
        {1, 7, {2, 4, 6}, 3, Hms(0, 0, 3)},
        {10, 25, {20}, 12, Hms(0, 0, 12)},
        {10, 7, {}, 3, Hms(0, 0, 3)},
        {60, 119, {}, 59, Hms(0, 0, 59)},
        {1, 1, {}, 0, -1},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "SaveInterval " << int{c.saveInterval} << ", "
                                          << c.connectedTicks << " ticks");
        // The same tracker goes through all the cases, so the record of the case before has to go
        // first.
        dir.Write("Data.data", {});
        tracker.SetSaveInterval(c.saveInterval);
        std::vector<int> checkpoints;
        std::vector<unsigned char> lastCheckpoint;
        for (int tick = 1; tick <= c.connectedTicks; ++tick) {
            Tick(1);
            // A checkpoint is noticed by its bytes: each one of a session holds a longer duration
            // than the one before.
            if (dir.Read("Process") != lastCheckpoint) {
                checkpoints.push_back(tick);
                lastCheckpoint = dir.Read("Process");
            }
        }
        EXPECT_EQ(checkpoints, c.checkpointTicks);
        // Compared as text, since sums of fractions of a day need not be equal to the last bit.
        EXPECT_EQ(TimeText(tracker.Elapsed()), TimeText(c.secondsAccounted * kOneSecond));
        EXPECT_TRUE(tracker.SessionActive());

        Tick(0);
        EXPECT_FALSE(tracker.SessionActive());
        EXPECT_FALSE(dir.Exists("Process"));
        std::vector<TSessionRec> log = Log();
        if (c.logged < 0) {
            EXPECT_TRUE(log.empty());
            continue;
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Day, kToday);
        EXPECT_EQ(TimeText(log[0].Duration), TimeText(c.logged));
    }
}

TEST_F(SessionTrackerTest, RunningSessionKeepsTheSecondToLastRowOfToday) {
    Tick(1);
    // Row 0, the running session's row, still blank, and the blank last row.
    EXPECT_EQ(view.table.RowCount(), 3);
    EXPECT_EQ(view.table.RowAt(1), DayTable::Row{});
    // With no interval set, a checkpoint follows every second accounted, so the second tick
    // already fills the row.
    Tick(1);
    EXPECT_EQ(view.table.RowAt(1), (DayTable::Row{"1", "10:00:00", "10:00:01", "0:00:01"}));
    EXPECT_EQ(view.table.RowAt(2), DayTable::Row{});

    // Picking today again while connected: the rebuild leaves the checkpoint alone and adds the
    // running session's blank row, which the next checkpoint fills.
    tracker.PickedDayChanged();
    EXPECT_TRUE(dir.Exists("Process"));
    EXPECT_EQ(view.table.RowCount(), 3);
    EXPECT_EQ(view.table.RowAt(1), DayTable::Row{});
    Tick(1);
    Tick(1);
    EXPECT_EQ(view.table.RowAt(1), (DayTable::Row{"1", "10:00:00", "10:00:02", "0:00:02"}));

    Tick(0);
    // The row filled while the session ran becomes the finished session's, and no second one is
    // added.
    EXPECT_EQ(view.table.RowCount(), 3);
    EXPECT_EQ(view.table.RowAt(1)[3], "0:00:02");
}

// Today picked while the link has come up but no tick has seen it yet: the table gets the
// running session's row once, at the session's first tick, numbered 1, and no empty row.
TEST_F(SessionTrackerTest, TodayPickedBeforeTheFirstConnectedTickGetsOneRunningRow) {
    probe.Set(1);
    tracker.PickedDayChanged();
    // The rebuild goes by the tracker's own state, not by the probe: no session has begun, so
    // there is no row for one.
    EXPECT_EQ(view.table.RowCount(), 2);
    Tick(1);
    Tick(1);
    EXPECT_EQ(view.table.RowCount(), 3);
    EXPECT_EQ(view.table.RowAt(1), (DayTable::Row{"1", "10:00:00", "10:00:01", "0:00:01"}));
    EXPECT_EQ(view.table.RowAt(2), DayTable::Row{});
}

TEST_F(SessionTrackerTest, AnotherPickedDayGetsNoRowAndCheckpointsLeaveItAlone) {
    // The fixture loaded today's table, so the picked day is changed first and the table then
    // rebuilt for yesterday.
    view.picked = kToday - 1;
    tracker.PickedDayChanged();
    for (int tick = 0; tick < 6; ++tick) {
        Tick(1);
    }
    EXPECT_EQ(view.table.RowCount(), 2);
    EXPECT_EQ(view.table.RowAt(1), DayTable::Row{});
    // The session is still saved; only the table of the other day is left alone.
    EXPECT_EQ(Checkpoint().size(), 1u);
}

TEST_F(SessionTrackerTest, TwoConnectionsEndTheSessionLikeNone) {
    for (int tick = 0; tick < 4; ++tick) {
        Tick(1);
    }
    Tick(2);
    EXPECT_FALSE(tracker.SessionActive());
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(TimeText(Log()[0].Duration), "0:00:02");
    // Two connections do not begin a session either, so the log stays at one record.
    for (int tick = 0; tick < 4; ++tick) {
        Tick(2);
    }
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(SessionTrackerTest, ConnectionOverMidnightGivesOneRecordPerDay) {
    // The session begins at 23:59:57.5, and seconds are accounted at 58.0, 59.0 and 0:00:00.0. The
    // sixth tick thus gives the old day its third second and also ends the session, though the
    // connection is still up.
    clock.Set(kToday + Hms(23, 59, 57));
    for (int tick = 0; tick < 6; ++tick) {  // 23:59:57.5 to 0:00:00.0
        Tick(1);
    }
    std::vector<TSessionRec> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Day, kToday);
    EXPECT_EQ(TimeText(log[0].Duration), "0:00:03");
    EXPECT_EQ(TimeText(log[0].EndTime), "0:00:00");  // the second accounted just after 0:00:00
    EXPECT_FALSE(dir.Exists("Process"));
    EXPECT_FALSE(tracker.SessionActive());

    // The next tick, at 0:00:00.5, begins a new session on the new day; four ticks give it two
    // seconds.
    for (int tick = 0; tick < 4; ++tick) {
        Tick(1);
    }
    EXPECT_EQ(tracker.CurrentSession().Day, kToday + 1);
    EXPECT_EQ(TimeText(tracker.CurrentSession().StartTime), "0:00:00");
    Tick(0);
    log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].Day, kToday + 1);
    EXPECT_EQ(TimeText(log[1].Duration), "0:00:02");
}

TEST_F(SessionTrackerTest, FailedFinalCheckpointIsWrittenLaterAndLoggedBeforeTheNextSession) {
    tracker.SetSaveInterval(2);
    // The half second shifts the ticks so that the third second falls at 23:59:59.5 and none at
    // midnight itself.
    clock.Set(kToday + EncodeTime(23, 59, 56, 500));
    for (int tick = 0; tick < 6; ++tick) {  // 23:59:57.0 to 23:59:59.5, a checkpoint at 58.5
        Tick(1);
    }
    ASSERT_EQ(TimeText(Checkpoint()[0].Duration), "0:00:02");
    // From the next call on everything fails, so the third second exists only in the tracker while
    // the file still says two.
    fileSystem.FailFrom(fileSystem.Calls() + 1, ENOSPC, true);
    EXPECT_THROW(Tick(1), IoError);  // midnight: the final checkpoint cannot be written
    fileSystem.Heal();

    // The first session's final checkpoint has to be written and logged before the new session
    // writes its own, which would otherwise replace it in the same file.
    for (int tick = 0; tick < 4; ++tick) {  // the new day's session up to its first checkpoint
        Tick(1);
    }
    std::vector<TSessionRec> log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Day, kToday);
    EXPECT_EQ(TimeText(log[0].Duration), "0:00:03");
    EXPECT_EQ(TimeText(log[0].EndTime), "23:59:59");
    EXPECT_EQ(Checkpoint()[0].Day, kToday + 1);
    EXPECT_EQ(TimeText(Checkpoint()[0].Duration), "0:00:02");
}

TEST_F(SessionTrackerTest, FinalCheckpointThatFailsAtTheDisconnectIsRetriedOnTheNextTicks) {
    tracker.SetSaveInterval(10);
    for (int tick = 0; tick < 25; ++tick) {
        Tick(1);
    }
    // At this point 12 seconds are accounted but the file holds only the 10 of tick 20.
    fileSystem.FailFrom(fileSystem.Calls() + 1, ENOSPC, true);
    EXPECT_THROW(Tick(0), IoError);
    EXPECT_THROW(Tick(0), IoError);
    // The session has ended even though its last checkpoint could not be saved; the tracker keeps
    // that checkpoint and tries again at every tick.
    EXPECT_FALSE(tracker.SessionActive());
    EXPECT_EQ(TimeText(Checkpoint()[0].Duration), "0:00:10");

    // A rebuild meanwhile keeps the older checkpoint back: it is about to be replaced.
    fileSystem.Heal();
    tracker.PickedDayChanged();
    // Had the rebuild taken the file, the log would hold the session with 10 seconds instead of
    // 12.
    EXPECT_TRUE(Log().empty());
    Tick(0);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(TimeText(Log()[0].Duration), "0:00:12");
    EXPECT_FALSE(dir.Exists("Process"));
    EXPECT_EQ(view.table.RowAt(1)[3], "0:00:12");
    // Once written and logged, the final checkpoint is no longer pending, so another tick adds
    // nothing.
    Tick(0);
    EXPECT_EQ(Log().size(), 1u);
}

TEST_F(SessionTrackerTest, RebuildBetweenTheLinkGoingAndTheNextTickLogsTheSessionOnce) {
    tracker.SetSaveInterval(10);
    for (int tick = 0; tick < 25; ++tick) {
        Tick(1);
    }
    // The probe already says 0 but the tracker's session is still active. The rebuild must go by
    // the session, or it would log the 10-second checkpoint before the final one with 12.
    probe.Set(0);
    tracker.PickedDayChanged();  // the picker moves before the tick notices the link has gone
    EXPECT_TRUE(Log().empty());
    Tick(0);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(TimeText(Log()[0].Duration), "0:00:12");
}

TEST_F(SessionTrackerTest, SavingTheCountedTimeCheckpointsEverySecondAndTheSessionGoesOn) {
    tracker.SetSaveInterval(60);
    tracker.SaveCountedTime();  // nothing accounted yet: nothing is written
    Tick(1);
    // A session is running, but a single tick makes no whole second, so there is still nothing to
    // save.
    tracker.SaveCountedTime();
    EXPECT_FALSE(dir.Exists("Process"));

    for (int tick = 0; tick < 14; ++tick) {  // 15 ticks: 7 seconds
        Tick(1);
    }
    tracker.SaveCountedTime();
    // The interval of 60 seconds is far from over, so this checkpoint comes from SaveCountedTime
    // alone.
    ASSERT_EQ(Checkpoint().size(), 1u);
    EXPECT_EQ(TimeText(Checkpoint()[0].Duration), "0:00:07");
    EXPECT_EQ(TimeText(Checkpoint()[0].EndTime), "10:00:07");
    EXPECT_EQ(view.table.RowAt(1), (DayTable::Row{"1", "10:00:00", "10:00:07", "0:00:07"}));
    EXPECT_TRUE(Log().empty());

    // The session goes on with its seconds falling on the same ticks as before.
    Tick(1);
    EXPECT_TRUE(tracker.SessionActive());
    EXPECT_EQ(TimeText(tracker.Elapsed()), "0:00:08");

    // The next start of the program moves the checkpoint into the log.
    tracker.SaveCountedTime();
    // A second tracker on the same files stands for the restarted program. It has no session of
    // its own, so it takes the waiting checkpoint for a finished one.
    SessionTracker restarted(probe, clock, files, view);
    restarted.LoadDayTable();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(TimeText(Log()[0].Duration), "0:00:08");
}

TEST_F(SessionTrackerTest, FailedCheckpointIsRetriedOnTheNextTick) {
    Tick(1);
    fileSystem.FailFrom(fileSystem.Calls() + 1, ENOSPC, true);
    EXPECT_THROW(Tick(1), IoError);
    EXPECT_TRUE(tracker.SessionActive());
    // The count stays at 2 because the checkpoint failed; that is what makes the next tick try
    // again.
    EXPECT_EQ(tracker.TickCount(), 2);
    fileSystem.Heal();
    // The retry saves the one second already accounted and sets the count back to 0, so the second
    // one needs the two ticks that follow.
    Tick(1);
    EXPECT_EQ(tracker.TickCount(), 0);
    EXPECT_EQ(TimeText(Checkpoint()[0].Duration), "0:00:01");
    Tick(1);
    Tick(1);
    EXPECT_EQ(TimeText(Checkpoint()[0].Duration), "0:00:02");
}

TEST_F(SessionTrackerTest, CheckpointLeftByAnEarlierRunIsTakenAtStartEvenWhileConnected) {
    const TSessionRec earlier = test::Session(kToday, Hms(8, 0, 0), Hms(0, 5, 0));
    dir.Write("Process", Bytes({earlier}));
    // The connection is up, but the new tracker has not ticked and so has no session the file
    // could belong to.
    probe.Set(1);
    SessionTracker restarted(probe, clock, files, view);
    restarted.LoadDayTable();
    EXPECT_EQ(Log(), std::vector{earlier});
    EXPECT_FALSE(dir.Exists("Process"));
    EXPECT_EQ(view.table.RowAt(1)[3], "0:05:00");
}

TEST_F(SessionTrackerTest, ProbeErrorEndsTheTickBeforeAnyChange) {
    // Only the count of connections matters here; the other two methods are there because the
    // interface asks for them.
    class BrokenProbe final : public ConnectionProbe {
    public:
        int ActiveConnectionCount() const override {
            throw ERasError("RasEnumConnectionsA not found in rasapi32.dll");
        }
        void CountLinks(const CountedLinks&) override {}
        std::vector<PresentLink> PresentLinks() const override { return {}; }
    } broken;
    SessionTracker failing(broken, clock, files, view);
    // The error passes out of Tick to the caller. The probe is asked before anything changes, so
    // no session has begun and no tick is counted.
    EXPECT_THROW(failing.Tick(), ERasError);
    EXPECT_FALSE(failing.SessionActive());
    EXPECT_EQ(failing.TickCount(), 0);
}

}  // namespace
}  // namespace orvetto
