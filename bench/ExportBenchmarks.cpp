// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "BenchmarkNames.h"
#include "base/FileSystem.h"
#include "log/SessionExport.h"

namespace orvetto::bench {
namespace {

// Takes every byte and keeps none of them, counting them: a terminal or a pipe that never stalls.
class CountingSink final : public std::streambuf {
public:
    std::uint64_t Bytes() const { return bytes_; }

protected:
    // Returning the full count tells the stream that everything was accepted; a smaller number
    // would set its error state and stop further output.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        bytes_ += static_cast<std::uint64_t>(count);
        return count;
    }
    // No put area is ever set, so characters put singly arrive here. not_eof makes sure the result
    // is never the end-of-file value, which the stream would take as failure.
    int_type overflow(int_type c) override {
        ++bytes_;
        return traits_type::not_eof(c);
    }

private:
    std::uint64_t bytes_ = 0;
};

void Export(benchmark::State& state, BenchLogs& logs, ExportFormat format) {
    // The default order is Scattered, so this is the same file that the plain read of equal size
    // uses. Any writing of it happens here, before the timed loop.
    const std::string& folder = logs.FolderFor(static_cast<std::size_t>(state.range(0)));
    CountingSink sink;
    std::ostream out(&sink);
    for (auto _ : state) {
        ExportLog(SystemFileSystem(), folder, format, {}, out);
    }
    // The sink adds up over all iterations, so the total is divided by their number: three passes
    // of 50 bytes each count 150 and report 50.
    state.counters["output_bytes_per_pass"] =
        static_cast<double>(sink.Bytes()) / static_cast<double>(state.iterations());
}

}  // namespace

void RegisterExportBenchmarks(BenchLogs& logs) {
    auto arg = static_cast<std::int64_t>(kLogSizes.back());
    benchmark::RegisterBenchmark(
        kExportCsv, [&logs](benchmark::State& state) { Export(state, logs, ExportFormat::Csv); })
        ->Arg(arg)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        kExportJson, [&logs](benchmark::State& state) { Export(state, logs, ExportFormat::Json); })
        ->Arg(arg)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace orvetto::bench
