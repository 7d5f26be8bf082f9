// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"
#include "cli/CommandLineFixtures.h"
#include "platform/InstanceGuard.h"
#include "support/Fakes.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Session;

// Turns texts into days, argument lists into a CommandLine or a UsageError, and whole runs into an
// exit status with the text written to two streams. The first tests call the two parsers directly.
// The later ones go through RunCommandLine with a temporary folder, a fake clock and a callback
// that supplies the default folder and counts how often it is asked. Run empties both streams
// before it starts, so what a run wrote must be checked before the next call.
TEST(ParseDay, TakesBothFormsOfARealDay) {
    struct Case {
        const char* text;
        std::optional<TDateTime> day;
    };
    // Width, separators and calendar must all fit. 29.02.2024 passes as a leap day while
    // 29.02.2026 does not, and 18-12-2026 mixes the order of one form with the separator of the
    // other. "+8.12.2026" and "2026-12-1 " are ten characters long like a good day, so a length
    // check alone would let them in. 29.12.1899 lies one day before day zero of TDateTime and is
    // still a real day, not a failure.
    const Case cases[] = {
        {"18.12.2026", Day(2026, 12, 18)}, {"2026-12-18", Day(2026, 12, 18)},
        {"29.02.2024", Day(2024, 2, 29)},  {"30.12.1899", Day(1899, 12, 30)},
        {"9999-12-31", Day(9999, 12, 31)}, {"29.02.2026", std::nullopt},
        {"31.04.2026", std::nullopt},      {"00.01.2026", std::nullopt},
        {"01.13.2026", std::nullopt},      {"29.12.1899", Day(1899, 12, 29)},
        {"0001-01-01", Day(1, 1, 1)},      {"31.12.0000", std::nullopt},
        {"1.1.2026", std::nullopt},        {"2026/12/18", std::nullopt},
        {"18.12.2026x", std::nullopt},     {"+8.12.2026", std::nullopt},
        {"2026-12-1 ", std::nullopt},      {"", std::nullopt},
        {"18-12-2026", std::nullopt},      {"today", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDay(c.text), c.day) << c.text;
    }
}

