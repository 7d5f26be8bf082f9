// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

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

// Opens the log whenever it is asked to; runs `before` first on the opening numbered `at`.
class LogOpenHook final : public FileSystem {
public:
    // Openings are numbered from 1. The file system is kept by reference and has to outlive the
    // hook.
    LogOpenHook(FileSystem& fileSystem, std::string log, int at, std::function<void()> before)
        : fileSystem_(fileSystem), log_(std::move(log)), at_(at), before_(std::move(before)) {}

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        // The path is compared first, so openings of other files do not move the count. The path
        // must be spelled just as the reader spells it, or the hook never fires.
        if (path == log_ && ++opened_ == at_) {
            // Runs ahead of the real opening, so the file handed back already shows what the
            // callback changed.
            before_();
        }
        return fileSystem_.Open(path, mode);
    }
    void Rename(const std::string& from, const std::string& to) override {
        fileSystem_.Rename(from, to);
    }
    void Remove(const std::string& path) override { fileSystem_.Remove(path); }
    void SyncDirectory(const std::string& directory) override {
        fileSystem_.SyncDirectory(directory);
    }
    std::vector<std::string> ListDirectory(const std::string& directory) override {
        return fileSystem_.ListDirectory(directory);
    }

private:
    FileSystem& fileSystem_;
    std::string log_;
    int at_;
    std::function<void()> before_;
    int opened_ = 0;
};

class LogPreviewTest : public ::testing::Test {
protected:
    // Reads the log through SessionFiles laid over the preview, so the records come by way of the
    // ordinary log reader. The preview lives only for this call, so whether a session is pending
    // is kept in a field for the test to check afterwards.
    std::vector<TSessionRec> Seen(FileSystem& fileSystem = SystemFileSystem()) {
        LogPreview preview(fileSystem, dir.Dir(), CheckpointOwner::StoppedCopy);
        SessionFiles files(preview, dir.Dir());
        std::vector<TSessionRec> seen;
        files.ForEachLogRecord([&](const TSessionRec& record) { seen.push_back(record); });
        pending = preview.Pending().has_value();
        return seen;
    }

    test::TempDir dir;
    const TSessionRec first = Session(Day(2026, 12, 17), Hms(9, 0, 0), Hms(0, 10, 0));
    const TSessionRec second = Session(Day(2026, 12, 18), Hms(8, 0, 0), Hms(0, 20, 0));
    // Seven seconds long, so that the cases can set a shorter record (3 seconds) and a longer one
    // (9 seconds) of the same session against it.
    const TSessionRec waiting = Session(Day(2026, 12, 18), Hms(10, 0, 0), Hms(0, 0, 7));
    bool pending = false;
};

