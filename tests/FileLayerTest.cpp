// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/FileSystem.h"
#include "base/IoError.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

using Bytes = std::vector<unsigned char>;

// The machine's own file layer, whichever the build has: the same behaviour on every platform.
class FileLayerTest : public ::testing::Test {
protected:
    // The handle is a temporary that dies at the end of the statement, so the file is closed again
    // before a test reads or renames it.
    void Put(const std::string& name, const Bytes& bytes) {
        files.Open(dir.File(name), OpenMode::CreateTruncate)
            ->WriteAt(0, bytes.data(), bytes.size());
    }
    // Size gives the buffer, and the count from ReadAt then trims it, so a short read shows as a
    // shorter vector and not as trailing zeros.
    Bytes Get(const std::string& name) {
        std::unique_ptr<File> file = files.Open(dir.File(name), OpenMode::ReadOnly);
        Bytes bytes(static_cast<std::size_t>(file->Size()));
        bytes.resize(file->ReadAt(0, bytes.data(), bytes.size()));
        return bytes;
    }
    // The error number and text of a failing step.
    template <typename Step>
    std::pair<int, std::string> FailureOf(Step step) {
        // Only IoError is turned into a value; an exception of another type leaves the helper and
        // fails the test.
        try {
            step();
        } catch (const IoError& error) {
            return {error.ErrorNumber(), error.what()};
        }
        // No expected failure equals this pair, so a step that wrongly succeeds fails the
        // comparison.
        return {0, "no failure"};
    }

    test::TempDir dir;
    FileSystem& files = SystemFileSystem();
};

TEST_F(FileLayerTest, BytesComeBackExactlyWithNoLineEndingsTranslated) {
    // These bytes suffer in text mode: Windows turns CR LF into LF there and takes 0x1A as the end
    // of input, and a zero byte would cut a C string.
    const Bytes bytes = {'\r', '\n', 0x1A, '\n', 0x00, 0xFF, '\r'};
    Put("Data.data", bytes);
    EXPECT_EQ(Get("Data.data"), bytes);
    // Reading a second time past the file layer shows a change that its writing and reading would
    // both make and so hide.
    EXPECT_EQ(dir.Read("Data.data"), bytes);
}

TEST_F(FileLayerTest, ReadsAndWritesAtTheirOwnOffsets) {
    std::unique_ptr<File> file = files.Open(dir.File("Data.data"), OpenMode::CreateReadWrite);
    // The file is still empty, so a write at 4 leaves a gap at 0 to 3 and makes the size 4 + 4 =
    // 8.
    file->WriteAt(4, "abcd", 4);
    EXPECT_EQ(file->Size(), 8u);
    char out[8] = {};
    EXPECT_EQ(file->ReadAt(6, out, sizeof out), 2u);  // fewer only at the end
    EXPECT_EQ(std::string(out, 2), "cd");
    // At the end and far beyond it a read gives 0 bytes and does not throw.
    EXPECT_EQ(file->ReadAt(8, out, sizeof out), 0u);
    EXPECT_EQ(file->ReadAt(100, out, sizeof out), 0u);
    file->WriteAt(0, "xy", 2);
    EXPECT_EQ(file->ReadAt(0, out, 4), 4u);
    // Bytes 2 and 3 lie in the gap that no write touched, and they must read as zeros.
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{'x', 'y', 0, 0}));
    file->Truncate(5);
    EXPECT_EQ(file->Size(), 5u);
    // Cutting to 5 dropped "bcd"; growing to 7 must add two zeros and not bring back the old "bc".
    file->Truncate(7);
    file->Sync();
    // The handle is closed first, so the last check sees what a later reader of the file would.
    file.reset();
    EXPECT_EQ(dir.Read("Data.data"), (Bytes{'x', 'y', 0, 0, 'a', 0, 0}));
}

