// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "base/WideText.h"
#include "platform/ProgramFolders.h"

namespace orvetto {
namespace {

// Checks which folder is chosen for the program's files: its own when that can be written,
// otherwise the user's folder under LOCALAPPDATA. The tests make real folders and compare two
// calls, DataFolderPath, which only names the folder, and DataFolder, which also makes the user's
// folder when it is missing. The last test checks where the help file is looked for.
std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    return std::wstring(value, GetEnvironmentVariableW(name, value, MAX_PATH));
}

// A folder as the program names it: UTF-8, forward slashes, a closing one.
std::string ProgramForm(const std::wstring& folder) {
    // Replacing single bytes is sound after the conversion, since in UTF-8 a backslash byte is
    // never part of a longer character.
    std::string path = Utf8FromUtf16(folder);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path + '/';
}

// A folder that does not exist gives no entries and so does not pass as empty.
bool IsEmptyFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW entry{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    int entries = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            ++entries;
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    return entries == 2;  // "." and ".."
}

const std::string kUsersFolder = ProgramForm(Environment(L"LOCALAPPDATA") + L"\\Orvetto");

class DataFolderTest : public ::testing::Test {
protected:
    // A fresh folder under parent, removed at the end.
    std::wstring MakeFolder(const std::wstring& parent) {
        // The blank and the Cyrillic word put the path conversions to the test, and the process
        // number keeps runs apart.
        made_ = parent + L"\\Orvetto папка " + std::to_wstring(GetCurrentProcessId());
        EXPECT_TRUE(CreateDirectoryW(made_.c_str(), nullptr));
        return made_;
    }
    // RemoveDirectoryW removes only an empty folder, so a file left inside would keep it on the
    // disk.
    ~DataFolderTest() override { RemoveDirectoryW(made_.c_str()); }

    std::wstring made_;
};

TEST_F(DataFolderTest, AWritableFolderOfTheProgramKeepsItsFiles) {
    const std::wstring folder = MakeFolder(Environment(L"TEMP"));
    EXPECT_EQ(DataFolder(ProgramForm(folder)), ProgramForm(folder));
    EXPECT_EQ(DataFolderPath(ProgramForm(folder)), ProgramForm(folder));
    EXPECT_TRUE(IsEmptyFolder(folder));  // the look at the folder leaves nothing behind
}

TEST_F(DataFolderTest, ProgramFilesIsNeverTakenEvenWhereItCouldBeWritten) {
    const std::wstring programFiles = Environment(L"ProgramFiles");
    ASSERT_FALSE(programFiles.empty());
    const std::wstring folder = MakeFolder(programFiles);
    const std::wstring users = NativePath(kUsersFolder);
    // An earlier run may have made the folder. It must be gone first, or the check that naming it
    // does not create it would fail.
    RemoveDirectoryW(users.c_str());
    EXPECT_EQ(DataFolderPath(ProgramForm(folder)), kUsersFolder);
    EXPECT_EQ(GetFileAttributesW(users.c_str()), INVALID_FILE_ATTRIBUTES);  // only named
    EXPECT_EQ(DataFolder(ProgramForm(folder)), kUsersFolder);
    EXPECT_NE(GetFileAttributesW(users.c_str()), INVALID_FILE_ATTRIBUTES);  // made
    EXPECT_TRUE(IsEmptyFolder(folder));
}

// Run by special_folder.sh, which hands in a folder that no file can be made in.
TEST_F(DataFolderTest, AReadOnlyFolderSendsTheFilesToTheUsersFolder) {
    // The variable is set only by the script, so an ordinary run skips this test.
    const std::wstring folder = Environment(L"ORVETTO_SPECIAL_FOLDER");
    if (folder.empty()) {
        GTEST_SKIP() << "needs a read-only ORVETTO_SPECIAL_FOLDER, as special_folder.sh makes it";
    }
    EXPECT_EQ(DataFolderPath(ProgramForm(folder)), kUsersFolder);
    EXPECT_EQ(DataFolder(ProgramForm(folder)), kUsersFolder);
    EXPECT_TRUE(IsEmptyFolder(folder));
}

TEST(HelpFileTest, TheCompiledHelpBesideTheProgram) {
    EXPECT_EQ(HelpFilePlaces("C:/Программы/Orvetto/"),
              std::vector<std::string>{"C:/Программы/Orvetto/help.chm"});
}

}  // namespace
}  // namespace orvetto
