// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "support/LogFixtures.h"
#include "support/TempDir.h"

namespace orvetto::test {

// Every file of a folder with its bytes and its time of last change: what a reader must leave
// exactly as it was.
struct FolderState {
    std::map<std::string, std::pair<std::vector<unsigned char>, std::filesystem::file_time_type>>
        files;
    friend bool operator==(const FolderState&, const FolderState&) = default;
};

inline FolderState StateOf(const TempDir& dir) {
    FolderState state;
    for (const std::string& name : dir.Names()) {
        state.files[name] = {dir.Read(name), std::filesystem::last_write_time(dir.File(name))};
    }
    return state;
}

inline TSessionRec DamagedDay(TSessionRec record) {
    record.Day = std::numeric_limits<double>::quiet_NaN();
    return record;
}

// Sessions over several days, months and years, with the month examples of the total line
// (0:40:30 + 0:30:45, 0:59:30 + 0:00:45, 23:50:00 + 0:20:00), a session of the same day in
// another month and year, a damaged record, and records out of day order.
inline std::vector<TSessionRec> CraftedLog() {
    return {
        Session(Day(2026, 12, 18), Hms(9, 0, 0), Hms(0, 40, 30)),
        Session(Day(2026, 11, 18), Hms(9, 0, 0), Hms(5, 0, 0)),
        Session(Day(2025, 12, 18), Hms(9, 0, 0), Hms(6, 0, 0)),
        Session(Day(2026, 12, 17), Hms(8, 0, 0), Hms(0, 59, 30)),
        DamagedDay(Session(Day(2026, 12, 18), Hms(11, 0, 0), Hms(1, 0, 0))),
        Session(Day(2026, 12, 18), Hms(7, 15, 0), Hms(0, 30, 45)),
        Session(Day(2026, 12, 17), Hms(20, 0, 0), Hms(0, 0, 45)),
        Session(Day(2027, 1, 1), Hms(0, 0, 1), Hms(23, 50, 0)),
        Session(Day(2027, 1, 31), Hms(12, 0, 0), Hms(0, 20, 0)),
        Session(Day(1899, 12, 30), Hms(0, 0, 0), Hms(0, 0, 1)),
    };
}

}  // namespace orvetto::test
