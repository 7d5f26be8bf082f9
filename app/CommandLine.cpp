// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <exception>
#include <utility>

#include "base/Config.h"
#include "base/IoError.h"
#include "log/DayReport.h"
#include "options/IniFile.h"
#include "options/IniSettings.h"
#include "options/IniValues.h"

namespace orvetto {
namespace {

// Opens each error line written here; UsageText spells the name out by itself.
const char* const kProgram = "orvetto";

// Builds the whole line for a wrong argument, without a line end: "--data needs a folder" becomes
// "orvetto: --data needs a folder (see orvetto --help)". RunCommandLine adds the line end.
UsageError Usage(const std::string& what) {
    return {std::string(kProgram) + ": " + what + " (see " + kProgram + " --help)"};
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Walks the arguments; an option's value may follow it or be joined to it with '='.
class ArgumentReader {
public:
    // Keeps a reference, so the list has to outlive the reader.
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    bool AtEnd() const { return next_ >= arguments_.size(); }

    // The next option's name, with any "=value" split off into the pending value.
    std::string NextOption() {
        // Must not be called at the end of the list: the index is not checked here, and Parse asks
        // AtEnd first.
        std::string argument = arguments_[next_++];
        // A joined value belongs to its own option alone; without this, one left untaken would
        // pass to the next option.
        joined_.reset();
        std::size_t equals = argument.find('=');
        // Only the first '=' splits, so "--data=/a=b" gives "--data" and "/a=b". An argument with
        // a single dash stays whole: "-h=1" matches no option and is refused as unknown.
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            joined_ = argument.substr(equals + 1);
            argument.resize(equals);
        }
        return argument;
    }

    bool HasJoinedValue() const { return joined_.has_value(); }

    // The option's value: joined to it, or the next argument.
    std::optional<std::string> Value() {
        if (joined_) {
            // Hands the joined value out once and clears it, so that a second call would go on to
            // the next argument.
            return std::exchange(joined_, std::nullopt);
        }
        if (AtEnd()) {
            return std::nullopt;
        }
        // Takes the next argument whatever it looks like: in "--data --check" the folder is
        // "--check", and no task is left.
        return arguments_[next_++];
    }

    // A value that may be left out: joined to the option, or a next argument that is no option.
    std::optional<std::string> OptionalValue() {
        // In "--report --data /x" the next argument starts with a dash, so the day counts as left
        // out and "--data" stays for the next NextOption. A joined value is taken even when it
        // starts with a dash.
        if (joined_ || (!AtEnd() && arguments_[next_].rfind('-', 0) != 0)) {
            return Value();
        }
        return std::nullopt;
    }

private:
    const std::vector<std::string>& arguments_;
    // The index of the first argument not yet taken; it only moves forward.
    std::size_t next_ = 0;
    // Holds an empty text after "--from=" but nothing after "--from", which is how a value given
    // empty differs from one not joined.
    std::optional<std::string> joined_;
};

// Collects the arguments into one CommandLine and stops at the first error. Each Take method
// checks its own option and value; rules between options wait for Finish, because options may come
// in any order. One object serves one parse, as its fields are not reset.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : reader_(arguments) {}

    std::variant<CommandLine, UsageError> Parse() {
        while (!reader_.AtEnd()) {
            std::string option = reader_.NextOption();
            // Help and version end the parse at once: later arguments are not read and Finish is
            // skipped, so "--last 5 --help" prints the help. An error in an earlier argument still
            // comes first.
            if (option == "-h" || option == "--help" || option == "-v" || option == "--version") {
                if (reader_.HasJoinedValue()) {
                    return Usage(option + " takes no value");
                }
                command_.task = option == "-h" || option == "--help" ? CommandLine::Task::Help
                                                                     : CommandLine::Task::Version;
                return command_;
            }
            if (std::optional<UsageError> error = Take(option)) {
                return *error;
            }
        }
        return Finish();
    }

private:
    // Returns nothing when the option and its value were taken, and the error otherwise.
    std::optional<UsageError> Take(const std::string& option) {
        if (option == "--report") {
            return TakeDayTask(option, CommandLine::Task::Report);
        }
        if (option == "--usage") {
            return TakeDayTask(option, CommandLine::Task::Usage);
        }
        if (option == "--export") {
            return TakeExport();
        }
        if (option == "--summary") {
            return TakeSummary();
        }
        if (option == "--check") {
            // Without this test the "1" of "--check=1" would be dropped in silence.
            return reader_.HasJoinedValue() ? Usage("--check takes no value")
                                            : TakeTask(option, CommandLine::Task::Check);
        }
        if (option == "--from" || option == "--to") {
            return TakeRangeEnd(option);
        }
        if (option == "--format") {
            return TakeFormat();
        }
        if (option == "--last") {
            return TakeLast();
        }
        if (option == "--data") {
            return TakeDataFolder();
        }
        // Stray words end here too: in "--check 5" the "5" is read as an option. For "--foo=1" the
        // message shows only '--foo', since the value was split off before.
        return Usage("unknown argument " + Quoted(option));
    }

