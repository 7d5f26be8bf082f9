// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Autostart.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

// The value of a key of an entry, unescaped as a key-file string.
std::string KeyValue(const std::string& entryText, const std::string& key) {
    std::istringstream lines(entryText);
    std::string value;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) {
            value = line.substr(key.size() + 1);
        }
    }
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char next = value[++i];
            unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            unescaped += value[i];
        }
    }
    return unescaped;
}

// Reads an entry back the way a desktop launcher does: the Exec value is unescaped as a key-file
// string, then split into arguments by the Desktop Entry quoting rules, with %% as a lone %.
std::vector<std::string> LaunchArguments(const std::string& entryText) {
    std::string unescaped = KeyValue(entryText, "Exec");
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool inArgument = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        char c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (c == '%' && i + 1 < unescaped.size() && unescaped[i + 1] == '%') {
            current += '%';
            ++i;
        } else if (c == ' ' && !quoted) {
            if (inArgument) {
                arguments.push_back(current);
            }
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

class AutostartTest : public ::testing::Test {
protected:
    AutostartTest() { setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1); }
    ~AutostartTest() override { unsetenv("XDG_CONFIG_HOME"); }
    std::string Entry() const {
        std::ifstream in(dir.File("config/autostart/Orvetto.desktop"));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    test::TempDir dir;
    std::unique_ptr<Autostart> autostart = MakeSystemAutostart(SystemFileSystem());
};

TEST_F(AutostartTest, EntryStartsExactlyTheProgramWhateverItsFolderHolds) {
    // A launcher finds the program only by a path without '%', and an entry holds nothing but
    // UTF-8: such a program starts through a link to it.
    struct Folder {
        std::string path;
        bool throughLink;
    };
    const Folder folders[] = {
        {"/opt/orvetto", false},
        {"/home/a user/my programs", false},
        {"/tmp/say \"hi\" and 'bye'", false},
        {"/tmp/$(touch pwned)/`id`/${HOME}", false},
        {"/tmp/100% sure/%f %u", true},
        {"/tmp/back\\slash\\n", false},
        {"/tmp/semi;colon|pipe&amp>gt<lt", false},
        {"/tmp/line\nbreak\ttab", false},
        {"/tmp/Программы", false},
        {"/tmp/x\xff", true},
        {"/tmp/half \xd0 of a letter", true},
        {"/tmp/\xed\xa0\x80 surrogate", true},
        {"/tmp/\xc0\xaf overlong", true},
    };
    for (const Folder& folder : folders) {
        const std::string program = folder.path + "/orvetto";
        autostart->Apply(true, program);
        std::string entry = Entry();
        EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=Orvetto\n"),
                  std::string::npos);
        std::vector<std::string> arguments = LaunchArguments(entry);
        ASSERT_EQ(arguments.size(), 1u) << entry;
        if (!folder.throughLink) {
            EXPECT_EQ(arguments[0], program) << entry;
            EXPECT_EQ(KeyValue(entry, "TryExec"), program) << entry;
            EXPECT_FALSE(dir.Exists("config/autostart/.Orvetto.program"));
        } else {
            EXPECT_EQ(arguments[0], dir.File("config/autostart/.Orvetto.program")) << entry;
            EXPECT_EQ(KeyValue(entry, "TryExec"), arguments[0]) << entry;
            EXPECT_EQ(std::filesystem::read_symlink(arguments[0]), program);
        }
    }
}

// Another user who could put a program of theirs in the program's place would be started with
// the user's session: a program in a folder, or a file, others may write to gets no entry, and
// the error names what is open. A folder with the sticky bit lets no one replace another's file;
// a group of the user's own (each user's group, with a umask of 002) lets no one else write.
TEST_F(AutostartTest, AProgramOthersCouldReplaceGetsNoEntry) {
    struct Case {
        mode_t folder;
        mode_t file;
        bool othersGroup;  // the folder's and the file's group one that others are in
        bool refused;
    };
    const Case cases[] = {
        {0755, 0755, false, false}, {0777, 0755, false, true},   {0775, 0775, false, false},
        {0775, 0755, true, true},   {01777, 0755, false, false}, {0755, 0757, false, true},
        {0755, 0775, true, true},
    };
    for (const Case& c : cases) {
        if (c.othersGroup && ::geteuid() != 0) {
            continue;  // only root can give a file to a group it is not in
        }
        const std::string folder = dir.File("programs");
        const std::string program = folder + "/orvetto";
        std::filesystem::create_directories(folder);
        dir.Write("programs/orvetto", {'#', '!'});
        const gid_t group = c.othersGroup ? 65534 : ::getegid();
        ASSERT_EQ(::chown(program.c_str(), ::geteuid(), group), 0);
        ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), group), 0);
        ASSERT_EQ(::chmod(program.c_str(), c.file), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
        autostart->Apply(false, program);
        try {
            autostart->Apply(true, program);
            EXPECT_FALSE(c.refused) << std::oct << c.folder << " " << c.file;
            EXPECT_TRUE(dir.Exists("config/autostart/Orvetto.desktop"));
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(c.refused) << std::oct << c.folder << " " << c.file << ": " << error.what();
            const bool fileOpen = (c.file & 002) != 0 || ((c.file & 020) != 0 && c.othersGroup);
            const std::string open = fileOpen ? program : folder;
            EXPECT_EQ(std::string(error.what()), kReplaceableProgram + open);
            EXPECT_FALSE(dir.Exists("config/autostart/Orvetto.desktop"));
        }
        ::chmod(folder.c_str(), 0755);
    }
}

