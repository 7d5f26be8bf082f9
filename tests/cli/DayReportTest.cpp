// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "base/IoError.h"
#include "cli/CommandLineFixtures.h"
#include "log/DayReport.h"
#include "support/Fakes.h"
#include "tracking/SessionTracker.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Session;

// Compares the day report printed from a data folder with fixed texts and with what the window
// would show for the same files. Report reads the folder where it lies, while WindowText runs the
// window's own loading on a copy. Where both are used, a change to how sessions are selected or
// summed on one side alone makes the texts differ. Report treats a checkpoint as left by a stopped
// copy unless told otherwise, so it counts as a session still to be logged.
std::string Report(const test::TempDir& dir, TDateTime day,
                   CheckpointOwner owner = CheckpointOwner::StoppedCopy) {
    std::ostringstream out;
    PrintDayReport(SystemFileSystem(), dir.Dir(), day, owner, out);
    return out.str();
}

// What the window shows for the day: the same folder, copied, with the checkpoint moved into
// the log as the window moves it.
std::string WindowText(const test::TempDir& dir, TDateTime day) {
    // Moving the checkpoint changes files, so it happens in a copy; the source folder stays fit
    // for further reports and for comparing its state.
    test::TempDir copy;
    for (const std::string& name : dir.Names()) {
        std::filesystem::copy_file(dir.File(name), copy.File(name));
    }
    SessionFiles files(SystemFileSystem(), copy.Dir());
    DayView view;
    // The day has to be set before loading, since the table is filled for the picked day.
    view.picked = day;
    LoadDayTable(files, true, view);
    return DayReportText(view);
}

class DayReportTest : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(DayReportTest, ReadsAsTheWindowShowsTheDay) {
    dir.Write("Data.data", Bytes(test::CraftedLog()));
    // Rows keep the order of the log, so 9:00:00 comes before 7:15:00. The day adds 0:40:30 +
    // 0:30:45 = 1:11:15, and the two sessions of the 17th bring another 1:00:15, which makes
    // 2:11:30 for the month. The same day in November and in 2025 and the record with a damaged
    // day add nothing.
    EXPECT_EQ(Report(dir, Day(2026, 12, 18)),
              "18.12.2026\n"
              "Ном.  Начало   Конец    Длительн.\n"
              "1     9:00:00  9:40:30  0:40:30\n"
              "2     7:15:00  7:45:45  0:30:45\n"
              "Общее время за день:     1:11:15\n"
              "Общее время за месяц:   2:11:30\n");
}

TEST_F(DayReportTest, TotalsMatchTheWindowOnEveryDay) {
    std::vector<TSessionRec> log = test::CraftedLog();
    dir.Write("Data.data", Bytes(log));
    dir.Write("Process", Bytes({Session(Day(2026, 12, 18), Hms(22, 0, 0), Hms(0, 0, 12))}));
    // Takes in the same day number in another month and another year, both sides of a new year,
    // day zero of TDateTime, and a June day without any session.
    const TDateTime days[] = {Day(2026, 12, 18), Day(2026, 12, 17), Day(2026, 11, 18),
                              Day(2025, 12, 18), Day(2027, 1, 1),   Day(2027, 1, 31),
                              Day(1899, 12, 30), Day(2026, 6, 1)};
    for (TDateTime day : days) {
        EXPECT_EQ(Report(dir, day), WindowText(dir, day)) << DateText(day);
    }
    // The log already gives this day two rows, so the checkpoint becomes the third. Comparing with
    // the window alone would not notice if both sides left it out.
    EXPECT_NE(Report(dir, Day(2026, 12, 18)).find("3     22:00:00  22:00:12  0:00:12\n"),
              std::string::npos)
        << "the waiting checkpoint is listed last";
}

