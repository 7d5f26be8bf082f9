// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/CommandLine.h"
#include "cli/CommandLineFixtures.h"
#include "options/IniValues.h"
#include "platform/InstanceGuard.h"
#include "support/Fakes.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Session;

// Holds the usage, summary and check tasks to their arguments first, then to their results over a
// data folder built for the purpose. The argument tests touch no files. The others write a crafted
// log, a checkpoint and a plan into a temporary folder, stop the clock at 18.12.2026 23:00, and
// compare the exit status and the two output streams. Sums works out the expected figures in whole
// seconds and cents from the same sessions. A change to kLog moves those figures by itself, but
// the literal counts and tables, and the prices repeated inside Sums, have to be changed by hand.
TEST(ParseCommandLine, TakesThePlansTasks) {
    using Task = CommandLine::Task;
    // A case states every compared field, also those its arguments leave alone, so an option that
    // spills into a neighbouring field is noticed. The untouched values are no day, text, periods
    // and 12 rows.
    struct Case {
        std::vector<std::string> arguments;
        Task task;
        std::optional<TDateTime> day;
        ReportFormat format;
        SummaryKind kind;
        int count;
    };
    // '--name value' and '--name=value' have to mean the same, in either order. 01.02.2026 and
    // 2026-02-01 are both the first of February, which tells a swapped day and month apart. 1000
    // is the largest row count accepted.
    const Case cases[] = {
        {{"--usage"}, Task::Usage, std::nullopt, ReportFormat::Text, SummaryKind::Periods, 12},
        {{"--usage", "01.02.2026", "--format", "json"},
         Task::Usage,
         Day(2026, 2, 1),
         ReportFormat::Json,
         SummaryKind::Periods,
         12},
        {{"--format=json", "--usage=2026-02-01"},
         Task::Usage,
         Day(2026, 2, 1),
         ReportFormat::Json,
         SummaryKind::Periods,
         12},
        {{"--summary", "months"},
         Task::Summary,
         std::nullopt,
         ReportFormat::Text,
         SummaryKind::Months,
         12},
        {{"--summary=periods", "--last", "3", "--format", "csv"},
         Task::Summary,
         std::nullopt,
         ReportFormat::Csv,
         SummaryKind::Periods,
         3},
        {{"--last=1000", "--summary", "months", "--format=text"},
         Task::Summary,
         std::nullopt,
         ReportFormat::Text,
         SummaryKind::Months,
         1000},
        {{"--check", "--data", "d"},
         Task::Check,
         std::nullopt,
         ReportFormat::Text,
         SummaryKind::Periods,
         12},
    };
    for (const Case& c : cases) {
        auto parsed = ParseCommandLine(c.arguments);
        // An ASSERT, since std::get below throws when the result holds the error instead.
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << c.arguments[0];
        const CommandLine& command = std::get<CommandLine>(parsed);
        EXPECT_EQ(command.task, c.task) << c.arguments[0];
        EXPECT_EQ(command.reportDay, c.day) << c.arguments[0];
        EXPECT_EQ(command.reportFormat, c.format) << c.arguments[0];
        EXPECT_EQ(command.summaryKind, c.kind) << c.arguments[0];
        EXPECT_EQ(command.summaryCount, c.count) << c.arguments[0];
    }
}

