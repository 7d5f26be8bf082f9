// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "base/IoError.h"
#include "options/SchemeList.h"
#include "options/TOption.h"
#include "support/FailingFileSystem.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

using Bytes = std::vector<unsigned char>;

// The 27 bytes of a settings file: byte 0 is the name's length, 1 to 20 the name field, 21 to 25
// the flags from ShowStatusBar to ShowOnStart, and 26 the save interval.
const Bytes kDefaultOptions = {0x06, 0xCA, 0xE8, 0xF0, 0xEF, 0xE8, 0xF7, 0, 0, 0, 0, 0, 0, 0,
                               0,    0,    0,    0,    0,    0,    0,    1, 1, 1, 1, 0, 1};
// What the first start writes for kBrickScheme: 20 bytes, four for each of the five colours. It
// also serves as filler where a test needs just some scheme that loads.
const Bytes kBrickBytes = {0xF1, 0xEF, 0xE2, 0x00, 0x65, 0x50, 0x3A, 0x00, 0xE2, 0xCF,
                           0xBC, 0x00, 0xDA, 0xC1, 0xA9, 0x00, 0xBD, 0xA0, 0x82, 0x00};
// Five different colours, so a test can tell this scheme from the brick one and would notice two
// fields changing places.
const TSchemeRec kNight{0x00FFFFFF, 0x00101010, 0x00202020, 0x00303030, 0x00404040};

// This uses the program's own encoder, so it cannot show a wrong layout by itself; the comparison
// with kBrickBytes in the first test does that.
Bytes SchemeBytes(const TSchemeRec& scheme) {
    SchemeRecBytes bytes = EncodeSchemeRec(scheme);
    return {bytes.begin(), bytes.end()};
}

class OptionsTest : public ::testing::Test {
protected:
    // Each call builds a new TOption on the same folder, which acts as a restart: whatever it
    // holds was read from disk. The colours in present reach a file only when no scheme is found
    // and the default one must be made.
    TOption Loaded(const TSchemeRec& present = kBrickScheme) {
        TOption options(SystemFileSystem(), dir.Dir());
        options.LoadOptions(present);
        return options;
    }
    // The flags alternate, so two neighbours stored in each other's place would show. The interval
    // is text, as the dialog's field gives it.
    DialogValues Values(const std::string& scheme, const std::string& interval = "1") {
        return {scheme, true, false, true, false, true, interval};
    }

    test::TempDir dir;
};

TEST_F(OptionsTest, FirstStartWritesTheDefaults) {
    // The folder is empty, so this one load has to make both the settings file and the default
    // scheme.
    TOption options = Loaded();
    EXPECT_EQ(dir.Read("Option.opt"), kDefaultOptions);
    EXPECT_EQ(dir.Read("Кирпич.color"), kBrickBytes);
    EXPECT_EQ(options.Schemes.names, std::vector<std::string>{"Кирпич"});
    EXPECT_EQ(options.Schemes.selected, 0);
    EXPECT_EQ(options.SchemeName(), "Кирпич");
    EXPECT_EQ(options.SchemeColors, kBrickScheme);
    EXPECT_TRUE(options.Record().ShowStatusBar && options.Record().MovingCaption &&
                options.Record().ConfirmActions && options.Record().RunAtStartup);
    EXPECT_FALSE(options.Record().ShowOnStart);
    EXPECT_EQ(options.Record().SaveInterval, 1);
}

TEST_F(OptionsTest, StoredSettingsReadBackAsStored) {
    // The scheme's file must exist before the next load, which would otherwise fall back to the
    // first scheme listed.
    dir.Write("Ночь.color", SchemeBytes(kNight));
    TOption options = Loaded();
    options.SaveOptions(Values("Ночь", "30"));
    TOption again = Loaded();
    EXPECT_EQ(again.SchemeName(), "Ночь");
    EXPECT_EQ(again.SchemeColors, kNight);
    EXPECT_TRUE(again.Record().ShowStatusBar);
    EXPECT_FALSE(again.Record().MovingCaption);
    EXPECT_TRUE(again.Record().ConfirmActions);
    EXPECT_FALSE(again.Record().RunAtStartup);
    EXPECT_TRUE(again.Record().ShowOnStart);
    EXPECT_EQ(again.Record().SaveInterval, 30);
    EXPECT_FALSE(dir.Exists("Option.opt.tmp"));
}

