#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "log/DayView.h"
#include "log/IoError.h"
#include "options/TOption.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"

namespace orvetto {
namespace {

std::vector<unsigned char> RandomBytes(std::mt19937& random, std::size_t size) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<unsigned char> bytes(size);
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(byte(random));
    }
    return bytes;
}

// Whatever the session files hold, the table is built from the whole records there are, the
// totals stay readable and nothing but a file error is ever raised.
TEST(DamagedFiles, SessionFilesOfAnyContentAndLength) {
    std::mt19937 random(20261218);
    for (std::size_t logLength : {0u, 1u, 31u, 32u, 33u, 70u, 320u, 4099u}) {
        for (std::size_t checkpointLength = 0; checkpointLength <= 40; checkpointLength += 4) {
            test::TempDir dir;
            dir.Write("Data.data", RandomBytes(random, logLength));
            dir.Write("Process", RandomBytes(random, checkpointLength));
            SessionFiles files(SystemFileSystem(), dir.Dir());
            DayView view;
            view.picked = test::Day(2004, 1, 5);
            ASSERT_NO_THROW(LoadDayTable(files, true, view))
                << logLength << ", " << checkpointLength;
            const std::size_t records = logLength / 32 + (checkpointLength >= 32 ? 1 : 0);
            EXPECT_LE(static_cast<std::size_t>(view.table.RowCount()), records + 2);
            EXPECT_EQ(view.monthTotal.rfind("Общее время за месяц:   ", 0), 0u);
            EXPECT_EQ(dir.Exists("Process"), checkpointLength < 32);  // a short one stays
        }
    }
}

TEST(DamagedFiles, OptionAndSchemeFilesOfEveryLength) {
    std::mt19937 random(42);
    for (std::size_t length = 0; length <= 40; ++length) {
        for (bool schemeDamaged : {false, true}) {
            test::TempDir dir;
            dir.Write("Option.opt", RandomBytes(random, length));
            std::vector<unsigned char> scheme = test::SchemeFileBytes(kBrickScheme);
            if (schemeDamaged) {
                scheme = RandomBytes(random, length);
            }
            dir.Write("Кирпич.color", scheme);
            TOption options(SystemFileSystem(), dir.Dir());
            try {
                options.LoadOptions(kBrickScheme);
                EXPECT_GE(length, kOptionRecSize);
                EXPECT_FALSE(options.Schemes.names.empty());
                EXPECT_LE(options.SchemeName().size(), 2 * kSchemeNameLength);
            } catch (const IoError& error) {
                EXPECT_STREQ(error.what(), "Read beyond end of file") << length;
            }
        }
    }
}

// A FIFO where a file of the program should be: opened without waiting for a writer and refused
// with an error that names it, never a hang; the other files stay as they were.
TEST(DamagedFiles, FifoInPlaceOfAFileIsRefusedAtOnce) {
    struct Case {
        const char* name;
        const char* error;  // nothing: no error at all
        bool kept;
    };
    const Case cases[] = {
        {"Data.data", "Data.data is not a regular file", true},
        {"Process", nullptr, true},  // a checkpoint that cannot be read waits, unread
        {"Option.opt", "Option.opt is not a regular file", true},
        // The listing passes over what is no file; finding no scheme, it makes the default one.
        {"Кирпич.color", nullptr, false},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("Data.data",
                  test::Bytes({test::Session(test::Day(2004, 1, 5), test::Hms(10, 0, 0),
                                             test::Hms(0, 1, 0))}));
        test::StoreOptions(dir, [](TOptionRec&) {});
        dir.Write("Кирпич.color", test::SchemeFileBytes(kBrickScheme));
        std::filesystem::remove(dir.File(c.name));
        ASSERT_EQ(::mkfifo(dir.File(c.name).c_str(), 0600), 0);
        std::string raised;
        try {
            SessionFiles files(SystemFileSystem(), dir.Dir());
            DayView view;
            view.picked = test::Day(2004, 1, 5);
            LoadDayTable(files, true, view);
            TOption options(SystemFileSystem(), dir.Dir());
            options.LoadOptions(kBrickScheme);
        } catch (const IoError& error) {
            raised = error.what();
        }
        EXPECT_EQ(raised, c.error ? c.error : "") << c.name;
        struct stat info {};
        ASSERT_EQ(::lstat(dir.File(c.name).c_str(), &info), 0);
        EXPECT_EQ(S_ISFIFO(info.st_mode), c.kept) << c.name;
    }
}

// The file layer gives only regular files, in every mode, and never waits on a FIFO.
TEST(DamagedFiles, FileLayerOpensNoFifoInAnyMode) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        OpenMode mode;
        const char* error;
    };
    const Case cases[] = {
        {OpenMode::ReadOnly, "fifo is not a regular file"},
        {OpenMode::ReadWrite, "fifo is not a regular file"},
        {OpenMode::CreateReadWrite, "fifo is not a regular file"},
        {OpenMode::CreateTruncate, "fifo is not a regular file"},
        {OpenMode::CreateNew, "File access denied"},  // an entry is there already
    };
    for (const Case& c : cases) {
        try {
            SystemFileSystem().Open(dir.File("fifo"), c.mode);
            ADD_FAILURE() << "opened " << static_cast<int>(c.mode);
        } catch (const IoError& error) {
            EXPECT_STREQ(error.what(), c.error) << static_cast<int>(c.mode);
        }
    }
}

}  // namespace
}  // namespace orvetto