// Runs the command, with the file given as one argument, and tells whether it succeeded.
bool RunCommand(const std::string& command, const std::string& file) {
    std::string quoted = "'";
    for (char c : file) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return std::system((command + ' ' + quoted + "' >/dev/null 2>&1").c_str()) == 0;
}

// The entry started by GLib's own launcher, as a desktop starts it: each folder holds a stand-in
// for the program that notes it ran.
TEST_F(AutostartTest, RealLauncherStartsTheProgramWhateverItsFolderHolds) {
    if (std::system("command -v gio >/dev/null") != 0) {
        if (const char* required = std::getenv("ORVETTO_REQUIRE_PRIVILEGED");
            required != nullptr && std::string(required) == "1") {
            FAIL() << "needs gio (libglib2.0-bin, scripts/install-deps.sh test)";
        }
        GTEST_SKIP() << "needs gio (libglib2.0-bin, scripts/install-deps.sh test)";
    }
    const std::string folders[] = {
        "orvetto",
        "a user/my programs",
        "say \"hi\" and 'bye'",
        "$(touch pwned)/`id`/${HOME}",
        "100% sure/%f %u",
        "back\\slash\\n",
        "semi;colon|pipe&amp>gt<lt",
        "line\nbreak\ttab",
        "x\xff",
    };
    const std::string ran = dir.File("ran");
    for (std::size_t index = 0; index < std::size(folders); ++index) {
        const std::string folder = dir.File("programs/" + folders[index]);
        std::filesystem::create_directories(folder);
        const std::string program = folder + "/orvetto";
        {
            std::ofstream standIn(program);
            standIn << "#!/bin/sh\necho " << index << " >>'" << ran << "'\n";
        }
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        autostart->Apply(true, program);
        ASSERT_TRUE(RunCommand("gio launch", dir.File("config/autostart/Orvetto.desktop")))
            << folders[index] << "\n"
            << Entry();
        bool started = false;
        for (int wait = 0; wait < 100 && !started; ++wait) {
            std::ifstream in(ran);
            for (std::string line; std::getline(in, line);) {
                started = started || line == std::to_string(index);
            }
            usleep(50'000);
        }
        EXPECT_TRUE(started) << folders[index] << "\n" << Entry();
    }
    EXPECT_FALSE(dir.Exists("pwned"));
}

TEST_F(AutostartTest, ProgramWithAPercentSignAndNoPlaceForItsLinkIsReported) {
    setenv("XDG_CONFIG_HOME", dir.File("100% config").c_str(), 1);
    autostart->Apply(true, "/opt/orvetto/orvetto");
    try {
        autostart->Apply(true, "/tmp/100% sure/orvetto");
        FAIL() << "an entry that cannot start the program went unreported";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'Orvetto'");
    }
}

TEST_F(AutostartTest, OffRemovesTheEntryAndOnWritesItAgain) {
    autostart->Apply(true, "/opt/orvetto/orvetto");
    EXPECT_TRUE(dir.Exists("config/autostart/Orvetto.desktop"));
    autostart->Apply(true, "/tmp/100% sure/orvetto");
    autostart->Apply(false, "/opt/orvetto/orvetto");
    EXPECT_FALSE(dir.Exists("config/autostart/Orvetto.desktop"));
    EXPECT_FALSE(dir.Exists("config/autostart/.Orvetto.program"));
    autostart->Apply(false, "/opt/orvetto/orvetto");  // already gone: nothing to report
    autostart->Apply(true, "/opt/orvetto/orvetto");
    EXPECT_TRUE(dir.Exists("config/autostart/Orvetto.desktop"));
    EXPECT_FALSE(dir.Exists("config/autostart/Orvetto.desktop.tmp"));
}

TEST_F(AutostartTest, FailureIsReportedWithTheRegistryWrappersText) {
    dir.Write("config", {'x'});  // a file where the folder should be
    try {
        autostart->Apply(true, "/opt/orvetto/orvetto");
        FAIL() << "writing into a file went unreported";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'Orvetto'");
    }
}

}  // namespace
}  // namespace orvetto
