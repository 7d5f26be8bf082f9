// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QByteArray>
#include <cstdlib>

#include "base/Config.h"
#include "platform/ProgramFolders.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

class ProgramFoldersTest : public ::testing::Test {
protected:
    ProgramFoldersTest() { qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.File("data"))); }
    ~ProgramFoldersTest() override { qunsetenv("XDG_DATA_HOME"); }

    test::TempDir home;
    test::TempDir program;
};

TEST_F(ProgramFoldersTest, WritableFolderKeepsTheFilesBesideTheProgram) {
    EXPECT_EQ(DataFolder(program.Dir()), program.Dir());
}

TEST_F(ProgramFoldersTest, InstalledProgramKeepsThemInTheUsersDataFolder) {
    EXPECT_EQ(DataFolder(ORVETTO_INSTALLED_BIN_DIR "/"), home.File("data") + "/Orvetto/");
    EXPECT_TRUE(home.Exists("data/Orvetto"));
    EXPECT_EQ(DataFolder(program.File("missing") + "/"), home.File("data") + "/Orvetto/");
}

// The folders the program makes for its files are the user's alone, whatever the umask: under
// umask 000 another user could otherwise plant links in them.
TEST_F(ProgramFoldersTest, TheUsersDataFolderIsMadeForTheUserAlone) {
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home.File("new/share")));
    const mode_t before = ::umask(0);
    DataFolder(ORVETTO_INSTALLED_BIN_DIR "/");
    ::umask(before);
    for (const char* made : {"new", "new/share", "new/share/Orvetto"}) {
        struct stat folder {};
        ASSERT_EQ(::stat(home.File(made).c_str(), &folder), 0) << made;
        EXPECT_EQ(folder.st_mode & 0777, 0700u) << made;
    }
}

// A program whose own folder the system cannot name keeps its files in the user's data folder,
// never in the root folder.
TEST_F(ProgramFoldersTest, AnUnknownProgramFolderIsAnInstalledProgramsOne) {
    EXPECT_EQ(DataFolderPath(""), home.File("data") + "/Orvetto/");
}

TEST_F(ProgramFoldersTest, HelpBesideTheProgramComesFirst) {
    EXPECT_EQ(HelpFilePlaces(program.Dir()),
              (std::vector<std::string>{program.Dir() + "help.html",
                                        ORVETTO_INSTALLED_DATA_DIR "/help.html"}));
    EXPECT_EQ(HelpFilePlaces(""),
              std::vector<std::string>{ORVETTO_INSTALLED_DATA_DIR "/help.html"});
}

}  // namespace
}  // namespace orvetto