TEST_F(OptionsTest, ShortFileIsReportedAndKeptUntilTheNextSave) {
    // One byte short of a whole record: 26 instead of 27.
    Bytes shortFile(kDefaultOptions.begin(), kDefaultOptions.end() - 1);
    dir.Write("Option.opt", shortFile);
    // Built here and not through Loaded, because the object must outlive the failed load to save
    // afterwards.
    TOption options(SystemFileSystem(), dir.Dir());
    try {
        options.LoadOptions(kBrickScheme);
        FAIL() << "a 26-byte file was read";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
    // The failed load must not put the defaults in place of the user's file.
    EXPECT_EQ(dir.Read("Option.opt"), shortFile);
    options.SaveOptions(Values("Кирпич"));
    EXPECT_EQ(dir.Read("Option.opt").size(), 27u);
}

TEST_F(OptionsTest, LongFileCountsItsFirst27BytesAndIsCutAtTheNextSave) {
    Bytes longFile = kDefaultOptions;
    // Byte 26 is the last that counts. The filler after it is 0x77, so an interval read from too
    // far along would not be 42.
    longFile[26] = 42;
    longFile.resize(40, 0x77);
    dir.Write("Option.opt", longFile);
    TOption options = Loaded();
    EXPECT_EQ(options.Record().SaveInterval, 42);
    options.SaveOptions(Values("Кирпич", "42"));
    EXPECT_EQ(dir.Read("Option.opt").size(), 27u);
}

TEST_F(OptionsTest, FlagsAndIntervalsReadAsStoredAndWriteBackAsShown) {
    Bytes edited = kDefaultOptions;
    // Any byte but 0 counts as a set flag, so 2 and 0xFF both read as true.
    edited[21] = 2;
    edited[25] = 0xFF;
    // Both values lie outside 1 to 60, yet loading keeps them as they are; only text from the
    // dialog is brought into range.
    for (std::uint8_t interval : {0, 75}) {
        edited[26] = interval;
        dir.Write("Option.opt", edited);
        TOption options = Loaded();
        EXPECT_TRUE(options.Record().ShowStatusBar);
        EXPECT_TRUE(options.Record().ShowOnStart);
        EXPECT_EQ(options.Record().SaveInterval, interval);
    }
    TOption options = Loaded();
    // Saving writes a set flag as 1, so the 2 in byte 21 and the 0xFF in byte 25 both become 1.
    options.SaveOptions({"Кирпич", true, true, true, true, true, "1"});
    Bytes stored = dir.Read("Option.opt");
    EXPECT_EQ(stored[21], 1);
    EXPECT_EQ(stored[25], 1);
}

TEST(SaveIntervalFromText, BringsTheSpinTextIntoOneToSixty) {
    // Text that is empty or no number gives 1, as do 0 and -5, and 75 gives 60. The number of
    // twenty nines does not fit in 64 bits and must still end at 60, not wrap round to something
    // small.
    const std::pair<const char*, int> cases[] = {
        {"1", 1},   {"30", 30},  {"60", 60},
        {"75", 60}, {"0", 1},    {"", 1},
        {"abc", 1}, {"0005", 5}, {"99999999999999999999", 60},
        {"-5", 1},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SaveIntervalFromText(text), expected) << '"' << text << '"';
    }
}

TEST_F(OptionsTest, ShorterNameLeavesTheTailOfTheLongerOne) {
    dir.Write("Ок.color", kBrickBytes);
    dir.Write("Осенний лес.color", kBrickBytes);
    TOption options = Loaded();
    // This name fills bytes 1 to 11. The next save writes length 2 and bytes 1 and 2 only, so
    // bytes 3 to 11 keep the nine characters of the longer name.
    options.SaveOptions(Values("Осенний лес"));
    options.SaveOptions(Values("Ок"));
    Bytes stored = dir.Read("Option.opt");
    ASSERT_EQ(stored.size(), 27u);
    EXPECT_EQ(stored[0], 2);
    // The file holds one byte per character, although the program's strings are UTF-8: two letters
    // take two bytes here.
    EXPECT_EQ(Bytes(stored.begin() + 1, stored.begin() + 3), (Bytes{0xCE, 0xEA}));  // "Ок"
    EXPECT_EQ(Bytes(stored.begin() + 3, stored.begin() + 12),
              (Bytes{0xE5, 0xED, 0xED, 0xE8, 0xE9, 0x20, 0xEB, 0xE5, 0xF1}));  // "енний лес"
}

