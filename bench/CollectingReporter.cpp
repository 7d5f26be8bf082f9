// SPDX-License-Identifier: GPL-3.0-or-later
#include "CollectingReporter.h"

#include <string>

namespace orvetto::bench {
namespace {

using Run = benchmark::BenchmarkReporter::Run;

std::string NameWithArgument(const Run& run) {
    const benchmark::BenchmarkName& name = run.run_name;
    // Gives "PlainRead/1000" for Arg(1000), the key the ratio table builds. The library's full run
    // name would add suffixes such as "/real_time" and miss it.
    return name.args.empty() ? name.function_name : name.function_name + '/' + name.args;
}

double WallSeconds(const Run& run) {
    // The adjusted time is per iteration in the run's own unit; 2.5 with a millisecond unit is
    // divided by 1000 to give 0.0025.
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// The repetitions come before their aggregates, so a median replaces them.
bool StandsForBenchmark(const Run& run) {
    return !run.error_occurred &&
           (run.run_type == Run::RT_Iteration || run.aggregate_name == "median");
}

}  // namespace

CollectingReporter::CollectingReporter(std::unique_ptr<benchmark::BenchmarkReporter> display)
    : display_(std::move(display)) {}

bool CollectingReporter::ReportContext(const Context& context) {
    return display_->ReportContext(context);
}

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    display_->ReportRuns(runs);
    for (const Run& run : runs) {
        if (StandsForBenchmark(run)) {
            // Assigns rather than inserts, so the last accepted run wins. A failed run stores
            // nothing.
            times_[NameWithArgument(run)] = WallSeconds(run);
        }
    }
}

void CollectingReporter::Finalize() {
    display_->Finalize();
}

}  // namespace orvetto::bench