    // Allows one task per command line. A repeated one is refused as well: "--check --check" says
    // that --check cannot go with --check.
    std::optional<UsageError> TakeTask(const std::string& option, CommandLine::Task task) {
        if (task_) {
            return Usage(option + " cannot go with " + *task_);
        }
        task_ = option;
        command_.task = task;
        return std::nullopt;
    }

    // A task of one day, given after it or left out.
    std::optional<UsageError> TakeDayTask(const std::string& option, CommandLine::Task task) {
        if (auto error = TakeTask(option, task)) {
            return error;
        }
        if (std::optional<std::string> text = reader_.OptionalValue()) {
            command_.reportDay = ParseDay(*text);
            // A day that was given but cannot be read is an error and does not fall back to today.
            if (!command_.reportDay) {
                return BadDay(option, *text);
            }
        }
        return std::nullopt;
    }

    std::optional<UsageError> TakeSummary() {
        if (auto error = TakeTask("--summary", CommandLine::Task::Summary)) {
            return error;
        }
        // The kind is required, so the next argument is taken as it is: "--summary --last 3"
        // complains that '--last' is not periods or months.
        std::optional<std::string> kind = reader_.Value();
        if (!kind) {
            return Usage("--summary needs periods or months");
        }
        if (*kind == "periods") {
            command_.summaryKind = SummaryKind::Periods;
        } else if (*kind == "months") {
            command_.summaryKind = SummaryKind::Months;
        } else {
            return Usage("--summary: " + Quoted(*kind) + " is not periods or months");
        }
        return std::nullopt;
    }

    std::optional<UsageError> TakeFormat() {
        // The text is kept to mark that --format was given, since reportFormat cannot tell a given
        // "text" from the default. The task may still be unknown here, so whether the format suits
        // it is left to Finish.
        formatText_ = reader_.Value();
        if (!formatText_) {
            return Usage("--format needs text, csv or json");
        }
        if (*formatText_ == "text") {
            command_.reportFormat = ReportFormat::Text;
        } else if (*formatText_ == "csv") {
            command_.reportFormat = ReportFormat::Csv;
        } else if (*formatText_ == "json") {
            command_.reportFormat = ReportFormat::Json;
        } else {
            return Usage("--format: unknown format " + Quoted(*formatText_) +
                         ", not text, csv or json");
        }
        return std::nullopt;
    }

    std::optional<UsageError> TakeLast() {
        lastText_ = reader_.Value();
        // A missing value and one that is no number in the range end in the same message. The
        // upper bound of 1000 keeps the count well inside an int for the cast below.
        const std::optional<std::int64_t> count =
            lastText_ ? ParseWholeNumber(*lastText_, 1, kMostSummaryRows) : std::nullopt;
        if (!count) {
            return Usage("--last needs a number of rows from 1 to " +
                         std::to_string(kMostSummaryRows));
        }
        command_.summaryCount = static_cast<int>(*count);
        return std::nullopt;
    }

    std::optional<UsageError> TakeExport() {
        if (auto error = TakeTask("--export", CommandLine::Task::Export)) {
            return error;
        }
        // Sets exportFormat, which is apart from the reportFormat of --format; "--export csv
        // --format json" is refused in Finish.
        std::optional<std::string> format = reader_.Value();
        if (!format) {
            return Usage("--export needs a format, csv or json");
        }
        if (*format == "csv") {
            command_.exportFormat = ExportFormat::Csv;
        } else if (*format == "json") {
            command_.exportFormat = ExportFormat::Json;
        } else {
            return Usage("--export: unknown format " + Quoted(*format) + ", not csv or json");
        }
        return std::nullopt;
    }

