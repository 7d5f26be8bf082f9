// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScatteredLogs.h"

namespace orvetto::bench {

// LoadDayTable and the plain read of the same log, for each of the log sizes.
void RegisterDayTableBenchmarks(ScatteredLogs& logs);

}  // namespace orvetto::bench
