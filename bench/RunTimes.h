// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

namespace orvetto::bench {

// Wall seconds per iteration, by benchmark name and argument ("LoadDayTable/1000").
using RunTimes = std::map<std::string, double>;

}  // namespace orvetto::bench
