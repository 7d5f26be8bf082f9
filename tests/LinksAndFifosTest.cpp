// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/IoError.h"
#include "log/DayView.h"
#include "log/SessionFiles.h"
#include "options/TOption.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"
#include "support/SessionFilesFixture.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Records;
using test::Session;

// Links and FIFOs where the program's files belong, on the real disk.
class LinksAndFifos : public test::SessionFilesFixture {};

// Planted links where the program makes its temporary files: the victim keeps its content,
// the link is replaced by the program's own file.
TEST_F(LinksAndFifos, TemporaryFilesAreNeverWrittenThroughALink) {
    test::TempDir elsewhere;
    const std::vector<unsigned char> victim{'k', 'e', 'e', 'p'};
    for (const char* temporary : {"Process.tmp", "DataCopy.data"}) {
        elsewhere.Write(temporary, victim);
        std::filesystem::create_symlink(elsewhere.File(temporary), dir.File(temporary));
    }
    dir.Write("Data.data", Bytes({kFirst, kSecond}));
    files.WriteCheckpoint(kWaiting);
    files.RewriteLog([](const TSessionRec& record) { return !(record == kFirst); });
    for (const char* temporary : {"Process.tmp", "DataCopy.data"}) {
        EXPECT_EQ(elsewhere.Read(temporary), victim) << temporary;
        EXPECT_FALSE(std::filesystem::is_symlink(dir.File(temporary))) << temporary;
    }
    EXPECT_EQ(Records(dir.Read("Process")), std::vector{kWaiting});
    EXPECT_EQ(ReadAll(), std::vector{kSecond});
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("Data.data")));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("Process")));
}

// A user who keeps the log on another disk links `Data.data` to it: a deletion rewrites that
// file and keeps the link, so the log is never split in two.
TEST_F(LinksAndFifos, RewriteOfALinkedLogReplacesTheFileTheLinkLeadsTo) {
    test::TempDir disk;
    disk.Write("log", Bytes({kFirst, kSecond, kWaiting}));
    std::filesystem::create_symlink(disk.File("log"), disk.File("link"));
    std::filesystem::create_symlink(disk.File("link"), dir.File("Data.data"));  // a chain
    files.RewriteLog([](const TSessionRec& record) { return !(record == kSecond); });
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("Data.data")));
    EXPECT_EQ(Records(disk.Read("log")), (std::vector{kFirst, kWaiting}));
    EXPECT_EQ(ReadAll(), (std::vector{kFirst, kWaiting}));
    EXPECT_FALSE(dir.Exists("DataCopy.data"));
    EXPECT_FALSE(disk.Exists("DataCopy.data"));

    // A link whose folder refuses the staging file: the deletion is refused, the log is whole.
    ASSERT_EQ(::chmod(disk.Dir().c_str(), 0500), 0);
    if (::access(disk.Dir().c_str(), W_OK) != 0) {  // root writes anyway
        EXPECT_THROW(files.RewriteLog([](const TSessionRec&) { return false; }), IoError);
        EXPECT_EQ(ReadAll(), (std::vector{kFirst, kWaiting}));
    }
    ::chmod(disk.Dir().c_str(), 0700);
}

// A link that another user made where the program's file belongs is never followed, for reading,
// writing or a rewrite: the error names it, and the file it leads to stays as it was.
TEST_F(LinksAndFifos, ALinkOfAnotherUserIsNeverFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    test::TempDir victims;
    victims.Write("bashrc", {'k', 'e', 'e', 'p'});
    for (const char* name : {"Data.data", "Process", "Option.opt"}) {
        std::filesystem::create_symlink(victims.File("bashrc"), dir.File(name));
        ASSERT_EQ(::lchown(dir.File(name).c_str(), 65534, 65534), 0);
        for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::CreateReadWrite}) {
            try {
                SystemFileSystem().Open(dir.File(name), mode);
                ADD_FAILURE() << name << ": another user's link was followed";
            } catch (const IoError& error) {
                EXPECT_EQ(error.ErrorNumber(), kForeignLink);
                EXPECT_EQ(std::string(error.what()),
                          dir.File(name) + " is a link of another user and is not followed");
            }
        }
    }
    EXPECT_THROW(files.RewriteLog([](const TSessionRec&) { return true; }), IoError);
    EXPECT_EQ(files.TakeCheckpoint(), SessionFiles::TakeResult::Unreadable);
    EXPECT_EQ(victims.Read("bashrc"), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(victims.Exists("DataCopy.data"));

    // The user's own link is followed as ever.
    ASSERT_EQ(::lchown(dir.File("Data.data").c_str(), 0, 0), 0);
    EXPECT_NO_THROW(SystemFileSystem().Open(dir.File("Data.data"), OpenMode::ReadOnly));
}

