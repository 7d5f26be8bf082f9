// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "base/Clock.h"
#include "base/FileSystem.h"
#include "log/SessionExport.h"
#include "plan/PlanReport.h"
#include "plan/PlanSummary.h"

namespace orvetto {

// What the program is asked to do from its command line. The window needs no arguments; every
// other task only reads the log and prints, and neither shows a window nor needs a display.
struct CommandLine {
    enum class Task { Help, Version, Report, Export, Usage, Summary, Check };
    Task task = Task::Help;
    std::optional<TDateTime> reportDay;  // of --report and --usage; today when not given
    ExportFormat exportFormat = ExportFormat::Csv;
    ExportRange exportRange;
    ReportFormat reportFormat = ReportFormat::Text;  // of --usage and --summary
    SummaryKind summaryKind = SummaryKind::Periods;
    int summaryCount = 12;
    std::optional<std::string> dataFolder;  // the program's own folder when not given
};

// An argument the command line cannot take, with the one line that says why.
struct UsageError {
    std::string message;
};

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& arguments);

// A day as the command line takes it: dd.mm.yyyy or yyyy-mm-dd, a real calendar day from
// 01.01.0001 to 31.12.9999.
std::optional<TDateTime> ParseDay(const std::string& text);

std::string UsageText();
std::string VersionText();

// Where the command line reads and writes.
struct CommandLineIo {
    FileSystem& fileSystem;
    const Clock& clock;
    // The folder the program itself keeps its files in; asked only when --data is not given.
    std::function<std::string()> defaultDataFolder;
    // Whether a running copy of the program works on a data folder, so that the checkpoint there
    // is its session in progress.
    std::function<bool(const std::string&)> dataFolderInUse;
    std::ostream& out;
    std::ostream& err;
};

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsageError = 2;
// --check: the current period has used WarnPercent of its allowance, or all of it.
inline constexpr int kExitAllowanceWarned = 3;
inline constexpr int kExitAllowanceReached = 4;
// --summary --last N: from 1 to this many rows.
inline constexpr int kMostSummaryRows = 1000;

// Runs the task the arguments name and returns the exit status: 0, 1 when a file cannot be read
// (the error's text and path go to err), 2 when the arguments are wrong (one line to err), and
// for --check 3 or 4 as the allowance stands. A value of Orvetto.ini that cannot be read is told
// on err, and its default taken.
int RunCommandLine(const std::vector<std::string>& arguments, const CommandLineIo& io);

}  // namespace orvetto
