// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>

#include "BenchFolder.h"
#include "base/DateTimeText.h"

namespace orvetto::bench {

// Where the picked month's sessions lie in a log. Scattered: spread evenly through the file, every
// other record on a random day of twenty years outside that month. Ordered: at the log's end, as
// the program writes it, after the other records on the days of the ten years before, in order.
enum class LogOrder { Scattered, Ordered };

// Logs that hold the picked month of sessions, three a day, among other records.
class BenchLogs {
public:
    explicit BenchLogs(const BenchFolder& folder) : folder_(folder) {}

    static TDateTime PickedDay();

    // The folder whose Data.data holds a log of this many records; written on first use.
    const std::string& FolderFor(std::size_t records, LogOrder order = LogOrder::Scattered);
    std::string LogPathFor(std::size_t records, LogOrder order = LogOrder::Scattered);

private:
    const BenchFolder& folder_;
    std::map<std::pair<std::size_t, LogOrder>, std::string> folders_;
};

}  // namespace orvetto::bench
