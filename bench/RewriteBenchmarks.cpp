// SPDX-License-Identifier: GPL-3.0-or-later
#include "RewriteBenchmarks.h"

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "BenchmarkNames.h"
#include "base/FileSystem.h"
#include "log/SessionFiles.h"

namespace orvetto::bench {
namespace {

// Measures what rewriting a session log costs against a plain flushed copy of the same log.
// Registration gives each log size its own folder with a private copy of the log, which the
// rewrite changes in place, while the plain copy reads the shared log and writes beside that
// private one. Both loops run later, when the library runs what was registered.
[[noreturn]] void Fail(const std::string& path) {
    throw std::system_error(errno, std::generic_category(), path);
}

// Copies a file in large chunks and flushes the copy to the disk: the least that writing the
// log anew costs.
void CopyAndFlush(const std::string& from, const std::string& to, std::vector<char>& buffer) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) {
        Fail(in < 0 ? from : to);
    }
    // A read of 0 bytes is the end of the file and ends the loop; the last chunk is usually
    // shorter than the buffer, so only the bytes got are written.
    for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) != 0;) {
        if (got < 0 || ::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) {
            Fail(to);
        }
    }
    if (::fsync(out) != 0) {
        Fail(to);
    }
    ::close(in);
    ::close(out);
}

void PlainCopy(benchmark::State& state, const std::string& log, const std::string& copy) {
    // One buffer of 1,048,576 bytes serves all passes, so its allocation stays out of the timed
    // loop.
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        CopyAndFlush(log, copy, buffer);
    }
}

// Deletes the picked day's sessions; after the first pass there are none left to remove, so
// every pass writes the same log anew.
void Rewrite(benchmark::State& state, const std::string& folder) {
    SessionFiles files(SystemFileSystem(), folder);
    const TDateTime picked = BenchLogs::PickedDay();
    for (auto _ : state) {
        // The predicate names the records to keep, hence the negation.
        files.RewriteLog(
            [picked](const TSessionRec& record) { return !SameDay(record.Day, picked); });
    }
}

}  // namespace

void RegisterRewriteBenchmarks(const BenchFolder& folder, BenchLogs& logs) {
    for (std::size_t records : kRewriteSizes) {
        const std::string name = std::to_string(records);
        const std::string own = folder.Subfolder("rewrite-" + name);
        // The rewrite alters its log, so it must not work on the shared one; overwriting also
        // replaces a log already changed by an earlier run.
        std::filesystem::copy_file(logs.LogPathFor(records), own + "Data.data",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string source = logs.LogPathFor(records);
        const auto arg = static_cast<std::int64_t>(records);
        // The paths are captured by value because the lambdas run after this loop's strings are
        // gone.
        benchmark::RegisterBenchmark(
            kPlainCopy,
            [source, own](benchmark::State& state) { PlainCopy(state, source, own + "copy"); })
            ->Arg(arg)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(kRewrite,
                                     [own](benchmark::State& state) { Rewrite(state, own); })
            ->Arg(arg)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace orvetto::bench
