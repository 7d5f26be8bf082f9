// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "cli/CommandLineFixtures.h"
#include "log/DayView.h"
#include "log/SessionExport.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Session;

// Exports a small log from a temporary folder and compares the whole text, so the order of
// records, the rounding and the form of unreadable fields are all fixed. A test writes Data.data,
// and Process where it wants a checkpoint, before it calls Export, which reads the folder anew
// each time. The last test instead adds up the exported seconds by day and holds them against the
// totals the day table shows for the same files.
class SessionExportTest : public ::testing::Test {
protected:
    // Without a range there is no bound on either side, and the whole log is exported.
    std::string Export(ExportFormat format, ExportRange range = {}) {
        std::ostringstream out;
        ExportLog(SystemFileSystem(), dir.Dir(), format, range, out);
        return out.str();
    }
    // The bounds of a range are day numbers, not the date values stored in the records.
    static std::int64_t DayOf(int year, unsigned month, unsigned day) {
        return DayNumberFromCivil({year, month, day});
    }

    test::TempDir dir;
    // One sound record and three awkward ones: a day that cannot be read, a length a hair under
    // one second that must round to 1 and end at 00:00:00, and a start and length that are not
    // finite numbers. The dates are out of order, so sorting would show.
    const std::vector<TSessionRec> log = {
        Session(Day(2026, 12, 18), Hms(9, 0, 0), Hms(0, 40, 30)),
        test::DamagedDay(Session(Day(2026, 12, 18), Hms(11, 0, 0), Hms(1, 0, 0))),
        Session(Day(2025, 1, 2), Hms(23, 59, 59), Hms(0, 0, 1) - 1e-9),
        {Day(2026, 12, 19), std::numeric_limits<double>::infinity(), Hms(1, 2, 3),
         std::numeric_limits<double>::quiet_NaN()},
    };
    const TSessionRec waiting = Session(Day(2026, 12, 18), Hms(22, 0, 0), Hms(0, 0, 12));
};

// An unreadable field is left empty while the rest of its record is still written; the record is
// never dropped.
TEST_F(SessionExportTest, CsvListsEveryRecordInFileOrderAndTheCheckpointLast) {
    dir.Write("Data.data", Bytes(log));
    dir.Write("Process", Bytes({waiting}));
    EXPECT_EQ(Export(ExportFormat::Csv),
              "date,start,end,duration_seconds,pending\n"
              "2026-12-18,09:00:00,09:40:30,2430,false\n"
              ",11:00:00,12:00:00,3600,false\n"
              "2025-01-02,23:59:59,00:00:00,1,false\n"
              "2026-12-19,,01:02:03,,false\n"
              "2026-12-18,22:00:00,22:00:12,12,true\n");
}

// A checkpoint of the session the log ends with is that session once, the longer of the two;
// it is pending only where it is the longer, since only then does taking it change the log.
TEST_F(SessionExportTest, ACheckpointOfTheLastSessionIsExportedOnce) {
    // An earlier session stands before the shared one, to show that only the last record is merged
    // with the checkpoint.
    const TSessionRec early = Session(Day(2026, 12, 1), Hms(10, 0, 0), Hms(0, 10, 0));
    dir.Write("Data.data", Bytes({early, Session(Day(2026, 12, 3), Hms(11, 0, 0), Hms(0, 0, 20))}));
    dir.Write("Process", Bytes({Session(Day(2026, 12, 3), Hms(11, 0, 0), Hms(0, 0, 30))}));
    EXPECT_EQ(Export(ExportFormat::Csv),
              "date,start,end,duration_seconds,pending\n"
              "2026-12-01,10:00:00,10:10:00,600,false\n"
              "2026-12-03,11:00:00,11:00:30,30,true\n");
    // Only the log is rewritten. The checkpoint keeps its 30 seconds, now shorter than the logged
    // 40, so the log wins and nothing is pending.
    dir.Write("Data.data", Bytes({early, Session(Day(2026, 12, 3), Hms(11, 0, 0), Hms(0, 0, 40))}));
    EXPECT_EQ(Export(ExportFormat::Csv),
              "date,start,end,duration_seconds,pending\n"
              "2026-12-01,10:00:00,10:10:00,600,false\n"
              "2026-12-03,11:00:00,11:00:40,40,false\n");
}