    // Serves both ends of the range. An end given twice keeps the later day, and whether the two
    // are in order is checked only in Finish, when both are known.
    std::optional<UsageError> TakeRangeEnd(const std::string& option) {
        std::optional<std::string> text = reader_.Value();
        if (!text) {
            return Usage(option + " needs a day, dd.mm.yyyy or yyyy-mm-dd");
        }
        std::optional<TDateTime> day = ParseDay(*text);
        if (!day) {
            return BadDay(option, *text);
        }
        // ParseDay builds its value from a whole day number, so the cast back loses nothing. The
        // text is kept beside it so that Finish can show the day as it was typed.
        auto number = static_cast<std::int64_t>(*day);
        (option == "--from" ? command_.exportRange.first : command_.exportRange.last) = number;
        (option == "--from" ? fromText_ : toText_) = *text;
        return std::nullopt;
    }

    std::optional<UsageError> TakeDataFolder() {
        std::optional<std::string> folder = reader_.Value();
        // Refuses an empty folder before back() is called, which needs at least one character, and
        // before the added slash could turn it into "/".
        if (!folder || folder->empty()) {
            return Usage("--data needs a folder");
        }
        // File names are put straight after the folder, so "log" has to become "log/"; a folder
        // that ends in a slash already stays as it is.
        if (folder->back() != '/') {
            *folder += '/';
        }
        command_.dataFolder = *folder;
        return std::nullopt;
    }

    static UsageError BadDay(const std::string& option, const std::string& text) {
        return Usage(option + ": " + Quoted(text) +
                     " is no day from 01.01.0001 to 31.12.9999 as dd.mm.yyyy or yyyy-mm-dd");
    }

    // Checks the rules between options once all are read, so "--from DAY --export csv" and the
    // reverse order mean the same. The first rule broken gives the message.
    std::variant<CommandLine, UsageError> Finish() const {
        using Task = CommandLine::Task;
        // Options alone name no task. The message follows the order of these tests, not of the
        // arguments: "--last 3 --data /x" is told about --data.
        if (!task_) {
            if (command_.dataFolder) {
                return Usage("--data needs --report, --export, --usage, --summary or --check");
            }
            if (formatText_) {
                return Usage("--format needs --usage or --summary");
            }
            return Usage(lastText_ ? "--last needs --summary" : "--from and --to need --export");
        }
        const ExportRange& range = command_.exportRange;
        // Without this an end of the range would be ignored in silence by the other tasks. When
        // both ends are given, the message names --from.
        if (command_.task != Task::Export && (range.first || range.last)) {
            return Usage(std::string(range.first ? "--from" : "--to") + " needs --export");
        }
        // Equal days pass and export that one day; an end left open is not compared.
        if (range.first && range.last && *range.first > *range.last) {
            return Usage("--from " + fromText_ + " is after --to " + toText_);
        }
        if (formatText_ && command_.task != Task::Usage && command_.task != Task::Summary) {
            return Usage("--format needs --usage or --summary");
        }
        // TakeFormat accepts csv because --summary can print it, so --usage has to refuse it here.
        if (command_.task == Task::Usage && command_.reportFormat == ReportFormat::Csv) {
            return Usage("--usage: --format csv is not text or json");
        }
        if (lastText_ && command_.task != Task::Summary) {
            return Usage("--last needs --summary");
        }
        return command_;
    }