TEST_F(LogPreviewTest, ShowsTheWaitingCheckpointWhereTakingItWouldPutIt) {
    struct Case {
        const char* name;
        std::vector<unsigned char> log;
        std::vector<unsigned char> checkpoint;
        std::vector<TSessionRec> seen;
        bool pending;
    };
    // Two whole records and six stray bytes, the tail of a record that was never finished. The
    // checkpoint must appear right after the second record, with the stray bytes gone from view.
    std::vector<unsigned char> partial = Bytes({first, second});
    partial.resize(partial.size() + 6, 0xAB);
    std::vector<unsigned char> shortCheckpoint = Bytes({waiting});
    // At 31 bytes the checkpoint is too short to give a record, so the log is shown alone and
    // nothing is pending.
    shortCheckpoint.resize(31);
    // Same day and same start mean the same session. A logged record of 3 seconds gives way to the
    // 7 of the checkpoint, while one of 7 or 9 stays and leaves nothing pending. The same start on
    // another day is a different session, so the checkpoint is added after it.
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
        {"in the place of a shorter record of its session",
         Bytes({first, Session(Day(2026, 12, 18), Hms(10, 0, 0), Hms(0, 0, 3))}),
         Bytes({waiting}),
         {first, waiting},
         true},
        {"not over a longer record of its session (an older checkpoint back after a power cut)",
         Bytes({first, Session(Day(2026, 12, 18), Hms(10, 0, 0), Hms(0, 0, 9))}),
         Bytes({waiting}),
         {first, Session(Day(2026, 12, 18), Hms(10, 0, 0), Hms(0, 0, 9))},
         false},
        {"after a record of the same start on another day",
         Bytes({Session(Day(2026, 12, 17), Hms(10, 0, 0), Hms(0, 0, 3))}),
         Bytes({waiting}),
         {Session(Day(2026, 12, 17), Hms(10, 0, 0), Hms(0, 0, 3)), waiting},
         true},
        {"not from a short checkpoint", Bytes({first}), shortCheckpoint, {first}, false},
    };
    for (const Case& c : cases) {
        dir.Write("Data.data", c.log);
        dir.Write("Process", c.checkpoint);
        // Has to follow the two writes, which change the folder for this case.
        test::FolderState before = test::StateOf(dir);
        EXPECT_EQ(Seen(), c.seen) << c.name;
        EXPECT_EQ(pending, c.pending) << c.name;
        // Where a record was replaced or a partial one covered, that happened only in what the
        // reader saw; the files keep their bytes and times.
        EXPECT_EQ(test::StateOf(dir), before) << c.name;
    }
}

TEST_F(LogPreviewTest, WithoutACheckpointShowsTheLogAsItIs) {
    dir.Write("Data.data", Bytes({first, second}));
    // The parentheses around the vector are needed: the macro would otherwise split its arguments
    // at the comma between the braces.
    EXPECT_EQ(Seen(), (std::vector<TSessionRec>{first, second}));
    EXPECT_FALSE(pending);
}

// A missing log beside a waiting checkpoint is the log the window would make of it.
TEST_F(LogPreviewTest, AMissingLogBesideACheckpointHoldsTheCheckpoint) {
    dir.Write("Process", Bytes({waiting}));
    EXPECT_EQ(Seen(), (std::vector<TSessionRec>{waiting}));
    EXPECT_TRUE(pending);
}

// A running copy's checkpoint is its session in progress, which the window keeps out of the log
// until the session ends; the session is still pending unless the log holds it already.
TEST_F(LogPreviewTest, ARunningCopysCheckpointStaysBesideTheLog) {
    struct Case {
        const char* name;
        // Without a value no Data.data is written, which differs from a log holding no records.
        std::optional<std::vector<TSessionRec>> log;
        std::vector<TSessionRec> seen;
        bool pending;
    };
    // The first two cases show the difference from a stopped copy: the session is pending but is
    // not among the records read. A log not made yet reads as empty and raises no error while a
    // checkpoint waits beside it. Once the log ends with the session it is read from there and is
    // no longer pending.
    const Case cases[] = {
        {"after the last record", {{first, second}}, {first, second}, true},
        {"with no log yet", std::nullopt, {}, true},
        {"once the log ends with it", {{first, waiting}}, {first, waiting}, false},
    };
    for (const Case& c : cases) {
        test::TempDir folder;
        if (c.log) {
            folder.Write("Data.data", Bytes(*c.log));
        }
        // The checkpoint stays in place even in the case where the log already holds its session,
        // as between the two steps of taking it.
        folder.Write("Process", Bytes({waiting}));
        test::FolderState before = test::StateOf(folder);
        LogPreview preview(SystemFileSystem(), folder.Dir(), CheckpointOwner::RunningCopy);
        SessionFiles files(preview, folder.Dir());
        std::vector<TSessionRec> seen;
        files.ForEachLogRecord([&](const TSessionRec& record) { seen.push_back(record); });
        EXPECT_EQ(seen, c.seen) << c.name;
        EXPECT_EQ(preview.Pending().has_value(), c.pending) << c.name;
        EXPECT_EQ(test::StateOf(folder), before) << c.name;
    }
}

