// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchLogs.h"

namespace orvetto::bench {

// The command line's CSV and JSON export of the largest log, into an output that keeps nothing,
// against the plain read of the same log.
void RegisterExportBenchmarks(BenchLogs& logs);

}  // namespace orvetto::bench
