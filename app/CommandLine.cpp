// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <exception>
#include <utility>

#include "base/Config.h"
#include "base/IoError.h"
#include "log/DayReport.h"

namespace orvetto {
namespace {

const char* const kProgram = "orvetto";

// A run of exactly `count` decimal digits at `at`, or nothing.
std::optional<int> Digits(const std::string& text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<CivilDate> SplitDay(const std::string& text) {
    if (text.size() != 10) {
        return std::nullopt;
    }
    std::optional<int> year, month, day;
    if (text[2] == '.' && text[5] == '.') {
        day = Digits(text, 0, 2);
        month = Digits(text, 3, 2);
        year = Digits(text, 6, 4);
    } else if (text[4] == '-' && text[7] == '-') {
        year = Digits(text, 0, 4);
        month = Digits(text, 5, 2);
        day = Digits(text, 8, 2);
    }
    if (!year || !month || !day) {
        return std::nullopt;
    }
    return CivilDate{*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)};
}

UsageError Usage(const std::string& what) {
    return {std::string(kProgram) + ": " + what + " (see " + kProgram + " --help)"};
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Walks the arguments; an option's value may follow it or be joined to it with '='.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    bool AtEnd() const { return next_ >= arguments_.size(); }

    // The next option's name, with any "=value" split off into the pending value.
    std::string NextOption() {
        std::string argument = arguments_[next_++];
        joined_.reset();
        std::size_t equals = argument.find('=');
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
            return std::exchange(joined_, std::nullopt);
        }
        if (AtEnd()) {
            return std::nullopt;
        }
        return arguments_[next_++];
    }

    // A value that may be left out: joined to the option, or a next argument that is no option.
    std::optional<std::string> OptionalValue() {
        if (joined_ || (!AtEnd() && arguments_[next_].rfind('-', 0) != 0)) {
            return Value();
        }
        return std::nullopt;
    }

private:
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
    std::optional<std::string> joined_;
};

class Parser {
public:
    explicit Parser(const std::vector<std::string>& arguments) : reader_(arguments) {}