// What CSV leaves empty is null here, so a reader can tell an unreadable value from an empty text.
TEST_F(SessionExportTest, JsonHoldsTheSameFields) {
    dir.Write("Data.data", Bytes(log));
    dir.Write("Process", Bytes({waiting}));
    EXPECT_EQ(Export(ExportFormat::Json),
              "[\n"
              "  {\"date\": \"2026-12-18\", \"start\": \"09:00:00\", \"end\": \"09:40:30\", "
              "\"duration_seconds\": 2430, \"pending\": false},\n"
              "  {\"date\": null, \"start\": \"11:00:00\", \"end\": \"12:00:00\", "
              "\"duration_seconds\": 3600, \"pending\": false},\n"
              "  {\"date\": \"2025-01-02\", \"start\": \"23:59:59\", \"end\": \"00:00:00\", "
              "\"duration_seconds\": 1, \"pending\": false},\n"
              "  {\"date\": \"2026-12-19\", \"start\": null, \"end\": \"01:02:03\", "
              "\"duration_seconds\": null, \"pending\": false},\n"
              "  {\"date\": \"2026-12-18\", \"start\": \"22:00:00\", \"end\": \"22:00:12\", "
              "\"duration_seconds\": 12, \"pending\": true}\n"
              "]\n");
}

TEST_F(SessionExportTest, AnEmptyLogGivesTheHeaderOrAnEmptyArray) {
    // The file exists but has no bytes, and there is no checkpoint that could add a row.
    dir.Write("Data.data", {});
    EXPECT_EQ(Export(ExportFormat::Csv), "date,start,end,duration_seconds,pending\n");
    EXPECT_EQ(Export(ExportFormat::Json), "[]\n");
}

// Both bounds belong to the range, so the same day twice selects that day. A record without a
// readable day cannot be shown to lie outside, so it stays in every range; the checkpoint is
// filtered by its day like the rest.
TEST_F(SessionExportTest, ARangeKeepsItsDaysAndEveryDamagedRecord) {
    dir.Write("Data.data", Bytes(log));
    dir.Write("Process", Bytes({waiting}));
    struct Case {
        const char* name;
        ExportRange range;
        std::vector<std::string> dates;
    };
    const Case cases[] = {
        {"one day", {DayOf(2026, 12, 18), DayOf(2026, 12, 18)}, {"2026-12-18", "", "2026-12-18"}},
        {"from a day on", {DayOf(2026, 12, 19), std::nullopt}, {"", "2026-12-19"}},
        {"up to a day", {std::nullopt, DayOf(2025, 12, 31)}, {"", "2025-01-02"}},
        {"a year", {DayOf(2025, 1, 1), DayOf(2025, 12, 31)}, {"", "2025-01-02"}},
        {"days without sessions", {DayOf(2020, 1, 1), DayOf(2020, 1, 1)}, {""}},
    };
    for (const Case& c : cases) {
        std::istringstream lines(Export(ExportFormat::Csv, c.range));
        std::string line;
        // Takes the header off, so that only records are collected.
        std::getline(lines, line);
        std::vector<std::string> dates;
        while (std::getline(lines, line)) {
            // A damaged record starts with the comma, which gives an empty date here.
            dates.push_back(line.substr(0, line.find(',')));
        }
        EXPECT_EQ(dates, c.dates) << c.name;
    }
}

// The seconds of a day's exported sessions add up to the window's day total, for every day.
TEST_F(SessionExportTest, SecondsAddUpToTheWindowsDayTotals) {
    std::vector<TSessionRec> crafted = test::CraftedLog();
    dir.Write("Data.data", Bytes(crafted));
    std::istringstream lines(Export(ExportFormat::Csv));
    std::string line;
    std::getline(lines, line);
    std::map<std::string, long long> secondsByDay;
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        std::istringstream fields(line);
        std::string date, start, end, seconds;
        std::getline(fields, date, ',');
        std::getline(fields, start, ',');
        std::getline(fields, end, ',');
        std::getline(fields, seconds, ',');
        // std::stoll throws on an empty field, so the crafted log must give each record a readable
        // length.
        secondsByDay[date] += std::stoll(seconds);
    }
    // No checkpoint was written, so the rows match the log's records one for one.
    EXPECT_EQ(rows, static_cast<int>(crafted.size()));
    SessionFiles files(SystemFileSystem(), dir.Dir());
    for (const auto& [date, seconds] : secondsByDay) {
        // The records without a readable day were summed under the empty date, and there is no day
        // to pick for them.
        if (date.empty()) {
            continue;
        }
        DayView view;
        view.picked =
            Day(std::stoi(date.substr(0, 4)), static_cast<unsigned>(std::stoi(date.substr(5, 2))),
                static_cast<unsigned>(std::stoi(date.substr(8, 2))));
        LoadDayTable(files, false, view);
        int s = static_cast<int>(seconds);
        // The seconds are split as the window shows them: 3725 becomes 1 hour, 62 % 60 = 2 minutes
        // and 5 seconds.
        EXPECT_EQ(view.dayTotal,
                  kDayTotalPrefix + TimeText(TimeParts{s / 3600, s / 60 % 60, s % 60}))
            << date;
    }
}

}  // namespace
}  // namespace orvetto
