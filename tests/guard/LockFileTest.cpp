// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/InstanceGuard.h"
#include "platform/LockFile.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

// A second open of the lock file, even in this process, finds the lock held.
TEST(LockFile, IsHeldUntilItsHolderGoes) {
    test::TempDir dir;
    FileLock first = LockFileAt(dir.File("lock"));
    ASSERT_EQ(first.outcome, LockOutcome::Taken);
    EXPECT_EQ(LockFileAt(dir.File("lock")).outcome, LockOutcome::HeldElsewhere);
    first.held.reset();
    EXPECT_EQ(LockFileAt(dir.File("lock")).outcome, LockOutcome::Taken);
}

// A link to a held lock, a FIFO or a socket where the lock file belongs: replaced by a file of
// the program's own, whose lock it then holds; the link's target is untouched.
TEST(LockFile, PlantedEntriesAreReplaced) {
    test::TempDir dir;
    FileLock elsewhere = LockFileAt(dir.File("held"));
    ASSERT_EQ(elsewhere.outcome, LockOutcome::Taken);
    std::filesystem::create_symlink(dir.File("held"), dir.File("link"));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    for (const char* planted : {"link", "fifo"}) {
        FileLock lock = LockFileAt(dir.File(planted));
        EXPECT_EQ(lock.outcome, LockOutcome::Taken) << planted;
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File(planted))))
            << planted;
    }
    EXPECT_TRUE(dir.Read("held").empty());
}

TEST(LockFile, FolderInTheWayIsUnusable) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("lock"));
    EXPECT_EQ(LockFileAt(dir.File("lock")).outcome, LockOutcome::Unusable);
    // The data folder is then locked as a whole.
    std::filesystem::rename(dir.File("lock"), dir.File("Data.lock"));
    std::unique_ptr<InstanceGuard> lock = LockDataFolder(dir.Dir());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(LockDataFolder(dir.Dir()), nullptr);
    EXPECT_TRUE(DataFolderInUse(dir.Dir()));
}

}  // namespace
}  // namespace orvetto