// A link with a relative target leads from the folder the link is in, not from the program's.
TEST_F(LinksAndFifos, RelativeLinkInTheChainLeadsFromItsOwnFolder) {
    test::TempDir disk;
    disk.Write("log", Bytes({kFirst, kSecond}));
    std::filesystem::create_symlink("log", disk.File("link"));
    std::filesystem::create_symlink(disk.File("link"), dir.File("Data.data"));
    files.RewriteLog([](const TSessionRec& record) { return !(record == kFirst); });
    EXPECT_TRUE(std::filesystem::is_symlink(disk.File("link")));
    EXPECT_EQ(Records(disk.Read("log")), std::vector{kSecond});
    EXPECT_FALSE(dir.Exists("log"));
}

// A FIFO where a file of the program should be: opened without waiting for a writer and refused
// with an error that names it, never a hang; the other files stay as they were.
TEST(Fifos, FifoInPlaceOfAFileIsRefusedAtOnce) {
    struct Case {
        const char* name;
        const char* error;  // nothing: no error at all
        bool kept;
    };
    const Case cases[] = {
        {"Data.data", "Data.data is not a regular file", true},
        {"Process", nullptr, true},  // a checkpoint that cannot be read waits, unread
        {"Option.opt", "Option.opt is not a regular file", true},
        // The listing passes over what is no file; finding no scheme, it makes the default one.
        {"Кирпич.color", nullptr, false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("Data.data",
                  test::Bytes({test::Session(test::Day(2004, 1, 5), test::Hms(10, 0, 0),
                                             test::Hms(0, 1, 0))}));
        test::StoreOptions(dir, [](TOptionRec&) {});
        dir.Write("Кирпич.color", test::SchemeFileBytes(kBrickScheme));
        std::filesystem::remove(dir.File(c.name));
        ASSERT_EQ(::mkfifo(dir.File(c.name).c_str(), 0600), 0);
        std::string raised;
        try {
            SessionFiles files(SystemFileSystem(), dir.Dir());
            DayView view;
            view.picked = test::Day(2004, 1, 5);
            LoadDayTable(files, true, view);
            TOption options(SystemFileSystem(), dir.Dir());
            options.LoadOptions(kBrickScheme);
        } catch (const IoError& error) {
            raised = error.what();
        }
        EXPECT_EQ(raised, c.error ? c.error : "") << c.name;
        struct stat info {};
        ASSERT_EQ(::lstat(dir.File(c.name).c_str(), &info), 0);
        EXPECT_EQ(S_ISFIFO(info.st_mode), c.kept) << c.name;
    }
}

// The file layer gives only regular files, in every mode, and never waits on a FIFO.
TEST(Fifos, FileLayerOpensNoFifoInAnyMode) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        OpenMode mode;
        const char* error;
    };
    const Case cases[] = {
        {OpenMode::ReadOnly, "fifo is not a regular file"},
        {OpenMode::ReadWrite, "fifo is not a regular file"},
        {OpenMode::CreateReadWrite, "fifo is not a regular file"},
        {OpenMode::CreateTruncate, "fifo is not a regular file"},
        {OpenMode::CreateNew, "File access denied"},  // an entry is there already
    };
    for (const Case& c : cases) {
        try {
            SystemFileSystem().Open(dir.File("fifo"), c.mode);
            ADD_FAILURE() << "opened " << static_cast<int>(c.mode);
        } catch (const IoError& error) {
            EXPECT_STREQ(error.what(), c.error) << static_cast<int>(c.mode);
        }
    }
}

}  // namespace
}  // namespace orvetto
