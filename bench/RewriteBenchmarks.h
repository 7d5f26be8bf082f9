// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchFolder.h"
#include "BenchLogs.h"

namespace orvetto::bench {

// The rewrite of a deletion and a plain copy of the same log with a flush, for the larger logs.
void RegisterRewriteBenchmarks(const BenchFolder& folder, BenchLogs& logs);

}  // namespace orvetto::bench
