// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>

#include "base/IoError.h"
#include "log/DayView.h"
#include "options/TOption.h"
#include "support/LogFixtures.h"
#include "support/OptionFixtures.h"

namespace orvetto {
namespace {

// Feeds random bytes of many lengths to the code that loads sessions, options and colour schemes,
// and checks that it yields a usable result or raises an IoError. Each round writes its files into
// a temporary directory and loads them from there through the real file system.
std::vector<unsigned char> RandomBytes(std::mt19937& random, std::size_t size) {
    // The distribution draws int because the standard does not define it for character types.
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
    // The fixed seed repeats the same bytes on each run with the same standard library, so a
    // failing pair of lengths can be run again.
    std::mt19937 random(20261218);
    // The lengths lie on, just below and just above multiples of the 32-byte record, so both whole
    // and cut-off last records occur.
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
            // A log of 70 bytes holds two whole records, and a checkpoint of 32 bytes or more adds
            // one. With the header and the blank last row the table then has at most five rows,
            // and fewer when a random day is not the picked one.
            const std::size_t records = logLength / 32 + (checkpointLength >= 32 ? 1 : 0);
            EXPECT_LE(static_cast<std::size_t>(view.table.RowCount()), records + 2);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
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
                // Reached only when loading succeeded, so an option file shorter than its record
                // must have raised the error instead.
                EXPECT_GE(length, kOptionRecSize);
                EXPECT_FALSE(options.Schemes.names.empty());
                EXPECT_LE(options.SchemeName().size(), 2 * kSchemeNameLength);
            } catch (const IoError& error) {
                EXPECT_STREQ(error.what(), "Read beyond end of file") << length;
            }
        }
    }
}

}  // namespace
}  // namespace orvetto
