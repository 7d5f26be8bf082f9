// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "RunTimes.h"

namespace orvetto::bench {

// Passes every report on to the display reporter the command line chose and keeps the wall time
// per iteration of each benchmark; with repetitions, the median stands for the benchmark.
class CollectingReporter final : public benchmark::BenchmarkReporter {
public:
    explicit CollectingReporter(std::unique_ptr<benchmark::BenchmarkReporter> display);

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    const RunTimes& Times() const { return times_; }
    std::ostream& DisplayStream() const { return display_->GetOutputStream(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    RunTimes times_;
};

}  // namespace orvetto::bench
