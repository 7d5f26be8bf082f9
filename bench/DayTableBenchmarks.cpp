// SPDX-License-Identifier: GPL-3.0-or-later
#include "DayTableBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchmarkNames.h"
#include "PlainRead.h"
#include "base/FileSystem.h"
#include "log/DayView.h"
#include "log/SessionFiles.h"
#include "log/SessionRec.h"

namespace orvetto::bench {
namespace {

// Times loading the day table against a bare read of the log file, over logs that BenchLogs writes
// on first request. Each benchmark's argument is a record count, which the bodies turn back into a
// path or folder before the timed loop, so creating a log is never measured. The registered
// lambdas hold a reference to the BenchLogs object, which therefore must outlive the benchmark
// run.
std::size_t Records(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

void CountLogBytes(benchmark::State& state) {
    // Credits each iteration with the full log length, so the reported rate is log size over time
    // however much of the log a load really reads.
    state.SetBytesProcessed(state.iterations() * state.range(0) *
                            static_cast<std::int64_t>(kSessionRecSize));
}

void PlainRead(benchmark::State& state, BenchLogs& logs) {
    std::string path = logs.LogPathFor(Records(state));
    PlainReader reader;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.Read(path));
    }
    CountLogBytes(state);
}

// One SessionFiles for all calls, as the program keeps one for its folder, which has read the
// whole log once when it started.
void LoadPickedDay(benchmark::State& state, BenchLogs& logs, LogOrder order) {
    SessionFiles files(SystemFileSystem(), logs.FolderFor(Records(state), order));
    DayView view;
    view.picked = BenchLogs::PickedDay();
    // An untimed first call, so the loop measures repeated loads with files and view already used
    // once.
    LoadDayTable(files, false, view);
    for (auto _ : state) {
        LoadDayTable(files, false, view);
    }
    CountLogBytes(state);
}

}  // namespace

void RegisterDayTableBenchmarks(BenchLogs& logs) {
    // Both are registered at the same sizes because each load is divided by the plain read of
    // equal record count.
    for (std::size_t records : kLogSizes) {
        auto arg = static_cast<std::int64_t>(records);
        benchmark::RegisterBenchmark(kPlainRead,
                                     [&logs](benchmark::State& state) { PlainRead(state, logs); })
            ->Arg(arg)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            kLoadDayTable,
            [&logs](benchmark::State& state) { LoadPickedDay(state, logs, LogOrder::Scattered); })
            ->Arg(arg)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (std::size_t records : kOrderedLogSizes) {
        benchmark::RegisterBenchmark(
            kLoadDayTableOrdered,
            [&logs](benchmark::State& state) { LoadPickedDay(state, logs, LogOrder::Ordered); })
            ->Arg(static_cast<std::int64_t>(records))
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace orvetto::bench