TEST(ParseCommandLine, TakesEveryTaskWithItsOptions) {
    using Task = CommandLine::Task;
    struct Case {
        std::vector<std::string> arguments;
        Task task;
        // Empty when no day was given, which leaves the choice of today to the run and not to the
        // parser.
        std::optional<TDateTime> reportDay;
        std::optional<std::string> dataFolder;
    };
    // A value may follow its option as the next argument or after '='. Help wins even when
    // --report comes first. A folder comes back ending in one slash: "d" becomes "d/", while "/x/"
    // stays as it is.
    const Case cases[] = {
        {{"--help"}, Task::Help, std::nullopt, std::nullopt},
        {{"-h"}, Task::Help, std::nullopt, std::nullopt},
        {{"--version"}, Task::Version, std::nullopt, std::nullopt},
        {{"-v"}, Task::Version, std::nullopt, std::nullopt},
        {{"--report", "--help"}, Task::Help, std::nullopt, std::nullopt},
        {{"--report"}, Task::Report, std::nullopt, std::nullopt},
        {{"--report", "01.02.2026"}, Task::Report, Day(2026, 2, 1), std::nullopt},
        {{"--report=2026-02-01", "--data", "d"}, Task::Report, Day(2026, 2, 1), "d/"},
        {{"--data=/x/", "--report"}, Task::Report, std::nullopt, "/x/"},
        {{"--export", "csv"}, Task::Export, std::nullopt, std::nullopt},
        {{"--export=json", "--data", "a b"}, Task::Export, std::nullopt, "a b/"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseCommandLine(c.arguments);
        // Must stop the test on failure, because std::get on the next line throws when the variant
        // holds the error.
        ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << c.arguments[0];
        const CommandLine& command = std::get<CommandLine>(parsed);
        EXPECT_EQ(command.task, c.task) << c.arguments[0];
        EXPECT_EQ(command.reportDay, c.reportDay) << c.arguments[0];
        EXPECT_EQ(command.dataFolder, c.dataFolder) << c.arguments[0];
    }
    // --to stands before --export here, so whether a range fits the task can be judged only once
    // all arguments are read. The two ends also use different forms of a day.
    auto parsed = ParseCommandLine({"--to", "2026-12-31", "--export", "json", "--from=01.12.2026"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed));
    const CommandLine& command = std::get<CommandLine>(parsed);
    EXPECT_EQ(command.exportFormat, ExportFormat::Json);
    // The range holds whole day numbers, not TDateTime values, so the expected ends go through the
    // same civil conversion.
    EXPECT_EQ(command.exportRange.first, DayNumberFromCivil({2026, 12, 1}));
    EXPECT_EQ(command.exportRange.last, DayNumberFromCivil({2026, 12, 31}));
}

TEST(ParseCommandLine, NamesTheArgumentItCannotTake) {
    struct Case {
        std::vector<std::string> arguments;
        // A part the message must contain, not the whole message, so the wording around it may
        // change freely.
        const char* named;
    };
    // Covers unknown arguments, bad or absent values, and options that do not fit together. An
    // empty value after "--data=" counts as no folder at all, and a range whose start is after its
    // end is refused with both days repeated as typed.
    const Case cases[] = {
        {{"--bogus"}, "'--bogus'"},
        {{"report"}, "'report'"},
        {{"-platform", "offscreen"}, "'-platform'"},
        {{"--report", "32.12.2026"}, "'32.12.2026'"},
        {{"--report", "18.12.2026", "extra"}, "'extra'"},
        {{"--export"}, "--export needs a format"},
        {{"--export", "xml"}, "'xml'"},
        {{"--export", "csv", "--from"}, "--from needs a day"},
        {{"--export", "csv", "--to", "2026-13-01"}, "'2026-13-01'"},
        {{"--export", "csv", "--from", "2026-12-02", "--to", "2026-12-01"},
         "--from 2026-12-02 is after --to 2026-12-01"},
        {{"--report", "--export", "csv"}, "--export cannot go with --report"},
        {{"--report", "--from", "2026-12-01"}, "--from needs --export"},
        {{"--data", "d"}, "--data needs --report, --export, --usage, --summary or --check"},
        {{"--report", "--data"}, "--data needs a folder"},
        {{"--report", "--data="}, "--data needs a folder"},
        {{"--to", "2026-12-01"}, "--to need --export"},
        {{"--help=1"}, "--help takes no value"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseCommandLine(c.arguments);
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.named;
        const std::string& message = std::get<UsageError>(parsed).message;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        // The message has to stay on one line, whatever argument it quotes.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

class RunCommandLineTest : public ::testing::Test {
protected:
    // Replaces the text of both streams but not their state: str("") does not clear an error bit,
    // so a stream that a test has set bad stays bad through this call.
    int Run(const std::vector<std::string>& arguments) {
        out.str("");
        err.str("");
        return RunCommandLine(arguments, {SystemFileSystem(), clock,
                                          [this] {
                                              // Counting the calls shows whether the default
                                              // folder was looked up at all; with --data or
                                              // --version the count must stay 0.
                                              ++defaultFolderAsked;
                                              return dir.Dir();
                                          },
                                          DataFolderInUse, out, err});
    }

    test::TempDir dir;
    // Fixes "today" as 18.12.2026 at 23:00, the day a plain --report has to pick.
    test::FakeClock clock{Day(2026, 12, 18) + Hms(23, 0, 0)};
    std::ostringstream out;
    std::ostringstream err;
    int defaultFolderAsked = 0;
};

TEST_F(RunCommandLineTest, HelpAndVersionReadNothing) {
    EXPECT_EQ(Run({"--version"}), kExitSuccess);
    EXPECT_EQ(out.str(), "Orvetto 1.0\n");
    EXPECT_EQ(Run({"-h"}), kExitSuccess);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(out.str().rfind("Usage: orvetto", 0), 0u);
    EXPECT_EQ(defaultFolderAsked, 0);
    EXPECT_TRUE(err.str().empty());
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(RunCommandLineTest, ReportsTodayFromTheProgramsFolder) {
    dir.Write("Data.data", Bytes({Session(Day(2026, 12, 18), Hms(9, 0, 0), Hms(0, 1, 0)),
                                  Session(Day(2026, 12, 17), Hms(9, 0, 0), Hms(0, 2, 0))}));
    EXPECT_EQ(Run({"--report"}), kExitSuccess);
    EXPECT_EQ(defaultFolderAsked, 1);
    // Only the session of the 18th is listed, but the month's total also takes in the 17th:
    // 0:01:00 + 0:02:00 = 0:03:00.
    EXPECT_EQ(out.str(),
              "18.12.2026\n"
              "Ном.  Начало   Конец    Длительн.\n"
              "1     9:00:00  9:01:00  0:01:00\n"
              "Общее время за день:     0:01:00\n"
              "Общее время за месяц:   0:03:00\n");
}

// The checkpoint of a folder that a running copy holds is its session in progress: listed, out
// of the totals, and on a line of its own; once that copy is gone it is a session to be logged.
TEST_F(RunCommandLineTest, ASessionInProgressIsToldApartByTheCopyHoldingTheFolder) {
    dir.Write("Data.data", Bytes({Session(Day(2026, 12, 18), Hms(9, 0, 0), Hms(0, 1, 0))}));
    dir.Write("Process", Bytes({Session(Day(2026, 12, 18), Hms(22, 0, 0), Hms(0, 0, 30))}));
    // The lock lasts as long as this object lives. DataFolderInUse, which Run passes on, finds the
    // folder held and so the checkpoint counts as a session in progress.
    std::unique_ptr<InstanceGuard> runningCopy = LockDataFolder(dir.Dir());
    ASSERT_NE(runningCopy, nullptr);
    EXPECT_EQ(Run({"--report"}), kExitSuccess);
    EXPECT_EQ(out.str(),
              "18.12.2026\n"
              "Ном.  Начало    Конец     Длительн.\n"
              "1     9:00:00   9:01:00   0:01:00\n"
              "2     22:00:00  22:00:30  0:00:30\n"
              "Общее время за день:     0:01:00\n"
              "Общее время за месяц:   0:01:00\n"
              "Текущий сеанс (не в итогах): 0:00:30\n");
    // Letting go of the lock is the only change between the two runs. The same checkpoint now
    // belongs to a stopped copy and enters both totals: 0:01:00 + 0:00:30 = 0:01:30.
    runningCopy.reset();
    EXPECT_EQ(Run({"--report"}), kExitSuccess);
    // Cutting from the first total to the end also proves that the line for the current session is
    // gone.
    EXPECT_EQ(out.str().substr(out.str().find("Общее")),
              "Общее время за день:     0:01:30\n"
              "Общее время за месяц:   0:01:30\n");
}

TEST_F(RunCommandLineTest, AGivenFolderIsTheOnlyOneRead) {
    test::TempDir other;
    other.Write("Data.data", Bytes({Session(Day(2026, 1, 5), Hms(9, 0, 0), Hms(0, 0, 9))}));
    EXPECT_EQ(Run({"--export", "csv", "--data", other.File("")}), kExitSuccess);
    EXPECT_EQ(defaultFolderAsked, 0);
    // Nine seconds from 09:00:00 give the end 09:00:09. Unlike the report, the export pads hours
    // to two digits and gives the duration in plain seconds.
    EXPECT_EQ(out.str(),
              "date,start,end,duration_seconds,pending\n2026-01-05,09:00:00,09:00:09,9,false\n");
}

TEST_F(RunCommandLineTest, FileAndUsageErrorsHaveTheirOwnStatus) {
    EXPECT_EQ(Run({"--report"}), kExitFileError);
    EXPECT_EQ(err.str(), "orvetto: File not found: " + dir.File("Data.data") + "\n");
    EXPECT_TRUE(out.str().empty());
    // A folder that does not exist is reported through the log expected inside it, with one slash
    // added between the two.
    EXPECT_EQ(Run({"--export", "json", "--data", dir.File("missing")}), kExitFileError);
    EXPECT_EQ(err.str(), "orvetto: File not found: " + dir.File("missing") + "/Data.data\n");
    EXPECT_EQ(Run({"--export", "yaml"}), kExitUsageError);
    EXPECT_EQ(err.str().find("orvetto: --export: unknown format 'yaml'"), 0u);
    // None of the failing runs may leave a file behind, above all not an empty log that a later
    // run would take for a real one.
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(RunCommandLineTest, AFailedWriteIsAFileError) {
    dir.Write("Data.data", Bytes({Session(Day(2026, 12, 18), Hms(9, 0, 0), Hms(0, 1, 0))}));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--report"}, std::vector<std::string>{"--export", "json"}}) {
        // Writes to a bad stream fail silently, so the run has to look at the stream's state to
        // notice the loss and return the file error.
        out.setstate(std::ios::badbit);  // a closed or full output
        err.str("");
        EXPECT_EQ(
            RunCommandLine(arguments, {SystemFileSystem(), clock, [this] { return dir.Dir(); },
                                       DataFolderInUse, out, err}),
            kExitFileError);
        EXPECT_EQ(err.str(), "orvetto: Write error: standard output\n");
        // Resets the error bit so that the next round starts with a working stream.
        out.clear();
    }
}

}  // namespace
}  // namespace orvetto
