// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "base/FileSystem.h"
#include "base/IoError.h"
#include "support/TempDir.h"

// The file layer on system calls that answer as a real disk seldom does. This test program is
// linked with pwrite and readdir wrapped (-Wl,--wrap), so the real file layer runs on real files
// and each call can be made to answer otherwise.
extern "C" {
ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);
dirent* __real_readdir(DIR* folder);
}

namespace {

// Bytes pwrite still takes; after them it takes none, as a device that accepts nothing more.
long bytesTaken = -1;
// Entries readdir still gives; after them it fails.
int entriesGiven = -1;

}  // namespace

extern "C" ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset) {
    if (bytesTaken < 0) {
        return __real_pwrite(fd, data, size, offset);
    }
    const size_t taken = std::min(size, static_cast<size_t>(bytesTaken));
    bytesTaken -= static_cast<long>(taken);
    return taken == 0 ? 0 : __real_pwrite(fd, data, taken, offset);
}

extern "C" dirent* __wrap_readdir(DIR* folder) {
    if (entriesGiven < 0 || entriesGiven-- > 0) {
        return __real_readdir(folder);
    }
    errno = EIO;
    return nullptr;
}

namespace orvetto {
namespace {

class FileLayerFaultsTest : public ::testing::Test {
protected:
    ~FileLayerFaultsTest() override {
        bytesTaken = -1;
        entriesGiven = -1;
    }

    test::TempDir dir;
};

TEST_F(FileLayerFaultsTest, WriteTheDiskTakesNothingOfIsADiskFullNotAnEndlessRetry) {
    for (long taken : {0L, 5L}) {
        std::unique_ptr<File> file =
            SystemFileSystem().Open(dir.File("Process.tmp"), OpenMode::CreateTruncate);
        bytesTaken = taken;
        try {
            file->WriteAt(0, "32 bytes of a session record....", 32);
            FAIL() << "a write of which the disk took " << taken << " bytes went unreported";
        } catch (const IoError& error) {
            EXPECT_EQ(error.ErrorNumber(), ENOSPC);
            EXPECT_STREQ(error.what(), "Disk full");
            EXPECT_EQ(error.Path(), dir.File("Process.tmp"));
        }
        bytesTaken = -1;
        EXPECT_EQ(file->Size(), static_cast<std::uint64_t>(taken));
    }
}

TEST_F(FileLayerFaultsTest, ListingCutShortIsReportedNotTakenForFewerFiles) {
    dir.Write("Кирпич.color", std::vector<unsigned char>(20));
    dir.Write("Ночь.color", std::vector<unsigned char>(20));
    EXPECT_EQ(SystemFileSystem().ListDirectory(dir.Dir()).size(), 2u);
    entriesGiven = 1;
    try {
        SystemFileSystem().ListDirectory(dir.Dir());
        FAIL() << "a listing cut short went unreported";
    } catch (const IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), EIO);
        EXPECT_EQ(error.Path(), dir.Dir());
    }
}

}  // namespace
}  // namespace orvetto
