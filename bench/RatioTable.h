#pragma once

#include <ostream>

#include "RunTimes.h"

namespace orvetto::bench {

// Each tick against the bare probe and LoadDayTable against the plain read at every log size,
// then whether LoadDayTable stays within three plain reads at the largest size.
void PrintRatioTable(const RunTimes& times, std::ostream& out);

}  // namespace orvetto::bench
