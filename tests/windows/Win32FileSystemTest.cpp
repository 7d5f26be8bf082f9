// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// windows.h makes ReplaceFile a macro for its own ReplaceFileW; the program's is meant here.
#undef ReplaceFile

#include <gtest/gtest.h>

#include <algorithm>

#include "base/FileSystem.h"
#include "base/IoError.h"
#include "base/ReplaceFile.h"
#include "base/WideText.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

// What only Windows has: device names, missing folders told from missing files, files that
// another program holds without sharing.
class Win32FileSystemTest : public ::testing::Test {
protected:
    std::string FailureOf(const std::string& path, OpenMode mode) {
        try {
            files.Open(path, mode);
        } catch (const IoError& error) {
            return error.what();
        }
        return "no failure";
    }

    test::TempDir dir;
    FileSystem& files = SystemFileSystem();
};

// A scheme or settings file named so would read as empty, or wait for the keyboard for ever.
TEST_F(Win32FileSystemTest, DeviceNamesAreNoFiles) {
    EXPECT_EQ(FailureOf(dir.File("NUL"), OpenMode::ReadOnly), "File access denied");
    EXPECT_EQ(FailureOf(dir.File("NUL"), OpenMode::CreateTruncate), "File access denied");
    EXPECT_NE(FailureOf(dir.File("CON"), OpenMode::ReadOnly), "no failure");
}

// Windows tells a missing folder from a missing file; the program's texts and its checks for a
// missing file are those of Linux, where both are "File not found".
TEST_F(Win32FileSystemTest, AMissingFolderIsAMissingFileAndAFileIsNoFolder) {
    EXPECT_EQ(FailureOf(dir.File("missing/Data.data"), OpenMode::CreateReadWrite),
              "File not found");
    EXPECT_EQ(FailureOf(dir.File("Data.data"), OpenMode::ReadOnly), "File not found");
    dir.Write("Data.data", {});
    try {
        files.SyncDirectory(dir.File("Data.data"));
        ADD_FAILURE() << "a file was taken for a folder";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Path not found");
    }
}

TEST_F(Win32FileSystemTest, AFileHeldWithoutSharingIsDenied) {
    HANDLE held =
        CreateFileW(NativePath(dir.File("Data.data")).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FailureOf(dir.File("Data.data"), OpenMode::ReadWrite), "File access denied");
    CloseHandle(held);
    EXPECT_EQ(FailureOf(dir.File("Data.data"), OpenMode::ReadWrite), "no failure");
}

TEST_F(Win32FileSystemTest, BothSeparatorsNameTheSameFile) {
    const std::string mixed = dir.Dir() + "Ночь.color";
    files.Open(mixed, OpenMode::CreateTruncate)->WriteAt(0, "abc", 3);
    std::string backslashed = mixed;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_EQ(files.Open(backslashed, OpenMode::ReadOnly)->Size(), 3u);
    EXPECT_EQ(files.ListDirectory(dir.Dir()), std::vector<std::string>{"Ночь.color"});
    std::string withoutSeparator = dir.Dir();
    withoutSeparator.pop_back();
    EXPECT_EQ(files.ListDirectory(withoutSeparator), std::vector<std::string>{"Ночь.color"});
}

// wine makes no links through the Windows calls, so links are left to a real Windows.
TEST_F(Win32FileSystemTest, AListingNamesOnlyFiles) {
    dir.Write("Ночь.color", {1});
    ASSERT_TRUE(CreateDirectoryW(NativePath(dir.File("Папка.color")).c_str(), nullptr));
    EXPECT_EQ(files.ListDirectory(dir.Dir()), std::vector<std::string>{"Ночь.color"});
}

// Run by special_folder.sh, which hands in a folder on a small file system.
TEST(Win32FullDiskTest, AFullDiskIsReportedAndTheStoredFileKept) {
    wchar_t folder[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ORVETTO_SPECIAL_FOLDER", folder, MAX_PATH) == 0) {
        GTEST_SKIP() << "needs a small ORVETTO_SPECIAL_FOLDER, as special_folder.sh makes it";
    }
    FileSystem& files = SystemFileSystem();
    const std::string dir = Utf8FromUtf16(folder) + '\\';
    const std::vector<std::uint8_t> stored(27, 1);
    ReplaceFile(files, dir + "Option.opt", stored.data(), stored.size(), Durability::Flushed);
    std::string failure = "no failure";
    try {
        std::unique_ptr<File> filler = files.Open(dir + "filler", OpenMode::CreateTruncate);
        const std::vector<char> block(64 * 1024, 'x');
        for (std::uint64_t offset = 0; offset < 64 * block.size(); offset += block.size()) {
            filler->WriteAt(offset, block.data(), block.size());
        }
    } catch (const IoError& error) {
        failure = error.what();
    }
    EXPECT_EQ(failure, "Disk full");
    const std::vector<std::uint8_t> changed(27, 2);
    try {
        ReplaceFile(files, dir + "Option.opt", changed.data(), changed.size(), Durability::Flushed);
        ADD_FAILURE() << "the settings were written to a full disk";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Disk full");
    }
    std::vector<std::uint8_t> kept(27);
    EXPECT_EQ(files.Open(dir + "Option.opt", OpenMode::ReadOnly)->ReadAt(0, kept.data(), 27), 27u);
    EXPECT_EQ(kept, stored);
    std::vector<std::string> names = files.ListDirectory(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Option.opt", "filler"}));
}

}  // namespace
}  // namespace orvetto
