// SPDX-License-Identifier: GPL-3.0-or-later
#include "RatioTable.h"

#include <cstdio>
#include <iomanip>
#include <optional>
#include <string>
#include <vector>

#include "BenchmarkNames.h"

namespace orvetto::bench {
namespace {

// Turns the collected times into a printed table of ratios and then holds some of them against
// upper limits. A Comparison names two benchmarks by the keys their times are stored under; Ratio
// looks up both and divides, or yields nothing when one is absent. The sized rows come from the
// lists in BenchmarkNames.h, so a size added there gets its row without a change here. A missed
// goal is only printed, not returned or thrown.
constexpr int kLabelWidth = 52;

// The label is only printed, while measured and baseline must equal the stored names exactly, or
// the row shows "n/a".
struct Comparison {
    std::string label;
    std::string measured;
    std::string baseline;
};

// Must give the same form as NameWithArgument in the reporter, for example "LoadDayTable/1000".
std::string LogBenchmark(const char* name, std::size_t records) {
    return std::string(name) + '/' + std::to_string(records);
}

Comparison LoadAgainstRead(std::size_t records) {
    return {"LoadDayTable / plain read, " + std::to_string(records) + " records",
            LogBenchmark(kLoadDayTable, records), LogBenchmark(kPlainRead, records)};
}

// The cost of the day table beyond the smallest ordered log's, which an ordered log's length
// should barely change.
Comparison OrderedAgainstSmallest(std::size_t records) {
    return {"LoadDayTable ordered, " + std::to_string(records) + " / " +
                std::to_string(kOrderedLogSizes.front()) + " records",
            LogBenchmark(kLoadDayTableOrdered, records),
            LogBenchmark(kLoadDayTableOrdered, kOrderedLogSizes.front())};
}

Comparison RewriteAgainstCopy(std::size_t records) {
    return {"rewrite / plain copy with flush, " + std::to_string(records) + " records",
            LogBenchmark(kRewrite, records), LogBenchmark(kPlainCopy, records)};
}

// The format is label text only; name selects the benchmark. The size is fixed because exports are
// registered for the largest log alone.
Comparison ExportAgainstRead(const char* name, const char* format) {
    std::size_t records = kLogSizes.back();
    return {
        std::string("export ") + format + " / plain read, " + std::to_string(records) + " records",
        LogBenchmark(name, records), LogBenchmark(kPlainRead, records)};
}

// The limit is inclusive: a ratio equal to most meets the goal.
struct Goal {
    Comparison comparison;
    double most;
};

std::vector<Goal> Goals() {
    return {{LoadAgainstRead(kLogSizes.back()), 3.0},
            {OrderedAgainstSmallest(kOrderedLogSizes.back()), 2.0},
            {RewriteAgainstCopy(kRewriteSizes.back()), 2.0},
            {ExportAgainstRead(kExportCsv, "CSV"), 3.0},
            {ExportAgainstRead(kExportJson, "JSON"), 3.0}};
}

std::vector<Comparison> Comparisons() {
    std::vector<Comparison> comparisons = {
        {"tick with checkpoint / bare probe", kTickWithCheckpoint, kBareProbe},
        {"tick without checkpoint / bare probe", kTickWithoutCheckpoint, kBareProbe},
        {"probe counting links by name / bare probe", kProbeCountingNames, kBareProbe},
    };
    for (std::size_t records : kLogSizes) {
        comparisons.push_back(LoadAgainstRead(records));
    }
    // The first row divides the smallest log by itself, so when measured it reads 1.00x and shows
    // the baseline's own time.
    for (std::size_t records : kOrderedLogSizes) {
        comparisons.push_back(OrderedAgainstSmallest(records));
    }
    for (std::size_t records : kRewriteSizes) {
        comparisons.push_back(RewriteAgainstCopy(records));
    }
    comparisons.push_back(ExportAgainstRead(kExportCsv, "CSV"));
    comparisons.push_back(ExportAgainstRead(kExportJson, "JSON"));
    return comparisons;
}

// A missing name is an ordinary case, as when a command line filter leaves that benchmark out.
std::optional<double> Seconds(const RunTimes& times, const std::string& name) {
    auto found = times.find(name);
    return found == times.end() ? std::nullopt : std::optional(found->second);
}

std::optional<double> Ratio(const RunTimes& times, const Comparison& comparison) {
    std::optional<double> measured = Seconds(times, comparison.measured);
    std::optional<double> baseline = Seconds(times, comparison.baseline);
    // A baseline of zero counts as not measured, since dividing by it would give no usable ratio.
    if (!measured || !baseline || *baseline <= 0) {
        return std::nullopt;
    }
    return *measured / *baseline;
}

std::string DurationText(double seconds) {
    const char* unit = "ms";
    double value = seconds * 1e3;
    // Below one millisecond the text changes to microseconds: 0.00042 s becomes "420.0 us", while
    // 0.0025 s stays "2.5 ms". There is no larger unit, so 12 s reads "12000.0 ms".
    if (seconds < 1e-3) {
        unit = "us";
        value = seconds * 1e6;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

std::string RatioText(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", ratio);
    return text;
}

void PrintComparison(const RunTimes& times, const Comparison& comparison, std::ostream& out) {
    // setw holds for the next item only, but left stays in force, so right is restored for the
    // number column. A label longer than the width is not cut and would push its row out of line.
    out << "  " << std::left << std::setw(kLabelWidth) << comparison.label << std::right;
    std::optional<double> ratio = Ratio(times, comparison);
    if (!ratio) {
        out << std::setw(8) << "n/a"
            << "   (not measured in this run)\n";
        return;
    }
    // at() finds both names here, because Ratio has a value only when both times exist.
    out << std::setw(8) << RatioText(*ratio) << "   ("
        << DurationText(times.at(comparison.measured)) << " / "
        << DurationText(times.at(comparison.baseline)) << ")\n";
}

void PrintGoal(const RunTimes& times, const Goal& goal, std::ostream& out) {
    out << "Goal: " << goal.comparison.label << " at most " << RatioText(goal.most) << ": ";
    std::optional<double> ratio = Ratio(times, goal.comparison);
    if (!ratio) {
        out << "not measured in this run\n";
        return;
    }
    // Compares the unrounded ratio, so 3.004 against a limit of 3.0 prints "NOT met (3.00x)".
    out << (*ratio <= goal.most ? "met" : "NOT met") << " (" << RatioText(*ratio) << ")\n";
}

}  // namespace

void PrintRatioTable(const RunTimes& times, std::ostream& out) {
    out << "\nRatios of wall time per call (measured / baseline)\n";
    for (const Comparison& comparison : Comparisons()) {
        PrintComparison(times, comparison, out);
    }
    for (const Goal& goal : Goals()) {
        PrintGoal(times, goal, out);
    }
}

}  // namespace orvetto::bench