TEST_F(FileLayerTest, OpenModesKeepCreateOrEmpty) {
    Put("Option.opt", {1, 2, 3});
    // The handle is dropped at once: opening alone must neither empty an existing file nor fail on
    // it.
    files.Open(dir.File("Option.opt"), OpenMode::CreateReadWrite);
    EXPECT_EQ(Get("Option.opt"), (Bytes{1, 2, 3}));
    // Offset 3 is the end of the three bytes, so this write appends the byte 4.
    files.Open(dir.File("Option.opt"), OpenMode::ReadWrite)->WriteAt(3, "\4", 1);
    EXPECT_EQ(Get("Option.opt"), (Bytes{1, 2, 3, 4}));
    files.Open(dir.File("Option.opt"), OpenMode::CreateTruncate);
    EXPECT_EQ(Get("Option.opt"), Bytes{});
    files.Open(dir.File("Process"), OpenMode::CreateReadWrite);
    EXPECT_TRUE(dir.Exists("Process"));
}

// A temporary file is made only where no entry is: an existing one is refused and kept.
TEST_F(FileLayerTest, CreateNewRefusesAnExistingFile) {
    files.Open(dir.File("Process.tmp"), OpenMode::CreateNew)->WriteAt(0, "\1", 1);
    EXPECT_EQ(Get("Process.tmp"), Bytes{1});
    const std::pair<int, std::string> refused =
        FailureOf([&] { files.Open(dir.File("Process.tmp"), OpenMode::CreateNew); });
    EXPECT_EQ(refused, (std::pair<int, std::string>{EEXIST, "File access denied"}));
    // The refused open must also not have emptied the file.
    EXPECT_EQ(Get("Process.tmp"), Bytes{1});
}

TEST_F(FileLayerTest, FailuresCarryTheRunTimesTexts) {
    const std::pair<int, std::string> missing = {ENOENT, "File not found"};
    EXPECT_EQ(FailureOf([&] { files.Open(dir.File("Process"), OpenMode::ReadOnly); }), missing);
    EXPECT_EQ(FailureOf([&] { files.Open(dir.File("Process"), OpenMode::ReadWrite); }), missing);
    EXPECT_EQ(FailureOf([&] { files.Remove(dir.File("Process")); }), missing);
    EXPECT_EQ(FailureOf([&] { files.Rename(dir.File("Process"), dir.File("Data.data")); }),
              missing);
    std::filesystem::create_directory(test::PathOf(dir.File("folder")));
    // Only the text is compared here; the error number for opening a folder as a file is left
    // open.
    EXPECT_EQ(FailureOf([&] { files.Open(dir.File("folder"), OpenMode::CreateTruncate); }).second,
              "File access denied");
    // Any number but 0 will do, since FailureOf gives 0 when nothing was thrown.
    EXPECT_EQ(FailureOf([&] { files.ListDirectory(dir.File("missing")); }).first != 0, true);
    EXPECT_EQ(FailureOf([&] { files.SyncDirectory(dir.File("missing")); }).first != 0, true);
}

TEST_F(FileLayerTest, RenameReplacesTheTargetInOneStep) {
    // The target is longer than its replacement, so bytes left over from it would show.
    Put("Data.data", {1, 1, 1, 1});
    Put("DataCopy.data", {2, 2});
    files.Rename(dir.File("DataCopy.data"), dir.File("Data.data"));
    files.SyncDirectory(dir.Dir());
    EXPECT_EQ(Get("Data.data"), (Bytes{2, 2}));
    EXPECT_FALSE(dir.Exists("DataCopy.data"));
}

TEST_F(FileLayerTest, NamesOutsideAsciiGoThroughWhole) {
    const std::string scheme = "Кирпич с пробелом.color";
    Put(scheme, {7});
    files.Rename(dir.File(scheme), dir.File("Небо.color"));
    EXPECT_EQ(Get("Небо.color"), Bytes{7});
    // An empty file must be listed too; its write passes a size of 0, with a pointer that may be
    // null.
    Put("Option.opt", {});
    std::vector<std::string> names = files.ListDirectory(dir.Dir());
    // The listing's order is not relied on. Strings compare as unsigned bytes, so the Latin "O"
    // comes before the Cyrillic name in UTF-8.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Option.opt", "Небо.color"}));
    EXPECT_EQ(dir.Names().size(), 2u);
    files.Remove(dir.File("Небо.color"));
    EXPECT_FALSE(dir.Exists("Небо.color"));
}

}  // namespace
}  // namespace orvetto
