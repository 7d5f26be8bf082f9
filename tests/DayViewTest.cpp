// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <limits>

#include "base/IoError.h"
#include "log/DayView.h"
#include "log/MonthTotal.h"
#include "support/FailingFileSystem.h"
#include "support/LogFixtures.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Records;
using test::Session;

// Checks the day table and the two totals that LoadDayTable builds from the session log, and the
// MonthTotal sum on its own. The fixture's tests write records into Data.data, and at times a
// waiting checkpoint into Process, set view.picked and load. The picked day decides which sessions
// become rows, and its month which ones enter the month total, so both must be set before the
// load. The last two tests put a failing file system underneath to see what the view and the files
// hold after an error.
struct MonthExample {
    const char* name;
    std::vector<TDateTime> durations;
    const char* text;
};

TEST(MonthTotal, CountsHoursBeyondADay) {
    // In B, 59:30 and 0:45 make 60 minutes and 15 seconds, which must carry into an hour. In C the
    // sum passes a day and shows as 24:10:00 instead of starting again at 0:10:00.
    const MonthExample examples[] = {
        {"none", {}, "0:00:00"},
        {"A", {Hms(0, 40, 30), Hms(0, 30, 45)}, "1:11:15"},
        {"B", {Hms(0, 59, 30), Hms(0, 0, 45)}, "1:00:15"},
        {"C", {Hms(23, 50, 0), Hms(0, 20, 0)}, "24:10:00"},
        {"carry from seconds into an hour", {Hms(1, 59, 59), Hms(0, 0, 1)}, "2:00:00"},
        {"a week of long days", std::vector<TDateTime>(7, Hms(23, 0, 0)), "161:00:00"},
    };
    for (const MonthExample& example : examples) {
        MonthTotal total;
        for (TDateTime duration : example.durations) {
            total.Add(duration);
        }
        EXPECT_EQ(total.Text(), example.text) << example.name;
    }
}

TEST(MonthTotal, DamagedDurationsNeverBreakTheLine) {
    MonthTotal total;
    total.Add(Hms(1, 0, 0));
    // In a plain sum of doubles one NaN would spoil everything after it, so the hour added first
    // has to survive.
    total.Add(std::numeric_limits<double>::quiet_NaN());
    total.Add(std::numeric_limits<double>::infinity());
    EXPECT_EQ(total.Text(), "1:00:00");
}

// Gives each test a directory, the session files in it and a view of its own. A test may load
// several times into the same view, and each load must then replace the rows of the one before.
class DayViewTest : public ::testing::Test {
protected:
    void Load(bool takeCheckpoint = false) { LoadDayTable(files, takeCheckpoint, view); }
    // Returns one column over all rows, so the list begins with the caption and ends with the
    // empty text of the blank last row.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < view.table.RowCount(); ++row) {
            texts.push_back(view.table.RowAt(row)[static_cast<std::size_t>(column)]);
        }
        return texts;
    }

    test::TempDir dir;
    // Must stay below dir: members are initialised in the order of declaration, and this one needs
    // the directory's path.
    SessionFiles files{SystemFileSystem(), dir.Dir()};
    DayView view;
};

// A damaged duration shows as 0:00:00 in its row and counts as that in both totals.
TEST_F(DayViewTest, DamagedDurationsCountAsZeroInBothTotals) {
    const TDateTime picked = Day(2004, 1, 5);
    const double inf = std::numeric_limits<double>::infinity();
    for (double damaged : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300}) {
        // Three records fall on the picked day, which with header and blank row makes five rows,
        // the damaged one at index 2. The damaged record of the next day gets no row but belongs
        // to the month. Only 0:20:05 and 1:00:07 count, so both totals are 1:20:12.
        dir.Write("Data.data", Bytes({
                                   Session(picked, Hms(1, 0, 0), Hms(0, 20, 5)),
                                   {picked, Hms(2, 0, 0), Hms(2, 0, 0), damaged},
                                   {picked + 1, Hms(2, 0, 0), Hms(2, 0, 0), damaged},
                                   Session(picked, Hms(3, 0, 0), Hms(1, 0, 7)),
                               }));
        view.picked = picked;
        Load();
        ASSERT_EQ(view.table.RowCount(), 5) << damaged;
        EXPECT_EQ(view.table.RowAt(2)[3], "0:00:00") << damaged;
        EXPECT_EQ(view.dayTotal, "Общее время за день:     1:20:12") << damaged;
        EXPECT_EQ(view.monthTotal, "Общее время за месяц:   1:20:12") << damaged;
    }
}

