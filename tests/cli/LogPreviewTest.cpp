// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>

#include "base/IoError.h"
#include "cli/CommandLineFixtures.h"
#include "log/LogPreview.h"
#include "log/SessionFiles.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Session;

class LogPreviewTest : public ::testing::Test {
protected:
    std::vector<TSessionRec> Seen() {
        LogPreview preview(SystemFileSystem(), dir.Dir());
        SessionFiles files(preview, dir.Dir());
        std::vector<TSessionRec> seen;
        files.ForEachLogRecord([&](const TSessionRec& record) { seen.push_back(record); });
        return seen;
    }

    test::TempDir dir;
    const TSessionRec first = Session(Day(2026, 12, 17), Hms(9, 0, 0), Hms(0, 10, 0));
    const TSessionRec second = Session(Day(2026, 12, 18), Hms(8, 0, 0), Hms(0, 20, 0));
    const TSessionRec waiting = Session(Day(2026, 12, 18), Hms(10, 0, 0), Hms(0, 0, 7));
};

TEST_F(LogPreviewTest, ShowsTheWaitingCheckpointWhereTakingItWouldPutIt) {
    struct Case {
        const char* name;
        std::vector<unsigned char> log;
        std::vector<unsigned char> checkpoint;
        std::vector<TSessionRec> seen;
        bool pending;
    };
    std::vector<unsigned char> partial = Bytes({first, second});
    partial.resize(partial.size() + 6, 0xAB);
    std::vector<unsigned char> shortCheckpoint = Bytes({waiting});
    shortCheckpoint.resize(31);
    const Case cases[] = {
        {"after the last record",
         Bytes({first, second}),
         Bytes({waiting}),
         {first, second, waiting},
         true},
        {"over a trailing partial record",
         partial,
         Bytes({waiting}),
         {first, second, waiting},
         true},
        {"in an empty log", {}, Bytes({waiting}), {waiting}, true},
        {"not twice when the log already ends with it",
         Bytes({first, waiting}),
         Bytes({waiting}),
         {first, waiting},
         false},
        {"not from a short checkpoint", Bytes({first}), shortCheckpoint, {first}, false},
    };
    for (const Case& c : cases) {
        dir.Write("Data.data", c.log);
        dir.Write("Process", c.checkpoint);
        test::FolderState before = test::StateOf(dir);
        EXPECT_EQ(Seen(), c.seen) << c.name;
        EXPECT_EQ(LogPreview(SystemFileSystem(), dir.Dir()).Pending().has_value(), c.pending)
            << c.name;
        EXPECT_EQ(test::StateOf(dir), before) << c.name;
    }
}

TEST_F(LogPreviewTest, WithoutACheckpointShowsTheLogAsItIs) {
    dir.Write("Data.data", Bytes({first, second}));
    EXPECT_EQ(Seen(), (std::vector<TSessionRec>{first, second}));
    EXPECT_FALSE(LogPreview(SystemFileSystem(), dir.Dir()).Pending());
}

TEST_F(LogPreviewTest, RefusesEveryChange) {
    dir.Write("Data.data", Bytes({first}));
    dir.Write("Process", Bytes({waiting}));
    test::FolderState before = test::StateOf(dir);
    LogPreview preview(SystemFileSystem(), dir.Dir());
    // A file that is missing cannot be created, so those changes fail as "File not found".
    auto expectRefused = [](const std::function<void()>& change, int errorNumber) {
        try {
            change();
            ADD_FAILURE() << "a change went through";
        } catch (const IoError& error) {
            EXPECT_EQ(error.ErrorNumber(), errorNumber);
        }
    };
    preview.Open(dir.File("Data.data"), OpenMode::CreateTruncate);
    for (OpenMode mode : {OpenMode::CreateReadWrite, OpenMode::CreateTruncate}) {
        expectRefused([&] { preview.Open(dir.File("new"), mode); }, ENOENT);
    }
    std::unique_ptr<File> log = preview.Open(dir.File("Data.data"), OpenMode::ReadWrite);
    std::uint8_t byte = 0;
    expectRefused([&] { log->WriteAt(0, &byte, 1); }, EROFS);
    expectRefused([&] { log->Truncate(0); }, EROFS);
    expectRefused([&] { log->Sync(); }, EROFS);
    expectRefused([&] { preview.Open(dir.File("Process"), OpenMode::ReadOnly); }, ENOENT);
    expectRefused([&] { preview.Rename(dir.File("Process"), dir.File("Data.data")); }, EROFS);
    expectRefused([&] { preview.Remove(dir.File("Process")); }, EROFS);
    expectRefused([&] { preview.SyncDirectory(dir.Dir()); }, EROFS);
    SessionFiles files(preview, dir.Dir());
    expectRefused([&] { files.WriteCheckpoint(second); }, ENOENT);
    expectRefused([&] { files.RewriteLog([](const TSessionRec&) { return false; }); }, ENOENT);
    EXPECT_EQ(test::StateOf(dir), before);
}

}  // namespace
}  // namespace orvetto
