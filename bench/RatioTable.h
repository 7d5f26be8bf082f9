// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

#include "RunTimes.h"

namespace orvetto::bench {

// Each tick against the bare probe, LoadDayTable against the plain read at every log size and
// of every ordered log against the smallest, the rewrite against a plain copy and the export
// against the plain read, then the goals.
void PrintRatioTable(const RunTimes& times, std::ostream& out);

}  // namespace orvetto::bench