TEST_F(OptionsTest, LengthByteBeyondTheFieldReadsTwentyCharacters) {
    Bytes damaged = kDefaultOptions;
    // The name field has 20 bytes, so a length of 200 must be cut to 20, or the flags and whatever
    // follows would be read as part of the name.
    damaged[0] = 200;
    for (int i = 1; i <= 20; ++i) {
        damaged[static_cast<std::size_t>(i)] = 'a';
    }
    dir.Write("Option.opt", damaged);
    // A scheme of exactly that name has to exist, or the fallback to the first scheme would hide
    // what was read.
    dir.Write(std::string(20, 'a') + ".color", kBrickBytes);
    TOption options = Loaded();
    EXPECT_EQ(options.SchemeName(), std::string(20, 'a'));
    options.SaveOptions(Values(options.SchemeName()));
    // The save puts the true length, 20, in place of the damaged 200.
    EXPECT_EQ(dir.Read("Option.opt")[0], 20);
}

TEST_F(OptionsTest, ExistingFileThatCannotBeReadIsNeverOverwritten) {
    dir.Write("Option.opt", kDefaultOptions);
    test::FailingFileSystem failing;
    // Failures begin with the very first call. A file that is there but cannot be read must not be
    // taken for a missing one, which would be filled with the defaults.
    failing.FailFrom(1, EACCES, false);
    TOption options(failing, dir.Dir());
    EXPECT_THROW(options.LoadOptions(kBrickScheme), IoError);
    EXPECT_EQ(dir.Read("Option.opt"), kDefaultOptions);
}

TEST_F(OptionsTest, MissingStoredSchemeFallsBackToTheFirstInMemoryOnly) {
    // The first load stores Кирпич as the chosen scheme; removing its file next leaves the stored
    // name leading nowhere.
    Loaded();
    dir.Remove("Кирпич.color");
    dir.Write("Янтарь.color", SchemeBytes(kNight));
    dir.Write("Асфальт.color", kBrickBytes);
    TOption options = Loaded();
    // The names come sorted, although Янтарь was written first, so the fallback does not depend on
    // the order in the folder.
    EXPECT_EQ(options.Schemes.names, (std::vector<std::string>{"Асфальт", "Янтарь"}));
    EXPECT_EQ(options.Schemes.selected, 0);
    EXPECT_EQ(options.SchemeName(), "Асфальт");
    // The fallback is not saved: the file still names Кирпич.
    EXPECT_EQ(dir.Read("Option.opt"), kDefaultOptions);
}

TEST_F(OptionsTest, SchemesDeletedWhileRunningComeBackInTheColoursLastApplied) {
    dir.Write("Ночь.color", SchemeBytes(kNight));
    Loaded();
    dir.Remove("Ночь.color");
    // No scheme file is left, so the load makes Кирпич.color from the colours passed in, here
    // kNight, and not from the brick ones.
    TOption options = Loaded(kNight);
    EXPECT_EQ(dir.Read("Кирпич.color"), SchemeBytes(kNight));
    EXPECT_EQ(options.SchemeColors, kNight);
}

