// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/ReplaceFile.h"
#include "support/LogFixtures.h"
#include "support/SessionFilesFixture.h"

namespace orvetto {
namespace {

using test::Bytes;
using test::Day;
using test::Hms;
using test::Session;

const TSessionRec kKept = Session(Day(2026, 12, 5), Hms(10, 0, 0), Hms(0, 40, 30));
const TSessionRec kDeleted = Session(Day(2026, 12, 5), Hms(12, 0, 0), Hms(0, 30, 45));

struct stat StatOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

class ReplacedAccess : public test::SessionFilesFixture {};

// A file the program replaces keeps who may read and write it: the log after a deletion (the
// file a link leads to as well), and the settings after they are stored.
TEST_F(ReplacedAccess, AReplacementKeepsTheModeOfTheFileItReplaces) {
    test::TempDir disk;
    for (mode_t mode : {0600, 0640, 0604, 0660}) {
        for (bool linked : {false, true}) {
            const std::string log = linked ? disk.File("log") : dir.File("Data.data");
            std::filesystem::remove(dir.File("Data.data"));
            (linked ? disk : dir).Write(linked ? "log" : "Data.data", Bytes({kKept, kDeleted}));
            if (linked) {
                std::filesystem::create_symlink(log, dir.File("Data.data"));
            }
            ASSERT_EQ(::chmod(log.c_str(), mode), 0);
            files.RewriteLog([](const TSessionRec& record) { return record == kKept; });
            EXPECT_EQ(StatOf(log).st_mode & 07777, mode) << std::oct << mode << " " << linked;
        }
        dir.Write("Option.opt", std::vector<unsigned char>(27, 1));
        ASSERT_EQ(::chmod(dir.File("Option.opt").c_str(), mode), 0);
        const std::vector<std::uint8_t> stored(27, 0);
        ReplaceFile(SystemFileSystem(), dir.File("Option.opt"), stored.data(), stored.size(),
                    Durability::Flushed);
        EXPECT_EQ(StatOf(dir.File("Option.opt")).st_mode & 07777, mode) << std::oct << mode;
    }
}

// The set-id and sticky bits are never handed on; a file that was not there gets the program's
// own defaults.
TEST_F(ReplacedAccess, OnlyTheReadAndWriteBitsAreKept) {
    dir.Write("Option.opt", std::vector<unsigned char>(27, 1));
    ASSERT_EQ(::chmod(dir.File("Option.opt").c_str(), 06755), 0);
    const std::vector<std::uint8_t> stored(27, 0);
    ReplaceFile(SystemFileSystem(), dir.File("Option.opt"), stored.data(), stored.size(),
                Durability::Flushed);
    EXPECT_EQ(StatOf(dir.File("Option.opt")).st_mode & 07777, 0755u);
    ReplaceFile(SystemFileSystem(), dir.File("new.opt"), stored.data(), stored.size(),
                Durability::Flushed);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(StatOf(dir.File("new.opt")).st_mode & 0777, 0666u & ~mask & 0777);
}

// Root's program gives the replacement the owner of the file it replaces, so that a deletion
// run as root in a user's folder leaves the user's log the user's.
TEST_F(ReplacedAccess, RootsReplacementKeepsTheOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file away";
    }
    dir.Write("Data.data", Bytes({kKept, kDeleted}));
    ASSERT_EQ(::chown(dir.File("Data.data").c_str(), 4242, 4343), 0);
    files.RewriteLog([](const TSessionRec& record) { return record == kKept; });
    EXPECT_EQ(StatOf(dir.File("Data.data")).st_uid, 4242u);
    EXPECT_EQ(StatOf(dir.File("Data.data")).st_gid, 4343u);
}

}  // namespace
}  // namespace orvetto
