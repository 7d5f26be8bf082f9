// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/FileSystem.h"
#include "log/SessionFiles.h"
#include "support/LogFixtures.h"
#include "support/TempDir.h"

namespace orvetto::test {

// The session files of a fresh folder on the real disk, and the log's records as read back;
// two sessions of one day and a checkpoint of the next to fill them with.
class SessionFilesFixture : public ::testing::Test {
protected:
    static inline const TSessionRec kFirst =
        Session(Day(2004, 1, 5), Hms(10, 0, 0), Hms(0, 40, 30));
    static inline const TSessionRec kSecond =
        Session(Day(2004, 1, 5), Hms(12, 0, 0), Hms(0, 30, 45));
    static inline const TSessionRec kWaiting = Session(Day(2004, 1, 6), Hms(9, 0, 0), Hms(1, 0, 0));

    std::vector<TSessionRec> ReadAll() {
        std::vector<TSessionRec> seen;
        files.ForEachLogRecord([&](const TSessionRec& record) { seen.push_back(record); });
        return seen;
    }

    TempDir dir;
    SessionFiles files{SystemFileSystem(), dir.Dir()};
};

}  // namespace orvetto::test