TEST_F(DayViewTest, EmptyLogGivesHeaderBlankRowAndZeroTotals) {
    view.picked = Day(2004, 1, 5);
    Load();
    ASSERT_EQ(view.table.RowCount(), 2);
    EXPECT_EQ(view.table.RowAt(0), (DayTable::Row{"Ном.", "Начало", "Конец", "Длительн."}));
    EXPECT_EQ(view.table.RowAt(1), DayTable::Row{});
    EXPECT_EQ(view.dayTotal, "Общее время за день:     0:00:00");
    EXPECT_EQ(view.monthTotal, "Общее время за месяц:   0:00:00");
    // The test wrote no log, so loading is what created the file.
    EXPECT_TRUE(dir.Exists("Data.data"));
}

TEST_F(DayViewTest, ListsThePickedDayInFileOrderAndTotalsItsMonth) {
    const TDateTime picked = Day(2004, 1, 5);
    // The picked day gives 0:40:30 + 0:30:45 + 0:00:05 = 1:11:20, and the two hours of 20 January
    // raise the month to 3:11:20. The records of January 2003 and February 2004 catch a comparison
    // of the month without the year, or of the day without the month.
    dir.Write("Data.data",
              Bytes({
                  Session(picked, Hms(12, 0, 0), Hms(0, 40, 30)),
                  Session(Day(2004, 1, 20), Hms(8, 0, 0), Hms(2, 0, 0)),  // same month
                  Session(Day(2003, 1, 5), Hms(8, 0, 0), Hms(5, 0, 0)),   // a year before
                  Session(Day(2004, 2, 5), Hms(8, 0, 0), Hms(6, 0, 0)),   // next month
                  Session(picked, Hms(9, 15, 0), Hms(0, 30, 45)),         // earlier, later in file
                  Session(picked, Hms(20, 0, 0), Hms(0, 0, 5)),
              }));
    view.picked = picked;
    Load();
    EXPECT_EQ(view.table.RowCount(), 5);
    // Numbers follow the position in the file: the session of 9:15 is number 2 although it started
    // before number 1.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Ном.", "1", "2", "3", ""}));
    EXPECT_EQ(Column(1),
              (std::vector<std::string>{"Начало", "12:00:00", "9:15:00", "20:00:00", ""}));
    EXPECT_EQ(Column(2),
              (std::vector<std::string>{"Конец", "12:40:30", "9:45:45", "20:00:05", ""}));
    EXPECT_EQ(Column(3),
              (std::vector<std::string>{"Длительн.", "0:40:30", "0:30:45", "0:00:05", ""}));
    EXPECT_EQ(view.dayTotal, "Общее время за день:     1:11:20");
    EXPECT_EQ(view.monthTotal, "Общее время за месяц:   3:11:20");
}

