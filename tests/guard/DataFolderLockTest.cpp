// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/InstanceGuard.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

// A second copy on the folder is refused until the first lets go; another folder is free.
TEST(DataFolderLock, OneHolderPerFolder) {
    test::TempDir one;
    test::TempDir other;
    std::unique_ptr<InstanceGuard> first = LockDataFolder(one.Dir());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LockDataFolder(one.Dir()), nullptr);
    EXPECT_NE(LockDataFolder(other.Dir()), nullptr);
    first.reset();
    EXPECT_NE(LockDataFolder(one.Dir()), nullptr);
}

// A reader asks whether a copy runs on the folder; asking creates nothing and keeps nothing.
TEST(DataFolderLock, InUseWhileACopyHoldsIt) {
    test::TempDir folder;
    EXPECT_FALSE(DataFolderInUse(folder.Dir()));
    EXPECT_TRUE(folder.Names().empty());
    std::unique_ptr<InstanceGuard> held = LockDataFolder(folder.Dir());
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(DataFolderInUse(folder.Dir()));
    held.reset();
    EXPECT_FALSE(DataFolderInUse(folder.Dir()));
}

// Copies that start while a reader keeps asking still get the folder, every time.
TEST(DataFolderLock, AskingNeverKeepsACopyOut) {
    constexpr int kStarts = 1000;
    test::TempDir folder;
    std::atomic<bool> done{false};
    std::atomic<int> asked{0};
    std::thread reader([&] {
        while (!done) {
            DataFolderInUse(folder.Dir());
            ++asked;
        }
    });
    while (asked == 0) {
        std::this_thread::yield();
    }
    int refused = 0;
    for (int start = 0; start < kStarts; ++start) {
        refused += LockDataFolder(folder.Dir()) == nullptr ? 1 : 0;
    }
    done = true;
    reader.join();
    EXPECT_EQ(refused, 0) << "while the folder was asked about " << asked << " times";
}

}  // namespace
}  // namespace orvetto
