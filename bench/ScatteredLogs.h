// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "BenchFolder.h"
#include "base/DateTimeText.h"

namespace orvetto::bench {

// Logs that hold one month of sessions scattered through twenty years: the picked month has three
// sessions a day, spread evenly through the file, and every other record lies on a random day
// outside that month.
class ScatteredLogs {
public:
    explicit ScatteredLogs(const BenchFolder& folder) : folder_(folder) {}

    static TDateTime PickedDay();

    // The folder whose Data.data holds a log of this many records; written on first use.
    const std::string& FolderFor(std::size_t records);
    std::string LogPathFor(std::size_t records);

private:
    const BenchFolder& folder_;
    std::map<std::size_t, std::string> folders_;
};

}  // namespace orvetto::bench
