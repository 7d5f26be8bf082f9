// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/OpenToOthers.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

// A data folder others may write to, or one in a folder through which they could replace it,
// is named; the sticky bit keeps no one from planting a name the program has not made yet in
// the data folder itself, but does keep them from replacing the data folder in its parent. A
// group of the user's own lets no one else in.
TEST(OpenToOthersTest, NamesTheDataFolderOrTheFolderAboveThatOthersCanWrite) {
    struct Case {
        mode_t parent;
        mode_t data;
        bool othersGroup;  // the data folder's group one that others are in
        const char* named;
    };
    const Case cases[] = {
        {0755, 0700, false, ""},    {0755, 0777, false, "data"},   {0755, 01777, false, "data"},
        {0755, 0770, true, "data"}, {0755, 0770, false, ""},       {0777, 0700, false, "parent"},
        {01777, 0700, false, ""},   {0757, 0755, false, "parent"},
    };
    for (const Case& c : cases) {
        if (c.othersGroup && ::geteuid() != 0) {
            continue;  // only root can give a folder to a group it is not in
        }
        test::TempDir dir;
        const std::string parent = dir.File("parent");
        const std::string data = parent + "/data";
        std::filesystem::create_directories(data);
        ASSERT_EQ(::chown(data.c_str(), ::geteuid(), c.othersGroup ? 65534 : ::getegid()), 0);
        ASSERT_EQ(::chmod(data.c_str(), c.data), 0);
        ASSERT_EQ(::chmod(parent.c_str(), c.parent), 0);
        const std::string expected = std::string(c.named) == "data"     ? data
                                     : std::string(c.named) == "parent" ? parent
                                                                        : "";
        EXPECT_EQ(DataFolderOpenToOthers(data + "/"), expected)
            << std::oct << c.parent << " " << c.data << (c.othersGroup ? " shared group" : "");
        ::chmod(parent.c_str(), 0755);
    }
}

TEST(OpenToOthersTest, AFolderOfAnotherUsersIsNamed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    test::TempDir dir;
    std::string folder = dir.Dir();
    folder.pop_back();
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(DataFolderOpenToOthers(dir.Dir()), folder);
}

}  // namespace
}  // namespace orvetto