// The running copy takes the checkpoint into the log while a reader reads: after the reader has
// read Process, before any of its openings of the log. The session shows once, never twice.
TEST_F(LogPreviewTest, ACheckpointTakenWhileReadingShowsOnce) {
    // With 1 the log already ends with the session when it is first opened; with 2 the first
    // opening still finds the shorter log and a later one may find it grown. Both must give the
    // same two records.
    for (int at : {1, 2}) {
        // Both files are written anew because the round before has moved the checkpoint into the
        // log.
        dir.Write("Data.data", Bytes({first}));
        dir.Write("Process", Bytes({waiting}));
        // Plays the part of the running copy. It works on the system's files directly, so its own
        // openings of the log do not pass through the hook or add to its count.
        LogOpenHook takenAt(SystemFileSystem(), dir.File("Data.data"), at, [this] {
            SessionFiles(SystemFileSystem(), dir.Dir()).TakeCheckpoint();
        });
        EXPECT_EQ(Seen(takenAt), (std::vector<TSessionRec>{first, waiting}))
            << "taken before the opening " << at;
    }
}

TEST_F(LogPreviewTest, RefusesEveryChange) {
    dir.Write("Data.data", Bytes({first}));
    dir.Write("Process", Bytes({waiting}));
    test::FolderState before = test::StateOf(dir);
    LogPreview preview(SystemFileSystem(), dir.Dir(), CheckpointOwner::StoppedCopy);
    // A file that is missing cannot be created, so those changes fail as "File not found".
    auto expectRefused = [](const std::function<void()>& change, int errorNumber) {
        try {
            change();
            ADD_FAILURE() << "a change went through";
        } catch (const IoError& error) {
            EXPECT_EQ(error.ErrorNumber(), errorNumber);
        }
    };
    // Opening the existing log succeeds even in the mode that would empty it, but it must keep its
    // bytes; the comparison at the end of the test proves that.
    preview.Open(dir.File("Data.data"), OpenMode::CreateTruncate);
    for (OpenMode mode : {OpenMode::CreateReadWrite, OpenMode::CreateTruncate}) {
        expectRefused([&] { preview.Open(dir.File("new"), mode); }, ENOENT);
    }
    // Opening for writing is allowed too, and the refusal comes only with the first change, as
    // EROFS.
    std::unique_ptr<File> log = preview.Open(dir.File("Data.data"), OpenMode::ReadWrite);
    std::uint8_t byte = 0;
    expectRefused([&] { log->WriteAt(0, &byte, 1); }, EROFS);
    expectRefused([&] { log->Truncate(0); }, EROFS);
    expectRefused([&] { log->Sync(); }, EROFS);
    // The checkpoint is on disk but hidden from readers of the preview, which already gives its
    // session through the log or through Pending. Finding the file as well could make a reader
    // count the session twice.
    expectRefused([&] { preview.Open(dir.File("Process"), OpenMode::ReadOnly); }, ENOENT);
    expectRefused([&] { preview.Rename(dir.File("Process"), dir.File("Data.data")); }, EROFS);
    expectRefused([&] { preview.Remove(dir.File("Process")); }, EROFS);
    expectRefused([&] { preview.SyncDirectory(dir.Dir()); }, EROFS);
    SessionFiles files(preview, dir.Dir());
    // Writing a checkpoint and rewriting the log end with ENOENT, not EROFS: they fail on opening
    // a file that the preview does not show, before there is anything to write to.
    expectRefused([&] { files.WriteCheckpoint(second); }, ENOENT);
    expectRefused([&] { files.RewriteLog([](const TSessionRec&) { return false; }); }, ENOENT);
    // Compares contents, times and names, so it also catches a change that was refused only after
    // it had reached the disk.
    EXPECT_EQ(test::StateOf(dir), before);
}

}  // namespace
}  // namespace orvetto
