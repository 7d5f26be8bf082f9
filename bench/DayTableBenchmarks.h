// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchLogs.h"

namespace orvetto::bench {

// LoadDayTable and the plain read of the same scattered log, for each of the log sizes, and
// LoadDayTable of ordered logs up to ten million records.
void RegisterDayTableBenchmarks(BenchLogs& logs);

}  // namespace orvetto::bench
