// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchFolder.h"

namespace orvetto::bench {

// The bare probe call and one connected tracker tick without and with a checkpoint.
void RegisterTickBenchmarks(const BenchFolder& folder);

}  // namespace orvetto::bench