    ArgumentReader reader_;
    CommandLine command_;
    // The option that chose the task, empty until one did. command_.task cannot show this, as it
    // starts out as Help.
    std::optional<std::string> task_;
    std::string fromText_;
    std::string toText_;
    std::optional<std::string> formatText_;
    std::optional<std::string> lastText_;
};

// A folder from --data ends in a slash by TakeDataFolder; the default one must end in a separator
// too, because ReadPlan appends the file name directly.
std::string DataFolderOf(const CommandLine& command, const CommandLineIo& io) {
    return command.dataFolder ? *command.dataFolder : io.defaultDataFolder();
}

// Returns the status along with writing the line, so a handler can end the run in one statement.
int ReportFailure(std::ostream& err, const std::string& text) {
    err << kProgram << ": " << text << '\n';
    return kExitFileError;
}

// The plan of Orvetto.ini beside the log; a value that cannot be read is told, its default taken.
PlanSettings ReadPlan(const CommandLineIo& io, const std::string& folder) {
    std::vector<std::string> unreadable;
    const IniSettings settings =
        ReadIniSettings(ReadIniFile(io.fileSystem, folder + kIniFileName), unreadable);
    // These lines go to err, so csv or json on out stays whole, and they do not change the exit
    // status.
    for (const std::string& text : unreadable) {
        io.err << kProgram << ": " << text << '\n';
    }
    return settings.plan;
}

int ExitStatusOf(AllowanceLevel level) {
    switch (level) {
        case AllowanceLevel::Below:
            break;
        case AllowanceLevel::Warned:
            return kExitAllowanceWarned;
        case AllowanceLevel::Reached:
            return kExitAllowanceReached;
    }
    return kExitSuccess;
}

// --usage, --summary and --check: the usage of periods, with the correction in today's.
int RunPlanTask(const CommandLine& command, const CommandLineIo& io) {
    const std::string folder = DataFolderOf(command, io);
    const PlanSettings plan = ReadPlan(io, folder);
    // Read once and passed on, so that a run across midnight works with one and the same day
    // throughout.
    const auto today = static_cast<std::int64_t>(io.clock.Today());
    const auto usageOf = [&](const std::vector<BillingPeriod>& periods) {
        return ReadUsage(io.fileSystem, folder, plan, periods, today);
    };
    if (command.task == CommandLine::Task::Usage) {
        const auto day = command.reportDay ? static_cast<std::int64_t>(*command.reportDay) : today;
        // One period is asked for and front() takes its usage, which needs ReadUsage to return at
        // least one entry. Today goes along separately, since the period shown may be a past one.
        WriteUsage(usageOf({PeriodContaining(day, plan.startDay)}).front(), plan, today,
                   command.reportFormat, io.out);
        return kExitSuccess;
    }
    if (command.task == CommandLine::Task::Summary) {
        WriteSummary(usageOf(LastPeriods(command.summaryKind, plan, today, command.summaryCount)),
                     plan, command.reportFormat, io.out);
        return kExitSuccess;
    }
    // --check takes no day, so it judges the period that holds today.
    const PeriodUsage usage = usageOf({PeriodContaining(today, plan.startDay)}).front();
    io.out << CheckLine(usage, plan, today) << '\n';
    // The one result of the three tasks that can differ from 0: 3 at the warning level, 4 when the
    // allowance is reached.
    return ExitStatusOf(LevelOf(usage.UsedSeconds(), plan));
}

}  // namespace

std::optional<TDateTime> ParseDay(const std::string& text) {
    if (std::optional<std::int64_t> day = ParseDayText(text)) {
        return static_cast<TDateTime>(*day);
    }
    return std::nullopt;
}

// The result holds its own copies of the texts, so it may outlive the arguments.
std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& arguments) {
    return Parser(arguments).Parse();
}

std::string VersionText() {
    // The literals are joined by the compiler, so ORVETTO_VERSION must itself be a string literal.
    return "Orvetto " ORVETTO_VERSION "\n";
}