TEST_F(DayViewTest, DamagedRecordsNeverCountAsARealDay) {
    const TDateTime picked = Day(2004, 1, 5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The negated day would pass for the picked one if its sign were lost. One row is left between
    // the header and the blank row.
    dir.Write("Data.data", Bytes({
                               {nan, nan, nan, nan},
                               {-picked, 0, 0, Hms(1, 0, 0)},
                               {1e300, 0, 0, Hms(1, 0, 0)},
                               Session(picked, Hms(1, 0, 0), Hms(0, 0, 10)),
                           }));
    view.picked = picked;
    Load();
    EXPECT_EQ(view.table.RowCount(), 3);
    EXPECT_EQ(view.monthTotal, "Общее время за месяц:   0:00:10");
}

TEST_F(DayViewTest, DamagedRecordsNeverCountInTheMonthOfTheFirstDays) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN day taken as 0 would fall on 30.12.1899 and bring its hour into that month. The picked
    // days 0, 1 and 2 cover both December 1899 and January 1900.
    dir.Write("Data.data", Bytes({{nan, 0, Hms(1, 0, 0), Hms(1, 0, 0)}}));
    for (TDateTime picked : {0.0, 1.0, 2.0}) {
        view.picked = picked;
        Load();
        EXPECT_EQ(view.monthTotal, "Общее время за месяц:   0:00:00") << picked;
        EXPECT_EQ(view.table.RowCount(), 2);
    }
}

TEST_F(DayViewTest, DaysBeforeTheThirtiethOfDecember1899AreRealDays) {
    // The durations are powers of two in seconds, so a total tells exactly which records went into
    // it. For December 1899 it is 1 + 2 + 4 + 8 + 32 = 47, and the 16 belongs to November alone.
    dir.Write("Data.data", Bytes({
                               Session(-1.0, Hms(8, 0, 0), Hms(0, 0, 1)),          // 29.12.1899
                               {-1.75, Hms(9, 0, 0), Hms(9, 0, 2), Hms(0, 0, 2)},  // 29.12, 18:00
                               Session(-0.5, Hms(10, 0, 0), Hms(0, 0, 4)),         // 30.12.1899
                               Session(-2.0, Hms(11, 0, 0), Hms(0, 0, 8)),         // 28.12.1899
                               Session(-30.0, Hms(12, 0, 0), Hms(0, 0, 16)),       // 30.11.1899
                               Session(1.0, Hms(13, 0, 0), Hms(0, 0, 32)),         // 31.12.1899
                           }));
    struct Case {
        TDateTime picked;
        std::vector<std::string> starts;
        const char* dayTotal;
        const char* monthTotal;
    };
    const Case cases[] = {
        {-1.0, {"8:00:00", "9:00:00"}, "0:00:03", "0:00:47"},
        {0.0, {"10:00:00"}, "0:00:04", "0:00:47"},
        {-2.0, {"11:00:00"}, "0:00:08", "0:00:47"},
        {-30.0, {"12:00:00"}, "0:00:16", "0:00:16"},
    };
    for (const Case& c : cases) {
        view.picked = c.picked;
        Load();
        std::vector<std::string> starts = Column(1);
        // Cuts off the caption and the blank last row, leaving the start times of the sessions.
        EXPECT_EQ(std::vector(starts.begin() + 1, starts.end() - 1), c.starts) << c.picked;
        EXPECT_EQ(view.dayTotal, std::string(kDayTotalPrefix) + c.dayTotal) << c.picked;
        EXPECT_EQ(view.monthTotal, std::string(kMonthTotalPrefix) + c.monthTotal) << c.picked;
    }
}

TEST_F(DayViewTest, DaysAreDecidedAfterRoundingToTheMillisecondAtTheMonthsEdges) {
    const TDateTime first = Day(2004, 1, 1);
    const TDateTime next = Day(2004, 2, 1);
    const double ms = 1.0 / kMSecsPerDay;
    // Neighbouring doubles at this size are about 7e-12 of a day apart, far less than 0.1 ms, so
    // the offsets are not lost in the sum. The first and the last record fall in January, and 1 +
    // 8 seconds give 0:00:09. Only the first is on the picked day, hence three rows.
    dir.Write("Data.data", Bytes({
                               {first - 0.4 * ms, 0, 0, Hms(0, 0, 1)},  // rounds to 01.01
                               {first - 0.6 * ms, 0, 0, Hms(0, 0, 2)},  // stays 31.12.2003
                               {next - 0.4 * ms, 0, 0, Hms(0, 0, 4)},   // rounds to 01.02
                               {next - 0.6 * ms, 0, 0, Hms(0, 0, 8)},   // stays 31.01
                           }));
    view.picked = first;
    Load();
    EXPECT_EQ(view.table.RowCount(), 3);
    EXPECT_EQ(view.monthTotal, "Общее время за месяц:   0:00:09");
}

