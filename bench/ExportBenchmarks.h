// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScatteredLogs.h"

namespace orvetto::bench {

// The command line's CSV and JSON export of the largest log, into an output that keeps nothing,
// against the plain read of the same log.
void RegisterExportBenchmarks(ScatteredLogs& logs);

}  // namespace orvetto::bench
