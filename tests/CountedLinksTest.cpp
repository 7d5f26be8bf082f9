// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "options/IniFile.h"
#include "options/IniSettings.h"
#include "platform/CountedLinks.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace orvetto {
namespace {

// Checks how the program decides which network links count as a connection, from the text of a
// setting to the probe that watches the links. The Count value in the ini file is split into
// entries, and the entries become a CountedLinks: flags for the kinds of link, and name patterns
// matched as a shell would. The early tests take these steps one at a time from tables of cases;
// the last runs an AppCore to see the result reach the probe and the file.
TEST(CountedLinks, PatternsMatchWholeNamesAsTheShellDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A star may stand for nothing and has to give characters back: in e*x*1 the last star takes
    // the earlier digits and leaves the final 1. A closing bracket placed first in a set is a
    // member of it.
    const Case cases[] = {
        {"usb0", "usb0", true},
        {"usb0", "usb01", false},
        {"usb", "usb0", false},
        {"wwan*", "wwan0", true},
        {"wwan*", "wwan", true},
        {"wwan*", "xwwan0", false},
        {"*", "enx00e04c680001", true},
        {"*6", "wwp0s20f0u6", true},
        {"*0", "wwp0s20f0u6", false},
        {"e*x*1", "enx00e04c680001", true},
        {"usb?", "usb1", true},
        {"usb?", "usb", false},
        {"usb?", "usb10", false},
        {"wwan[0-2]", "wwan1", true},
        {"wwan[0-2]", "wwan3", false},
        {"wwan[!0]", "wwan0", false},
        {"wwan[!0]", "wwan5", true},
        {"wwan[^0]", "wwan5", true},
        {"[]]x", "]x", true},
        {"a[b", "a[b", true},  // a bracket without its end is itself
        {"a[b", "ab", false},
        {"**a**", "bab", true},
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"Мобильная*", "Мобильная сеть 2", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches)
            << "'" << c.pattern << "' against '" << c.name << "'";
    }
}

TEST(CountedLinks, EntriesNameTheKindsAndTheLinks) {
    EXPECT_TRUE(CountedLinks::FromEntries({"ppp"}).PppOnly());
    EXPECT_TRUE(CountedLinks().PppOnly());

    const CountedLinks links = CountedLinks::FromEntries({"metered", "wwan*", "usb0"});
    // Naming other entries replaces the default, so PPP links count only when ppp is listed too.
    EXPECT_FALSE(links.ppp);
    EXPECT_TRUE(links.metered);
    EXPECT_EQ(links.names, (std::vector<std::string>{"wwan*", "usb0"}));
    EXPECT_TRUE(links.NamesLink("wwan0"));
    EXPECT_TRUE(links.NamesLink("usb0"));
    EXPECT_FALSE(links.NamesLink("usb1"));
    EXPECT_FALSE(CountedLinks::FromEntries({"ppp", "usb0"}).PppOnly());
}

// PPP links count one each, so two of them are no connection, as without the settings; the other
// counted links are one connection together, and none beside a PPP link over them.
TEST(CountedLinks, ConnectionsOfTheLinksUp) {
    struct Case {
        int ppp;
        int other;
        int connections;
    };
    // Any PPP link settles the result: 2 with 1 other give 2, and 1 with 4 others gives 1. Without
    // one, three others still give 1.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 1, 1},
                          {0, 3, 1}, {1, 1, 1}, {2, 1, 2}, {1, 4, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CountConnections(c.ppp, c.other), c.connections)
            << c.ppp << " PPP, " << c.other << " other";
    }
}

std::vector<std::string> ReadCount(const std::string& value, std::vector<std::string>& unreadable) {
    return ReadIniSettings(IniDocument::Parse("[Links]\nCount=" + value + "\n"), unreadable)
        .countedLinks;
}

TEST(CountedLinks, CountReadsItsEntriesAndADamagedValueAsTheDefault) {
    struct Case {
        const char* value;
        std::vector<std::string> entries;
        bool readable;
    };
    const std::vector<std::string> defaults{"ppp"};
    // Spaces around an entry are dropped, those inside a name stay, and empty entries between
    // commas are skipped. An empty value is a readable way to ask for the default, while one of
    // commas and spaces alone is reported as unreadable, as is one holding a tab.
    const Case cases[] = {
        {"ppp", {"ppp"}, true},
        {"ppp,metered,wwan*", {"ppp", "metered", "wwan*"}, true},
        {" metered ,  usb0,,enx* ", {"metered", "usb0", "enx*"}, true},
        {"Мобильная сеть", {"Мобильная сеть"}, true},
        {"", defaults, true},
        {" , ,", defaults, false},
        {"usb0\tppp", defaults, false},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that a report from an earlier value cannot pass for one of
        // this value.
        std::vector<std::string> unreadable;
        EXPECT_EQ(ReadCount(c.value, unreadable), c.entries) << c.value;
        EXPECT_EQ(unreadable.empty(), c.readable) << c.value;
    }
    std::vector<std::string> unreadable;
    ReadCount("\x01", unreadable);
    ASSERT_EQ(unreadable.size(), 1U);
    EXPECT_NE(unreadable.front().find("[Links] Count="), std::string::npos);
    EXPECT_EQ(ReadIniSettings(IniDocument(), unreadable).countedLinks, defaults);
}

class NoAutostart final : public Autostart {
public:
    // Applying the settings also applies autostart; doing nothing here keeps the test from
    // changing the startup entries of the user who runs it.
    void Apply(bool, const std::string&) override {}
};

// The links of Orvetto.ini reach the probe when the settings are applied, and storing them keeps
// the file's other lines.
TEST(CountedLinks, TheProbeCountsTheLinksOfTheSettings) {
    test::TempDir dir;
    test::FakeClock clock{0};
    auto owned = std::make_unique<test::FakeProbe>();
    // The core owns the probe after the move, so this reference holds only while the core lives.
    test::FakeProbe& probe = *owned;
    AppCore core(SystemFileSystem(), dir.Dir(), std::move(owned), clock,
                 std::make_unique<NoAutostart>(), "/opt/orvetto/orvetto");
    const auto same = [](const std::string& line) { return line; };
    core.ApplyOptions(same);
    EXPECT_TRUE(probe.Counted().PppOnly());

    dir.WriteText(kIniFileName, "; mine\n[Plan]\nStartDay=5\n[Links]\nCount=ppp,wwan*\n");
    // The file was changed without telling the core, so the new links show that applying the
    // settings reads it again.
    core.ApplyOptions(same);
    EXPECT_EQ(probe.Counted(), CountedLinks::FromEntries({"ppp", "wwan*"}));

    // Saving also applies: the probe has the new links with no further call, and the list replaces
    // the old one, so ppp is gone.
    core.SaveCountedLinks({"metered", "usb0"}, same);
    EXPECT_EQ(probe.Counted(), CountedLinks::FromEntries({"metered", "usb0"}));
    EXPECT_EQ(dir.ReadText(kIniFileName),
              "; mine\n[Plan]\nStartDay=5\n[Links]\nCount=metered,usb0\n");
}

}  // namespace
}  // namespace orvetto
