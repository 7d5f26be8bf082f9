// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/InstanceGuard.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

// The lock file is held open with no sharing: a second copy on the folder is refused until the
// first lets go; another folder is free.
TEST(DataFolderLockTest, OneHolderPerFolder) {
    test::TempDir one;
    test::TempDir other;
    std::unique_ptr<InstanceGuard> first = LockDataFolder(one.Dir());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LockDataFolder(one.Dir()), nullptr);
    EXPECT_NE(LockDataFolder(other.Dir()), nullptr);
    first.reset();
    EXPECT_NE(LockDataFolder(one.Dir()), nullptr);
}

}  // namespace
}  // namespace orvetto