// Written by hand: a change to the options in Parser, to the limit of 1000 in kMostSummaryRows, to
// the default of 12 in summaryCount or to the exit statuses has to be repeated here.
std::string UsageText() {
    return "Usage: orvetto\n"
           "       orvetto --report [DAY] [--data DIR]\n"
           "       orvetto --export csv|json [--from DAY] [--to DAY] [--data DIR]\n"
           "       orvetto --usage [DAY] [--format text|json] [--data DIR]\n"
           "       orvetto --summary periods|months [--last N] [--format text|csv|json]\n"
           "               [--data DIR]\n"
           "       orvetto --check [--data DIR]\n"
           "\n"
           "Counts the connected time of PPP links from the system tray and keeps a log of\n"
           "sessions. Without arguments it starts in the tray.\n"
           "\n"
           "  --report [DAY]     print the sessions of DAY (today when left out) and the totals\n"
           "                     of that day and its month, as the window shows them\n"
           "  --export csv|json  print the sessions of the log in file order, with the fields\n"
           "                     date,start,end,duration_seconds,pending\n"
           "  --from DAY         export only the sessions of DAY and later\n"
           "  --to DAY           export only the sessions of DAY and earlier\n"
           "  --usage [DAY]      print the billing period that holds DAY (today when left out):\n"
           "                     the time used, the allowance and what is left of it, the\n"
           "                     sessions, the days left, the billed time and the cost\n"
           "  --summary periods|months\n"
           "                     print one row per billing period or calendar month up to\n"
           "                     today's: start, end, sessions, time, billed time and cost\n"
           "  --last N           the number of rows of --summary, 1 to 1000 (12 when left out)\n"
           "  --format FORMAT    text (the default), csv (--summary only) or json\n"
           "  --check            print one line on the current period's allowance; the exit\n"
           "                     status tells where it stands\n"
           "  --data DIR         read the log in DIR instead of the program's own folder\n"
           "  -h, --help         print this help and exit\n"
           "  -v, --version      print the version and exit\n"
           "\n"
           "DAY is dd.mm.yyyy or yyyy-mm-dd. A session still waiting in the checkpoint is\n"
           "counted as the window will count it, and exported last as pending; a damaged\n"
           "record is exported with no date, whatever the range. While the program runs on\n"
           "the folder, the report lists its session in progress on its day but not in the\n"
           "totals, as the window does, and adds a line with its time as last saved; the\n"
           "usage counts it with that time. The billing period, the allowance and the tariff\n"
           "come from the section [Plan] of Orvetto.ini beside the log; its correction counts\n"
           "in the period that holds today. Nothing here changes a file, and all of it can\n"
           "run while the program runs in the tray.\n"
           "\n"
           "Exit status: 0 on success, 1 when the log cannot be read, 2 on a wrong argument;\n"
           "--check: 0 below the allowance's WarnPercent or without an allowance, 3 at or past\n"
           "WarnPercent, 4 at or past the whole allowance.\n";
}

int RunCommandLine(const std::vector<std::string>& arguments, const CommandLineIo& io) {
    std::variant<CommandLine, UsageError> parsed = ParseCommandLine(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        io.err << error->message << '\n';
        return kExitUsageError;
    }
    // Refers into parsed, which therefore has to live until the task is done.
    const CommandLine& command = std::get<CommandLine>(parsed);
    int status = kExitSuccess;
    try {
        switch (command.task) {
            case CommandLine::Task::Help:
                io.out << UsageText();
                break;
            case CommandLine::Task::Version:
                io.out << VersionText();
                break;
            case CommandLine::Task::Report: {
                // Kept in a variable because the report and the question whether a running copy
                // uses the folder must concern the same one.
                const std::string folder = DataFolderOf(command, io);
                PrintDayReport(io.fileSystem, folder, command.reportDay.value_or(io.clock.Today()),
                               io.dataFolderInUse(folder) ? CheckpointOwner::RunningCopy
                                                          : CheckpointOwner::StoppedCopy,
                               io.out);
                break;
            }
            case CommandLine::Task::Export:
                ExportLog(io.fileSystem, DataFolderOf(command, io), command.exportFormat,
                          command.exportRange, io.out);
                break;
            case CommandLine::Task::Usage:
            case CommandLine::Task::Summary:
            case CommandLine::Task::Check:
                status = RunPlanTask(command, io);
                break;
        }
        // Pushes out what is still buffered, so that a failure such as a full disk shows in the
        // stream's state before it is tested below.
        io.out.flush();
    } catch (const IoError& error) {
        return ReportFailure(io.err, std::string(error.what()) + ": " + error.Path());
    } catch (const std::exception& error) {
        return ReportFailure(io.err, error.what());
    }
    // A stream by default records a failed write instead of throwing. Lost output gives status 1
    // even where --check would have returned 3 or 4.
    if (!io.out) {
        return ReportFailure(io.err, "Write error: standard output");
    }
    return status;
}

}  // namespace orvetto