TEST_F(DayViewTest, WaitingCheckpointIsTakenOnlyWhenAsked) {
    const TDateTime picked = Day(2004, 1, 5);
    const TSessionRec waiting = Session(picked, Hms(7, 0, 0), Hms(0, 1, 0));
    dir.Write("Process", Bytes({waiting}));
    view.picked = picked;

    // Without being asked, the load leaves the checkpoint where it is and does not show its
    // session: the two rows are the header and the blank one.
    Load(false);
    EXPECT_TRUE(dir.Exists("Process"));
    EXPECT_EQ(view.table.RowCount(), 2);

    // Now the session moves into the log, its file goes, and the table built by the same load
    // already lists it.
    Load(true);
    EXPECT_FALSE(dir.Exists("Process"));
    EXPECT_EQ(Records(dir.Read("Data.data")), std::vector{waiting});
    EXPECT_EQ(view.table.RowAt(1)[1], "7:00:00");
    EXPECT_EQ(view.table.RowCount(), 3);
}

TEST_F(DayViewTest, UnreadableLogKeepsTheRowsSoFarAndTheTotals) {
    view.picked = Day(2004, 1, 5);
    view.dayTotal = "before";
    view.monthTotal = "before";
    dir.Write("Data.data", Bytes({Session(view.picked, Hms(1, 0, 0), Hms(0, 0, 1))}));
    // The log was written directly through dir, so that writing does not count among the calls of
    // this file system.
    test::FailingFileSystem failing;
    failing.FailFrom(3, EIO, false);  // open and size pass, the read fails
    SessionFiles faulty(failing, dir.Dir());
    EXPECT_THROW(LoadDayTable(faulty, false, view), IoError);
    // The one record in the log could not be read, so only the header and the blank row stand. The
    // totals keep their earlier text because the load ended before setting them.
    EXPECT_EQ(view.table.RowCount(), 2);
    EXPECT_EQ(view.dayTotal, "before");
    EXPECT_EQ(view.monthTotal, "before");
}

TEST_F(DayViewTest, CheckpointThatCannotBeMovedIsReportedAfterTheRebuild) {
    view.picked = Day(2004, 1, 5);
    const TSessionRec logged = Session(view.picked, Hms(1, 0, 0), Hms(0, 0, 1));
    dir.Write("Data.data", Bytes({logged}));
    dir.Write("Process", Bytes({Session(view.picked, Hms(2, 0, 0), Hms(0, 0, 2))}));
    test::FailingFileSystem failing;
    // The fault strikes once only, so the rebuild that follows can still read the log through the
    // same file system.
    failing.FailFrom(6, ENOSPC, false);  // open, read, open log, size, read last, append
    SessionFiles faulty(failing, dir.Dir());
    try {
        LoadDayTable(faulty, true, view);
        // FAIL leaves the test function at once, so the checks below run only after the error was
        // caught.
        FAIL() << "the full disk went unreported";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Disk full");
    }
    // The table shows the logged session alone, and the two seconds of the checkpoint are missing
    // from the day total. With the log unchanged and Process still there, the session is neither
    // lost nor stored twice, and a later load can take it.
    EXPECT_EQ(view.table.RowCount(), 3);
    EXPECT_EQ(view.dayTotal, "Общее время за день:     0:00:01");
    EXPECT_EQ(Records(dir.Read("Data.data")), std::vector{logged});
    EXPECT_TRUE(dir.Exists("Process"));
}

}  // namespace
}  // namespace orvetto