TEST_F(OptionsTest, SchemeFilesCountTheirFirst20Bytes) {
    Loaded();
    Bytes longScheme = SchemeBytes(kNight);
    // The ten bytes added after the 20 of the record must be ignored.
    longScheme.resize(30, 0x55);
    dir.Write("Кирпич.color", longScheme);
    EXPECT_EQ(Loaded().SchemeColors, kNight);

    // Only 12 of the 20 bytes: a short scheme is an error, not a scheme filled up with zeros.
    dir.Write("Кирпич.color", Bytes(12, 0x11));
    try {
        Loaded();
        FAIL() << "a 12-byte scheme was read";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
}

TEST_F(OptionsTest, OnlySchemesThatCanBeLoadedAgainAreListed) {
    // Four of these are passed over: the ending must be .color in small letters and come last, a
    // name of 21 characters overruns the field of 20, and 日本 has no form in the one-byte
    // characters of the settings file.
    for (const char* name : {"Upper.COLOR", "notes.color.bak", "Двадцать один символ!.color",
                             "日本.color", "Ровно двадцать симв.color", "Кирпич.color"}) {
        dir.Write(name, kBrickBytes);
    }
    EXPECT_EQ(Loaded().Schemes.names, (std::vector<std::string>{"Кирпич", "Ровно двадцать симв"}));
}

// FIFOs and links as POSIX makes them; the Windows tests list a folder of their own kinds.
#ifndef _WIN32
TEST_F(OptionsTest, OnlyRegularFilesWithANameAreListed) {
    dir.Write("Ночь.color", SchemeBytes(kNight));
    // Nothing stands before the ending, so there is no name to list.
    dir.Write(".color", kBrickBytes);
    std::filesystem::create_directory(dir.File("Папка.color"));
    ASSERT_EQ(::mkfifo(dir.File("Канал.color").c_str(), 0600), 0);
    // The target is relative and leads from the link's own folder. This link reaches a regular
    // file and is listed; the next one leads nowhere and is not.
    std::filesystem::create_symlink("Ночь.color", dir.File("Ссылка.color"));
    std::filesystem::create_symlink("нет такого", dir.File("Пустая ссылка.color"));
    dir.Write("Тусклая.color", Bytes(12, 0x11));
    TOption options = Loaded();
    EXPECT_EQ(options.Schemes.names, (std::vector<std::string>{"Ночь", "Ссылка", "Тусклая"}));
    EXPECT_EQ(options.SchemeName(), "Ночь");  // the stored Кирпич is not there

    // Choosing the link loads the colours of the file it leads to.
    options.SaveOptions(Values("Ссылка"));
    EXPECT_EQ(Loaded().SchemeColors, kNight);
    // A short file is still listed, and choosing it gives the error of a short file.
    options.SaveOptions(Values("Тусклая"));
    try {
        Loaded();
        FAIL() << "a 12-byte scheme was read";
    } catch (const IoError& error) {
        EXPECT_STREQ(error.what(), "Read beyond end of file");
    }
}
#endif

// A folder listing in which two entries carry the same scheme name, as a file system that
// folds letter case may deliver it.
class DoubledListing final : public FileSystem {
public:
    // Opening, renaming, removing and flushing go to the real file layer; only the listing is made
    // up.
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
        return SystemFileSystem().Open(path, mode);
    }
    void Rename(const std::string& from, const std::string& to) override {
        SystemFileSystem().Rename(from, to);
    }
    void Remove(const std::string& path) override { SystemFileSystem().Remove(path); }
    void SyncDirectory(const std::string& directory) override {
        SystemFileSystem().SyncDirectory(directory);
    }
    // The folder asked for is ignored. The equal names stand apart and unsorted, so it takes the
    // sorting in ListSchemes to bring them together.
    std::vector<std::string> ListDirectory(const std::string&) override {
        return {"Ночь.color", "Кирпич.color", "Ночь.color"};
    }
};

TEST_F(OptionsTest, LaterOfEqualNamesIsSelected) {
    dir.Write("Ночь.color", SchemeBytes(kNight));
    DoubledListing listing;
    // ListSchemes is called directly, because Loaded is tied to the system's own file layer.
    TOptionRec settings;
    settings.SetSchemeName("Ночь");
    SchemeListing schemes = ListSchemes(listing, dir.Dir(), settings, kBrickScheme);
    EXPECT_EQ(schemes.names, (std::vector<std::string>{"Кирпич", "Ночь", "Ночь"}));
    // The equal names are at 1 and 2, and the later one is chosen.
    EXPECT_EQ(schemes.selected, 2);
}

TEST(SchemeColours, HighestByteIsIgnored) {
    // Red is the lowest byte and blue the third: 0x003A5065 gives red 0x65, green 0x50 and blue
    // 0x3A.
    Rgb plain = RgbOf(0x003A5065);
    Rgb marked = RgbOf(0xFF3A5065);
    EXPECT_EQ(marked.red, plain.red);
    EXPECT_EQ(marked.green, plain.green);
    EXPECT_EQ(marked.blue, plain.blue);
    EXPECT_EQ(plain.red, 0x65);
    EXPECT_EQ(plain.blue, 0x3A);
}

}  // namespace
}  // namespace orvetto