TEST(ParseCommandLine, NamesWhatThePlansTasksCannotTake) {
    struct Case {
        std::vector<std::string> arguments;
        const char* named;
    };
    const Case cases[] = {
        {{"--usage", "31.02.2026"}, "--usage: '31.02.2026'"},
        {{"--usage", "--format", "csv"}, "--usage: --format csv is not text or json"},
        {{"--usage", "--format", "xml"}, "unknown format 'xml'"},
        {{"--usage", "--format"}, "--format needs text, csv or json"},
        {{"--usage", "--last", "3"}, "--last needs --summary"},
        {{"--summary"}, "--summary needs periods or months"},
        {{"--summary", "years"}, "'years' is not periods or months"},
        {{"--summary", "months", "--last", "0"}, "--last needs a number of rows from 1 to 1000"},
        {{"--summary", "months", "--last", "1001"}, "from 1 to 1000"},
        {{"--summary", "months", "--last", "x"}, "from 1 to 1000"},
        {{"--summary", "months", "--last"}, "from 1 to 1000"},
        {{"--check=1"}, "--check takes no value"},
        {{"--check", "--format", "json"}, "--format needs --usage or --summary"},
        {{"--report", "--format", "json"}, "--format needs --usage or --summary"},
        {{"--check", "--usage"}, "--usage cannot go with --check"},
        {{"--format", "json"}, "--format needs --usage or --summary"},
        {{"--last", "2"}, "--last needs --summary"},
        {{"--usage", "--from", "2026-12-01"}, "--from needs --export"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseCommandLine(c.arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.named;
        const std::string& message = std::get<UsageError>(parsed).message;
        // Only a part of the message is compared, so its surrounding words may change; the check
        // after it keeps the message to a single line.
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// A session of the crafted log, in whole seconds, so that the sums the test expects are counted
// apart from the program's own rules.
struct Logged {
    int year;
    unsigned month;
    unsigned day;
    int startHour;
    std::int64_t seconds;
};

// Files a session under the day it starts on. No crafted session runs past midnight, so there is
// no question of splitting one between two days or periods.
std::int64_t DayNumberOf(const Logged& session) {
    return DayNumberFromCivil({session.year, session.month, session.day});
}

// Turns the whole seconds into the record's fraction of a day, which is the form the program reads
// back and has to round to the same seconds.
TSessionRec RecordOf(const Logged& session) {
    return Session(Day(session.year, session.month, session.day), Hms(session.startHour, 0, 0),
                   static_cast<double>(session.seconds) * kOneSecond);
}

// Periods starting on the 7th: boundaries on both sides, out of time order, a long session.
const Logged kLog[] = {
    {2026, 12, 7, 0, 61},    {2026, 12, 6, 23, 1'800},  {2027, 1, 6, 22, 59},
    {2026, 11, 7, 8, 3'600}, {2026, 12, 18, 9, 600},    {2026, 10, 20, 12, 120},
    {2027, 1, 7, 0, 5},      {2026, 12, 1, 10, 7'261},  {2026, 12, 10, 14, 29'999},
    {2026, 11, 6, 23, 1},    {2026, 12, 31, 23, 3'599},
};
// The checkpoint a stopped copy left: today's session after the last one logged.
const Logged kWaiting = {2026, 12, 18, 22, 90};

// Units of a minute at 0.50, 0.10 a connection, at least 1.00: in cents.
constexpr const char* kPlan =
    "[Plan]\n"
    "StartDay=7\n"
    "Allowance=12:00\n"
    "Correction=-0:01:40\n"
    "UnitSeconds=60\n"
    "PricePerUnit=0.50\n"
    "PricePerSession=0,1\n"
    "MinimumPerSession=1\n"
    "Currency=руб.\n";

// Totals before any correction: a test that expects the plan's correction takes it off the seconds
// itself, as neither the billed time nor the cost includes it.
struct Expected {
    int sessions = 0;
    std::int64_t seconds = 0;
    std::int64_t billed = 0;
    std::int64_t cents = 0;
};

// Adds up the sessions whose start day lies from first to last, both included. The checkpoint
// counts like a logged session, because the commands are expected to include it. For 07.12.2026 to
// 06.01.2027 that gives 6 sessions and 34408 seconds.
Expected Sums(std::int64_t first, std::int64_t last) {
    Expected sums;
    std::vector<Logged> all(std::begin(kLog), std::end(kLog));
    all.push_back(kWaiting);
    for (const Logged& session : all) {
        const std::int64_t day = DayNumberOf(session);
        if (day < first || day > last) {
            continue;
        }
        // Each session is rounded up to whole minutes on its own, before summing: 61 seconds give
        // 120 / 60 = 2 minutes, while 60 seconds give 119 / 60 = 1.
        const std::int64_t minutes = (session.seconds + 59) / 60;
        ++sums.sessions;
        sums.seconds += session.seconds;
        sums.billed += minutes * 60;
        // The minimum applies to each session, not to the total: one minute costs 50 + 10 = 60
        // cents and is raised to 100, two minutes cost 110 and stay.
        sums.cents += std::max<std::int64_t>(minutes * 50 + 10, 100);
    }
    return sums;
}

// Adding 100 and dropping the first digit keeps a leading zero: 3105 gives "105", then "05", so
// "31.05". Meant for amounts of zero or more.
std::string Cents(std::int64_t cents) {
    std::string fraction = std::to_string(100 + cents % 100).substr(1);
    return std::to_string(cents / 100) + "." + fraction;
}

// The result is dereferenced unchecked, so the text must be a day ParseDayText can read.
std::int64_t IsoDay(const char* text) {
    return *ParseDayText(text);
}

// Gives each test a fresh folder with the log, the checkpoint and the plan. A test that needs
// another state overwrites or removes these files before it calls Run.
class PlanCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<TSessionRec> records;
        for (const Logged& session : kLog) {
            records.push_back(RecordOf(session));
        }
        // The records keep the order of kLog, which is not the order of time, so a command that
        // relied on sorted records would miscount.
        dir.Write("Data.data", Bytes(records));
        dir.Write("Process", Bytes({RecordOf(kWaiting)}));
        dir.WriteText("Orvetto.ini", kPlan);
    }

    // Runs one command as the program would, with the folder, clock and streams of the fixture,
    // and returns its exit status. The streams are emptied first, so out and err hold the last run
    // only.
    int Run(const std::vector<std::string>& arguments) {
        out.str("");
        err.str("");
        return RunCommandLine(arguments, {SystemFileSystem(), clock, [this] { return dir.Dir(); },
                                          DataFolderInUse, out, err});
    }

    test::TempDir dir;
    // Today lies inside the period from 07.12.2026 to 06.01.2027; days_left and the choice of the
    // current period depend on it.
    test::FakeClock clock{Day(2026, 12, 18) + Hms(23, 0, 0)};
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(PlanCommandsTest, UsageOfTheCurrentPeriodAddsTheCorrection) {
    const Expected sums = Sums(IsoDay("2026-12-07"), IsoDay("2027-01-06"));
    ASSERT_EQ(sums.sessions, 6);
    // The plan's correction of -0:01:40 is 100 seconds: 34408 - 100 = 34308 used, which leaves
    // 43200 - 34308 = 8892.
    const std::int64_t used = sums.seconds - 100;
    for (bool runningCopy : {false, true}) {
        // The guard lives to the end of the pass, so the second pass runs entirely while the
        // folder is locked, and must print the same.
        std::unique_ptr<InstanceGuard> guard = runningCopy ? LockDataFolder(dir.Dir()) : nullptr;
        // Taken after the lock, so that whatever locking does to the folder is not counted as a
        // change made by the command.
        const test::FolderState before = test::StateOf(dir);
        EXPECT_EQ(Run({"--usage", "--format", "json"}), kExitSuccess) << err.str();
        EXPECT_EQ(out.str(),
                  "{\"period_start\": \"2026-12-07\", \"period_end\": \"2027-01-06\", "
                  "\"used_seconds\": " +
                      std::to_string(used) +
                      ", \"correction_seconds\": -100, \"allowance_seconds\": 43200, "
                      "\"remaining_seconds\": " +
                      std::to_string(43'200 - used) +
                      ", \"sessions\": 6, \"days_left\": 20, \"billed_seconds\": " +
                      std::to_string(sums.billed) + ", \"cost\": " + Cents(sums.cents) + "}\n")
            << "running copy: " << runningCopy;
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(test::StateOf(dir), before);
    }
}

// Any day of a period selects it, here its last one. The correction belongs to the current period
// alone, and a period that ended before today has no days left.
TEST_F(PlanCommandsTest, UsageOfAnEarlierPeriodHasNoCorrectionAndNoDaysLeft) {
    const Expected sums = Sums(IsoDay("2026-11-07"), IsoDay("2026-12-06"));
    ASSERT_EQ(sums.sessions, 3);
    EXPECT_EQ(Run({"--usage", "06.12.2026", "--format", "json"}), kExitSuccess);
    EXPECT_EQ(out.str(),
              "{\"period_start\": \"2026-11-07\", \"period_end\": \"2026-12-06\", "
              "\"used_seconds\": " +
                  std::to_string(sums.seconds) +
                  ", \"correction_seconds\": 0, \"allowance_seconds\": 43200, "
                  "\"remaining_seconds\": " +
                  std::to_string(43'200 - sums.seconds) +
                  ", \"sessions\": 3, \"days_left\": 0, \"billed_seconds\": " +
                  std::to_string(sums.billed) + ", \"cost\": " + Cents(sums.cents) + "}\n");
}

TEST_F(PlanCommandsTest, UsageAsTextAndWithoutAPlan) {
    // A plan without prices or a unit: the billed time equals the used 3:31:01, and the cost is
    // reported as not set. The half hour allowed is exceeded by 3:01:01.
    dir.WriteText("Orvetto.ini", "[Plan]\nStartDay=7\nAllowance=0:30\n");
    EXPECT_EQ(Run({"--usage", "2026-11-20"}), kExitSuccess);
    EXPECT_EQ(out.str(),
              "Период: 07.11.2026 – 06.12.2026\n"
              "Использовано: 3:31:01\n"
              "Поправка: 0:00:00\n"
              "Время тарифа: 0:30:00\n"
              "Превышено на 3:01:01\n"
              "Сеансов: 3\n"
              "Дней до конца периода: 0\n"
              "Оплачиваемое время: 3:31:01\n"
              "Стоимость: цены не заданы\n");
    // Without the settings file periods begin on the 1st, and allowance, remainder and cost become
    // null. From the 18th to the 31st, today included, 14 days are left.
    dir.Remove("Orvetto.ini");
    EXPECT_EQ(Run({"--usage", "--format=json", "--data", dir.Dir()}), kExitSuccess);
    const Expected month = Sums(IsoDay("2026-12-01"), IsoDay("2026-12-31"));
    EXPECT_EQ(out.str(),
              "{\"period_start\": \"2026-12-01\", \"period_end\": \"2026-12-31\", "
              "\"used_seconds\": " +
                  std::to_string(month.seconds) +
                  ", \"correction_seconds\": 0, \"allowance_seconds\": null, "
                  "\"remaining_seconds\": null, \"sessions\": " +
                  std::to_string(month.sessions) + ", \"days_left\": 14, \"billed_seconds\": " +
                  std::to_string(month.seconds) + ", \"cost\": null}\n");
}

// A bad value costs only itself: StartDay and WarnPercent fall back to 1 and 80 with a line each
// on the error stream, while the readable allowance still decides the status.
TEST_F(PlanCommandsTest, AnUnreadableValueIsToldAndItsDefaultTaken) {
    dir.WriteText("Orvetto.ini", "[Plan]\nStartDay=seventh\nAllowance=1:00\nWarnPercent=101\n");
    EXPECT_EQ(Run({"--check"}), kExitAllowanceReached);
    EXPECT_EQ(err.str(),
              "orvetto: Orvetto.ini: значение [Plan] StartDay=seventh не прочитано, взято 1\n"
              "orvetto: Orvetto.ini: значение [Plan] WarnPercent=101 не прочитано, взято 80\n");
    const Expected month = Sums(IsoDay("2026-12-01"), IsoDay("2026-12-31"));
    // December holds 43410 seconds, so the share is 4341000 / 3600 = 1205 percent, cut down rather
    // than rounded.
    EXPECT_EQ(out.str(), "reached: used " + DurationText(month.seconds) + " of 1:00:00 (" +
                             std::to_string(month.seconds * 100 / 3600) + "%), " +
                             DurationText(month.seconds - 3600) + " over\n");
}

TEST_F(PlanCommandsTest, SummaryOfPeriodsAndMonths) {
    const char* periods[][2] = {
        {"2026-10-07", "2026-11-06"}, {"2026-11-07", "2026-12-06"}, {"2026-12-07", "2027-01-06"}};
    std::string csv = "period_start,period_end,sessions,used_seconds,billed_seconds,cost\n";
    std::string json = "[";
    for (const auto& [first, last] : periods) {
        const Expected sums = Sums(IsoDay(first), IsoDay(last));
        // Only the row with today in it carries the correction; the earlier two show the plain
        // sums.
        const std::int64_t used = sums.seconds - (std::string(first) == "2026-12-07" ? 100 : 0);
        csv += std::string(first) + "," + last + "," + std::to_string(sums.sessions) + "," +
               std::to_string(used) + "," + std::to_string(sums.billed) + "," + Cents(sums.cents) +
               "\n";
        // A json of length 1 holds just the opening bracket, so the first row gets no comma before
        // it.
        json += std::string(json.size() == 1 ? "\n" : ",\n") + "  {\"period_start\": \"" + first +
                "\", \"period_end\": \"" + last +
                "\", \"sessions\": " + std::to_string(sums.sessions) +
                ", \"used_seconds\": " + std::to_string(used) +
                ", \"billed_seconds\": " + std::to_string(sums.billed) +
                ", \"cost\": " + Cents(sums.cents) + "}";
    }
    EXPECT_EQ(Run({"--summary", "periods", "--last", "3", "--format", "csv"}), kExitSuccess);
    EXPECT_EQ(out.str(), csv);
    EXPECT_EQ(Run({"--summary", "periods", "--last", "3", "--format", "json"}), kExitSuccess);
    EXPECT_EQ(out.str(), json + "\n]\n");

    // Calendar months cut across the plan's periods, yet the month of today takes the correction
    // too: 12:03:30 - 0:01:40 = 12:01:50. The session of one second in November is billed a full
    // minute and the minimum price.
    EXPECT_EQ(Run({"--summary", "months", "--last", "2"}), kExitSuccess);
    EXPECT_EQ(out.str(),
              "Начало      Конец       Сеансов  Время     Оплачено  Стоимость\n"
              "01.11.2026  30.11.2026  2        1:00:01   1:01:00   31.10 руб.\n"
              "01.12.2026  31.12.2026  7        12:01:50  12:06:00  363.70 руб.\n");

    EXPECT_EQ(Run({"--summary", "months"}), kExitSuccess);
    const std::string year = out.str();
    // The header and the 12 rows taken when --last is not given.
    EXPECT_EQ(std::count(year.begin(), year.end(), '\n'), 13);
}

TEST_F(PlanCommandsTest, CheckTellsTheLevelByItsExitStatus) {
    // With no sessions left, the correction alone makes up the used time, so each case can set it
    // to the second.
    dir.Remove("Data.data");
    dir.Remove("Process");
    struct Case {
        const char* plan;
        int status;
        const char* line;
    };
    // The percentage is cut down, so 0:47:59, or 2879 of 3600 seconds, is 79 and still below the
    // default 80, while 0:48:00 warns. Exactly 100 percent already counts as reached, and a
    // negative use shows as 0 percent.
    const Case cases[] = {
        {"", kExitSuccess, "no allowance"},
        {"Correction=5:00:00", kExitSuccess, "no allowance"},
        {"Allowance=1:00\nCorrection=0:47:59", kExitSuccess,
         "ok: used 0:47:59 of 1:00:00 (79%), 0:12:01 left"},
        {"Allowance=1:00\nCorrection=0:48:00", kExitAllowanceWarned,
         "warning: used 0:48:00 of 1:00:00 (80%), 0:12:00 left"},
        {"Allowance=1:00\nWarnPercent=90\nCorrection=0:48:00", kExitSuccess,
         "ok: used 0:48:00 of 1:00:00 (80%), 0:12:00 left"},
        {"Allowance=1:00\nCorrection=1:00:00", kExitAllowanceReached,
         "reached: used 1:00:00 of 1:00:00 (100%), 0:00:00 left"},
        {"Allowance=1:00\nCorrection=1:30:00", kExitAllowanceReached,
         "reached: used 1:30:00 of 1:00:00 (150%), 0:30:00 over"},
        {"Allowance=1:00\nCorrection=-0:10:00", kExitSuccess,
         "ok: used -0:10:00 of 1:00:00 (0%), 1:10:00 left"},
    };
    for (const Case& c : cases) {
        dir.WriteText("Orvetto.ini", std::string("[Plan]\n") + c.plan + "\n");
        EXPECT_EQ(Run({"--check"}), c.status) << c.plan;
        EXPECT_EQ(out.str(), std::string(c.line) + "\n") << c.plan;
        EXPECT_EQ(err.str(), "") << c.plan;
    }
    // The check must not create the log, the checkpoint or anything else in the folder.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"Orvetto.ini"});
}

TEST_F(PlanCommandsTest, AnUnreadableLogIsAFileError) {
    dir.Remove("Data.data");
    dir.Remove("Process");
    // A directory under the log's name makes reading fail, unlike an absent log, which the checks
    // above accept as empty.
    std::filesystem::create_directory(dir.File("Data.data"));
    for (const char* task : {"--usage", "--check"}) {
        EXPECT_EQ(Run({task}), kExitFileError) << task;
        EXPECT_EQ(err.str().rfind("orvetto: ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(dir.File("Data.data")), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace orvetto
