// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/IoError.h"
#include "options/IniFile.h"
#include "support/FailingFileSystem.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

TEST(IniDocumentTest, ReadsSettingsAsWindowsNamesThem) {
    // The text opens with a UTF-8 byte order mark, mixes CR LF with LF and ends without a line
    // break; none of these may reach a name or value. The escape \xBF ends at the semicolon, which
    // is no hex digit.
    const IniDocument document = IniDocument::Parse(
        "\xEF\xBB\xBF; written by hand\r\n"
        "[Plan]\r\n"
        "  StartDay = 7 \r\n"
        "Allowance=30:00\n"
        "startday=9\n"
        "# a comment=no setting\n"
        "=no key\n"
        "junk line\n"
        "[ tray ]\n"
        "ShowRunningTime=false\n"
        "Empty=\n"
        "[Plan]\n"
        "WarnPercent=80");
    struct Case {
        const char* section;
        const char* key;
        // No value means the key is absent, while an empty string means it is there with nothing
        // after the equals sign.
        std::optional<std::string> value;
    };
    // StartDay is given twice, as 7 and then as "startday=9"; the first one counts, so 7 is
    // expected.
    const Case cases[] = {
        {"Plan", "StartDay", "7"},       // blanks around names and values do not count
        {"PLAN", "allowance", "30:00"},  // letters in any case
        {"Tray", "ShowRunningTime", "false"},
        {"Tray", "Empty", ""},
        {"Plan", "WarnPercent", "80"},  // a section given twice is one
        {"Plan", "# a comment", std::nullopt},
        {"Plan", "junk line", std::nullopt},
        {"Plan", "", std::nullopt},
        {"Links", "Count", std::nullopt},
        {"Tray", "StartDay", std::nullopt},  // a key of another section
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document.Value(c.section, c.key), c.value) << c.section << " " << c.key;
    }
}

// A change of one value leaves every other line as it was, comments and unknown keys too.
TEST(IniDocumentTest, ChangesKeepEveryOtherLine) {
    IniDocument document = IniDocument::Parse(
        "; kept\n"
        "[Plan]\n"
        "StartDay=7\n"
        "Unknown=kept too\n"
        "\n"
        "[Other]\n"
        "Key=1\n");
    // The key is found whatever its case, but the line is written anew in the caller's spelling:
    // "StartDay=7" becomes "startday=12".
    document.Set("plan", "startday", "12");
    // A new key goes below the last filled line of its section, ahead of the blank line that parts
    // it from [Other].
    document.Set("Plan", "Allowance", "30:00");
    // A section not there yet is added at the end, with a blank line before it.
    document.Set("Tray", "ShowRunningTime", "false");
    EXPECT_EQ(document.Text(),
              "; kept\n"
              "[Plan]\n"
              "startday=12\n"
              "Unknown=kept too\n"
              "Allowance=30:00\n"
              "\n"
              "[Other]\n"
              "Key=1\n"
              "\n"
              "[Tray]\n"
              "ShowRunningTime=false\n");
    // Parsing the written text must give an equal document, or a store followed by a read would
    // change the settings.
    EXPECT_EQ(IniDocument::Parse(document.Text()), document);
    // A line break in a key or value would split the setting into two lines, so Set refuses it.
    EXPECT_THROW(document.Set("Plan", "Currency", "a\nb"), std::invalid_argument);
    EXPECT_THROW(document.Set("Plan", "Cur\rrency", "a"), std::invalid_argument);
}

TEST(IniDocumentTest, AnEmptyDocumentGetsItsFirstSection) {
    IniDocument document;
    document.Set("State", "Warned", "80");
    // The first section gets no blank line above it, unlike [Tray] in the test before.
    EXPECT_EQ(document.Text(), "[State]\nWarned=80\n");
    EXPECT_EQ(IniDocument::Parse("").Text(), "");
}

class IniFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Members are initialised in the order they are declared, so dir must stay above path, which
    // is built from it.
    const std::string path = dir.File(kIniFileName);
};

TEST_F(IniFileTest, AMissingFileIsAnEmptyDocumentAndStoringMakesIt) {
    // A missing file is no error for the reader: it gives a document equal to a new one.
    EXPECT_EQ(ReadIniFile(SystemFileSystem(), path), IniDocument());
    IniDocument document;
    document.Set("Plan", "StartDay", "7");
    StoreIniFile(SystemFileSystem(), path, document);
    EXPECT_EQ(dir.ReadText(kIniFileName), "[Plan]\nStartDay=7\n");
    EXPECT_EQ(ReadIniFile(SystemFileSystem(), path), document);
    EXPECT_FALSE(dir.Exists(std::string(kIniFileName) + ".tmp"));
}

// A store that fails at any step leaves the file as it was and no temporary file, but for the
// folder's flush, the last step, which comes once the new file is in place; one whose failing step
// only tidied up stores it whole.
TEST_F(IniFileTest, AFailedStoreKeepsTheOldFile) {
    const std::string before = "[Plan]\nStartDay=7\n";
    IniDocument changed = IniDocument::Parse(before);
    changed.Set("Plan", "StartDay", "9");
    // A run without failures first counts the calls of one whole store, so the loop below can fail
    // each of them in turn, even if the number of steps changes.
    test::FailingFileSystem counting;
    StoreIniFile(counting, path, changed);
    int failures = 0;
    for (int call = 1; call <= counting.Calls(); ++call) {
        // An earlier round may have left the new text in place, so each round starts again from
        // the old one.
        dir.WriteText(kIniFileName, before);
        test::FailingFileSystem failing;
        failing.FailFrom(call, ENOSPC, false);
        try {
            StoreIniFile(failing, path, changed);
            // Reached only when the store did not throw, and then the new text must be there in
            // full.
            EXPECT_EQ(dir.ReadText(kIniFileName), "[Plan]\nStartDay=9\n") << "call " << call;
        } catch (const IoError& error) {
            ++failures;
            EXPECT_EQ(error.ErrorNumber(), ENOSPC) << "call " << call;
            // At the last call the rename is already done, so the new text stands; a failure at an
            // earlier call must leave StartDay=7.
            EXPECT_EQ(dir.ReadText(kIniFileName),
                      call == counting.Calls() ? "[Plan]\nStartDay=9\n" : before)
                << "call " << call;
        }
        // Checked after both outcomes, since a store that reports success must tidy up too.
        EXPECT_FALSE(dir.Exists(std::string(kIniFileName) + ".tmp")) << "call " << call;
    }
    // Without this the loop would also pass if the failures were never raised; at least three
    // calls must make the store throw.
    EXPECT_GT(failures, 2);
}

TEST_F(IniFileTest, AFileFarTooLargeIsNotRead) {
    // One byte above the limit, all semicolons: the text would parse as a single comment line, so
    // only its size can be the reason for refusal.
    dir.WriteText(kIniFileName, std::string(kLargestIniFile + 1, ';'));
    try {
        ReadIniFile(SystemFileSystem(), path);
        // Reached only if the read returned, as the expected IoError skips it.
        FAIL() << "a file of " << kLargestIniFile + 1 << " bytes was read";
    } catch (const IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), kTooLarge);
        EXPECT_STREQ(error.what(), "Orvetto.ini is too large to read");
    }
}

}  // namespace
}  // namespace orvetto
