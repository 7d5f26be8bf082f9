// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/FileSystem.h"
#include "log/SessionFiles.h"
#include "support/TempDir.h"

namespace orvetto::test {

// The session files of a fresh folder on the real disk, and the log's records as read back.
class SessionFilesFixture : public ::testing::Test {
protected:
    std::vector<TSessionRec> ReadAll() {
        std::vector<TSessionRec> seen;
        files.ForEachLogRecord([&](const TSessionRec& record) { seen.push_back(record); });
        return seen;
    }

    TempDir dir;
    SessionFiles files{SystemFileSystem(), dir.Dir()};
};

}  // namespace orvetto::test
