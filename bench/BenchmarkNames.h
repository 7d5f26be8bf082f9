// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>

namespace orvetto::bench {

// The benchmarks as the ratio table looks them up: the name, then "/<records>" for the log sizes.
inline constexpr const char* kBareProbe = "BareProbe";
// This and the two tick names below are looked up as they stand, without a record count.
inline constexpr const char* kProbeCountingNames = "ProbeCountingNames";
inline constexpr const char* kTickWithoutCheckpoint = "TickWithoutCheckpoint";
inline constexpr const char* kTickWithCheckpoint = "TickWithCheckpoint";
inline constexpr const char* kLoadDayTable = "LoadDayTable";
inline constexpr const char* kLoadDayTableOrdered = "LoadDayTableOrdered";
inline constexpr const char* kPlainRead = "PlainRead";
inline constexpr const char* kRewrite = "RewriteLog";
inline constexpr const char* kPlainCopy = "PlainCopyWithFlush";
inline constexpr const char* kExportCsv = "ExportCsv";
inline constexpr const char* kExportJson = "ExportJson";

// Keep ascending: the exports and the goals take back() as the largest log, and the plain read at
// that size is the exports' baseline.
inline constexpr std::array<std::size_t, 3> kLogSizes = {1'000, 100'000, 1'000'000};
// Order matters here too: front() is the baseline of every ordered ratio and back() carries the
// goal.
inline constexpr std::array<std::size_t, 4> kOrderedLogSizes = {1'000, 100'000, 1'000'000,
                                                                10'000'000};
// The rewrite goal uses back().
inline constexpr std::array<std::size_t, 2> kRewriteSizes = {100'000, 1'000'000};

}  // namespace orvetto::bench