// A checkpoint of the session the log ends with (a fold cut short, or an older checkpoint that
// a power cut brought back) is that session once, as long as the longer of the two, as the
// window takes it; and a checkpoint beside no log yet is the whole log.
TEST_F(DayReportTest, AWaitingCheckpointCountsAsTheWindowTakesIt) {
    struct Case {
        const char* name;
        std::vector<TSessionRec> log;
        // Tells a log that is absent from one that is there but empty: when false, Data.data is
        // not written.
        bool logMade;
        TSessionRec checkpoint;
        const char* report;
    };
    // Adds 0:10:00 to the month but nothing to the day asked for, so the two totals differ and
    // cannot be mixed up unnoticed.
    const TSessionRec early = Session(Day(2026, 12, 1), Hms(10, 0, 0), Hms(0, 10, 0));
    // Day and start mark the session, and the longer duration wins. With 20 seconds logged and 30
    // in the checkpoint the day holds 0:00:30; added up as two sessions it would be 0:00:50.
    const Case cases[] = {
        {"a longer checkpoint of the last session",
         {early, Session(Day(2026, 12, 3), Hms(11, 0, 0), Hms(0, 0, 20))},
         true,
         Session(Day(2026, 12, 3), Hms(11, 0, 0), Hms(0, 0, 30)),
         "03.12.2026\n"
         "Ном.  Начало    Конец     Длительн.\n"
         "1     11:00:00  11:00:30  0:00:30\n"
         "Общее время за день:     0:00:30\n"
         "Общее время за месяц:   0:10:30\n"},
        {"an older, shorter checkpoint of the last session",
         {early, Session(Day(2026, 12, 3), Hms(11, 0, 0), Hms(0, 0, 40))},
         true,
         Session(Day(2026, 12, 3), Hms(11, 0, 0), Hms(0, 0, 30)),
         "03.12.2026\n"
         "Ном.  Начало    Конец     Длительн.\n"
         "1     11:00:00  11:00:40  0:00:40\n"
         "Общее время за день:     0:00:40\n"
         "Общее время за месяц:   0:10:40\n"},
        {"a checkpoint beside no log",
         {},
         false,
         Session(Day(2026, 12, 3), Hms(11, 0, 0), Hms(0, 0, 30)),
         "03.12.2026\n"
         "Ном.  Начало    Конец     Длительн.\n"
         "1     11:00:00  11:00:30  0:00:30\n"
         "Общее время за день:     0:00:30\n"
         "Общее время за месяц:   0:00:30\n"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, or the case without a log would find the one written before
        // it.
        test::TempDir folder;
        if (c.logMade) {
            folder.Write("Data.data", Bytes(c.log));
        }
        folder.Write("Process", Bytes({c.checkpoint}));
        // Taken after the files are written and compared after the reports, so a report that
        // touched the contents or times of a file fails here.
        test::FolderState before = test::StateOf(folder);
        EXPECT_EQ(Report(folder, Day(2026, 12, 3)), c.report) << c.name;
        EXPECT_EQ(Report(folder, Day(2026, 12, 3)), WindowText(folder, Day(2026, 12, 3))) << c.name;
        EXPECT_EQ(test::StateOf(folder), before) << c.name;
    }
}

// Beside a running copy the report is what that copy's window shows: its session in progress in
// the last row on the session's day, in neither total, and its time as last saved on a line of
// its own; other days as they are.
TEST_F(DayReportTest, BesideARunningCopyReadsAsItsWindow) {
    const TDateTime today = Day(2026, 12, 18);
    dir.Write("Data.data", Bytes({Session(Day(2026, 12, 2), Hms(8, 0, 0), Hms(0, 5, 0)),
                                  Session(today, Hms(9, 0, 0), Hms(0, 40, 30))}));
    test::FakeClock clock{today + Hms(10, 0, 0)};
    test::FakeProbe probe;
    SessionFiles files(SystemFileSystem(), dir.Dir());
    DayView window;
    window.picked = today;
    SessionTracker tracker(probe, clock, files, window);
    tracker.SetSaveInterval(5);
    tracker.LoadDayTable();
    probe.Set(1);
    // The 25 ticks of 500 ms bring the clock to 12.5 seconds, past the save at 10 but short of the
    // one at 15.
    for (int tick = 0; tick < 25; ++tick) {  // 12 seconds, saved after 5 and 10
        clock.AdvanceMilliseconds(500);
        tracker.Tick();
    }
    // Column 3 is the duration. The window's row holds the time last saved, 10 seconds and not 12,
    // which is why a report that knows only the files can match it.
    ASSERT_EQ(window.table.RowAt(window.table.LastSessionRow())[3], "0:00:10");
    EXPECT_EQ(Report(dir, today, CheckpointOwner::RunningCopy),
              DayReportText(window) + "Текущий сеанс (не в итогах): 0:00:10\n");
    // The ten seconds stay out of both totals: the day keeps 0:40:30, and the month adds only the
    // 0:05:00 of the 2nd to reach 0:45:30.
    EXPECT_EQ(Report(dir, today, CheckpointOwner::RunningCopy),
              "18.12.2026\n"
              "Ном.  Начало    Конец     Длительн.\n"
              "1     9:00:00   9:40:30   0:40:30\n"
              "2     10:00:00  10:00:10  0:00:10\n"
              "Общее время за день:     0:40:30\n"
              "Общее время за месяц:   0:45:30\n"
              "Текущий сеанс (не в итогах): 0:00:10\n");
    // The session still runs, but on another day the report has neither its row nor the extra
    // line. The tracker must be told of the new day before its table is read.
    window.picked = Day(2026, 12, 2);
    tracker.PickedDayChanged();
    EXPECT_EQ(Report(dir, Day(2026, 12, 2), CheckpointOwner::RunningCopy), DayReportText(window));
}

TEST_F(DayReportTest, MonthExamplesReadInFullHours) {
    struct Example {
        TDateTime first;
        TDateTime second;
        const char* line;
    };
    // Seconds and minutes carry over: 40:30 + 30:45 gives 71:15, shown as 1:11:15. Hours do not
    // wrap at a day, so 23:50:00 + 0:20:00 reads 24:10:00.
    const Example examples[] = {
        {Hms(0, 40, 30), Hms(0, 30, 45), "Общее время за месяц:   1:11:15\n"},
        {Hms(0, 59, 30), Hms(0, 0, 45), "Общее время за месяц:   1:00:15\n"},
        {Hms(23, 50, 0), Hms(0, 20, 0), "Общее время за месяц:   24:10:00\n"},
    };
    for (const Example& example : examples) {
        dir.Write("Data.data", Bytes({Session(Day(2026, 3, 1), Hms(0, 0, 1), example.first),
                                      Session(Day(2026, 3, 2), Hms(0, 0, 1), example.second)}));
        std::string report = Report(dir, Day(2026, 3, 2));
        // Taking the text from the label to the end also checks that nothing follows the month's
        // total.
        EXPECT_EQ(report.substr(report.rfind("Общее время за месяц:")), example.line);
    }
}

TEST_F(DayReportTest, AnEmptyLogGivesTheHeaderAndZeroTotals) {
    // The file exists with no bytes in it, which is a valid log without sessions; a file that is
    // not there is an error instead.
    dir.Write("Data.data", {});
    EXPECT_EQ(Report(dir, Day(2026, 12, 18)),
              "18.12.2026\n"
              "Ном.  Начало  Конец  Длительн.\n"
              "Общее время за день:     0:00:00\n"
              "Общее время за месяц:   0:00:00\n");
}

TEST_F(DayReportTest, AMissingLogIsAnErrorAndStaysMissing) {
    test::FolderState before = test::StateOf(dir);
    try {
        Report(dir, Day(2026, 12, 18));
        FAIL() << "a missing log was reported as empty";
    } catch (const IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), ENOENT);
        EXPECT_EQ(error.Path(), dir.File("Data.data"));
        EXPECT_STREQ(error.what(), "File not found");
    }
    // Opening the log must not create it, or the next report would show zero totals in place of
    // the error.
    EXPECT_EQ(test::StateOf(dir), before);
}

}  // namespace
}  // namespace orvetto
