// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchFolder.h"
#include "BenchLogs.h"
#include "CollectingReporter.h"
#include "DayTableBenchmarks.h"
#include "ExportBenchmarks.h"
#include "RatioTable.h"
#include "RewriteBenchmarks.h"
#include "TickBenchmarks.h"

// Registers the benchmark groups, runs those the command line selects and prints a table of ratios
// from the times the reporter collected.
int main(int argc, char** argv) {
    using namespace orvetto::bench;
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; anything left ends the program before the
    // folder and logs are set up.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    BenchFolder folder;
    BenchLogs logs(folder);
    RegisterTickBenchmarks(folder);
    RegisterDayTableBenchmarks(logs);
    RegisterRewriteBenchmarks(folder, logs);
    RegisterExportBenchmarks(logs);

    CollectingReporter reporter(
        std::unique_ptr<benchmark::BenchmarkReporter>(benchmark::CreateDefaultDisplayReporter()));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatioTable(reporter.Times(), reporter.DisplayStream());
    benchmark::Shutdown();
    return 0;
}