    std::variant<CommandLine, UsageError> Parse() {
        while (!reader_.AtEnd()) {
            std::string option = reader_.NextOption();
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
    std::optional<UsageError> Take(const std::string& option) {
        if (option == "--report") {
            return TakeReport();
        }
        if (option == "--export") {
            return TakeExport();
        }
        if (option == "--from" || option == "--to") {
            return TakeRangeEnd(option);
        }
        if (option == "--data") {
            return TakeDataFolder();
        }
        return Usage("unknown argument " + Quoted(option));
    }

    std::optional<UsageError> TakeTask(const std::string& option, CommandLine::Task task) {
        if (task_) {
            return Usage(option + " cannot go with " + *task_);
        }
        task_ = option;
        command_.task = task;
        return std::nullopt;
    }

    std::optional<UsageError> TakeReport() {
        if (auto error = TakeTask("--report", CommandLine::Task::Report)) {
            return error;
        }
        if (std::optional<std::string> text = reader_.OptionalValue()) {
            command_.reportDay = ParseDay(*text);
            if (!command_.reportDay) {
                return BadDay("--report", *text);
            }
        }
        return std::nullopt;
    }

    std::optional<UsageError> TakeExport() {
        if (auto error = TakeTask("--export", CommandLine::Task::Export)) {
            return error;
        }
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

    std::optional<UsageError> TakeRangeEnd(const std::string& option) {
        std::optional<std::string> text = reader_.Value();
        if (!text) {
            return Usage(option + " needs a day, dd.mm.yyyy or yyyy-mm-dd");
        }
        std::optional<TDateTime> day = ParseDay(*text);
        if (!day) {
            return BadDay(option, *text);
        }
        auto number = static_cast<std::int64_t>(*day);
        (option == "--from" ? command_.exportRange.first : command_.exportRange.last) = number;
        (option == "--from" ? fromText_ : toText_) = *text;
        return std::nullopt;
    }

    std::optional<UsageError> TakeDataFolder() {
        std::optional<std::string> folder = reader_.Value();
        if (!folder || folder->empty()) {
            return Usage("--data needs a folder");
        }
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

    std::variant<CommandLine, UsageError> Finish() const {
        if (!task_) {
            return Usage(command_.dataFolder ? "--data needs --report or --export"
                                             : "--from and --to need --export");
        }
        const ExportRange& range = command_.exportRange;
        if (command_.task != CommandLine::Task::Export && (range.first || range.last)) {
            return Usage(std::string(range.first ? "--from" : "--to") + " needs --export");
        }
        if (range.first && range.last && *range.first > *range.last) {
            return Usage("--from " + fromText_ + " is after --to " + toText_);
        }
        return command_;
    }

    ArgumentReader reader_;
    CommandLine command_;
    std::optional<std::string> task_;
    std::string fromText_;
    std::string toText_;
};

std::string DataFolderOf(const CommandLine& command, const CommandLineIo& io) {
    return command.dataFolder ? *command.dataFolder : io.defaultDataFolder();
}

int ReportFailure(std::ostream& err, const std::string& text) {
    err << kProgram << ": " << text << '\n';
    return kExitFileError;
}

}  // namespace

std::optional<TDateTime> ParseDay(const std::string& text) {
    std::optional<CivilDate> date = SplitDay(text);
    if (!date || date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31) {
        return std::nullopt;
    }
    std::int64_t number = DayNumberFromCivil(*date);
    CivilDate back = CivilFromDayNumber(number);
    if (back.year != date->year || back.month != date->month || back.day != date->day ||
        number < kFirstDay || number >= kEndDay) {
        return std::nullopt;
    }
    return static_cast<TDateTime>(number);
}

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& arguments) {
    return Parser(arguments).Parse();
}

std::string VersionText() {
    return "Orvetto " ORVETTO_VERSION "\n";
}

std::string UsageText() {
    return "Usage: orvetto\n"
           "       orvetto --report [DAY] [--data DIR]\n"
           "       orvetto --export csv|json [--from DAY] [--to DAY] [--data DIR]\n"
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
           "  --data DIR         read the log in DIR instead of the program's own folder\n"
           "  -h, --help         print this help and exit\n"
           "  -v, --version      print the version and exit\n"
           "\n"
           "DAY is dd.mm.yyyy or yyyy-mm-dd. A session still waiting in the checkpoint is\n"
           "counted as the window will count it, and exported last as pending; a damaged\n"
           "record is exported with no date, whatever the range. While the program runs on\n"
           "the folder, the report lists its session in progress on its day but not in the\n"
           "totals, as the window does, and adds a line with its time as last saved. The\n"
           "report and the export change no file and can run while the program runs in the\n"
           "tray.\n"
           "\n"
           "Exit status: 0 on success, 1 when the log cannot be read, 2 on a wrong argument.\n";
}

int RunCommandLine(const std::vector<std::string>& arguments, const CommandLineIo& io) {
    std::variant<CommandLine, UsageError> parsed = ParseCommandLine(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        io.err << error->message << '\n';
        return kExitUsageError;
    }
    const CommandLine& command = std::get<CommandLine>(parsed);
    try {
        switch (command.task) {
            case CommandLine::Task::Help:
                io.out << UsageText();
                break;
            case CommandLine::Task::Version:
                io.out << VersionText();
                break;
            case CommandLine::Task::Report: {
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
        }
        io.out.flush();
    } catch (const IoError& error) {
        return ReportFailure(io.err, std::string(error.what()) + ": " + error.Path());
    } catch (const std::exception& error) {
        return ReportFailure(io.err, error.what());
    }
    if (!io.out) {
        return ReportFailure(io.err, "Write error: standard output");
    }
    return kExitSuccess;
}

}  // namespace orvetto
