// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// windows.h first: ipifcons.h builds on its types.
#include <ipifcons.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ConnectionProbe.h"
#include "platform/ConnectionProbeWindows.h"
#include "windows/ProgramPaths.h"

namespace orvetto {
namespace {

std::wstring SystemLibrary() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\rasapi32.dll";
}

std::wstring StandIn(const wchar_t* variant) {
    return test::ProgramFolder() + L"ras\\" + variant + L"\\rasapi32.dll";
}

// The probe loads "rasapi32.dll" from the system's folder: the tests put one of their own
// stand-ins there (or none), and wine is told to take that file over its own library.
class ConnectionProbeTest : public ::testing::Test {
protected:
    // The old file is deleted first, so a null variant leaves no library there at all. A failed
    // assertion returns from this helper alone: a test body that called it carries on.
    static void UseLibrary(const wchar_t* variant) {
        DeleteFileW(SystemLibrary().c_str());
        if (variant != nullptr) {
            ASSERT_TRUE(CopyFileW(StandIn(variant).c_str(), SystemLibrary().c_str(), FALSE));
        }
    }
    // The variable belongs to the whole process and stays set after a test ends, so a test that
    // depends on the answer sets its own.
    static void Answer(const wchar_t* answer) {
        ASSERT_TRUE(SetEnvironmentVariableW(L"ORVETTO_FAKE_RAS", answer));
    }
    // GetModuleHandleW takes no reference, so asking does not itself keep the library loaded. It
    // matches by file name, whichever folder the module came from.
    static bool LibraryLoaded() { return GetModuleHandleW(L"rasapi32.dll") != nullptr; }

    // Made before the test body runs, and so before the body's UseLibrary call: the tests need the
    // probe to look for the library when it is asked, not when it is made.
    std::unique_ptr<ConnectionProbe> probe = MakeSystemConnectionProbe();
};

TEST_F(ConnectionProbeTest, CountsWhatTheServiceReportsAndReleasesItEveryTime) {
    UseLibrary(L"full");
    struct Case {
        const wchar_t* answer;
        int count;
    };
    const Case cases[] = {
        {L"0", 0},      // no connection
        {L"1", 1},      // connected
        {L"3", 3},      // three, which the callers read as not connected
        {L"4", 4},      // as many as the entries hold
        {L"6", 6},      // more than the entries hold: 603, with the count stored
        {L"0,603", 0},  // 603 with nothing stored
        {L"1,632", 0},  // any other error reads as none, whatever was stored
        {L"1,1", 0},
    };
    // One probe serves all the cases, so a count or a library reference kept from an earlier call
    // would show in a later one.
    for (const Case& c : cases) {
        Answer(c.answer);
        EXPECT_EQ(probe->ActiveConnectionCount(), c.count) << "answer " << c.answer;
        EXPECT_FALSE(LibraryLoaded());
    }
}

TEST_F(ConnectionProbeTest, MissingLibraryReadsAsNoConnection) {
    UseLibrary(nullptr);
    Answer(L"1");
    EXPECT_EQ(probe->ActiveConnectionCount(), 0);
}

TEST_F(ConnectionProbeTest, ALibraryPlantedBesideTheProgramIsNeverLoaded) {
    UseLibrary(nullptr);
    // The program's own folder is where a load by bare file name normally looks early, so this
    // copy would be found by such a search and would answer 1.
    const std::wstring planted = test::ProgramFolder() + L"rasapi32.dll";
    ASSERT_TRUE(CopyFileW(StandIn(L"full").c_str(), planted.c_str(), FALSE));
    Answer(L"1");
    EXPECT_EQ(probe->ActiveConnectionCount(), 0);
    EXPECT_FALSE(LibraryLoaded());
    // The checks above do not end the test when they fail, so the copy is removed even then and
    // can't disturb later tests.
    DeleteFileW(planted.c_str());
}

TEST_F(ConnectionProbeTest, MissingEntryPointIsReportedAfterTheLibraryIsReleased) {
    UseLibrary(L"without-entry");
    try {
        probe->ActiveConnectionCount();
        // FAIL returns from the test, so the release check at the end runs only after the expected
        // error was caught.
        FAIL() << "no error";
    } catch (const ERasError& error) {
        EXPECT_STREQ(error.what(), "RasEnumConnectionsA not found in rasapi32.dll");
    }
    EXPECT_FALSE(LibraryLoaded());
}

// The two flags are whether the adapter is up and whether the row belongs to a filter.
const InterfaceRow kCellularUp{kIfTypeWwanPp, true, false, "Cellular"};
const InterfaceRow kCellularDown{kIfTypeWwanPp, false, false, "Cellular"};
const InterfaceRow kEthernetUp{IF_TYPE_ETHERNET_CSMACD, true, false, "Ethernet"};
const InterfaceRow kWiFiUp{IF_TYPE_IEEE80211, true, false, "Wi-Fi"};
const InterfaceRow kLoopbackUp{IF_TYPE_SOFTWARE_LOOPBACK, true, false,
                               "Loopback Pseudo-Interface 1"};
// It has the mobile type and is up, so the filter flag alone must keep it from being counted.
const InterfaceRow kCellularFilterUp{kIfTypeWwanPp, true, true,
                                     "Cellular-WFP Native MAC Layer LightWeight Filter-0000"};

// The probe over a table the test sets, which counts the probe's reads of it; the Remote Access
// connections come from the stand-in.
class InterfaceTableProbeTest : public ConnectionProbeTest {
protected:
    InterfaceTableProbeTest() {
        // Replaces the probe the base class made. The function captures the fixture and copies the
        // rows at each read, so a test may change them between calls without making a new probe.
        probe = MakeConnectionProbeOver([this] {
            ++reads;
            return rows;
        });
    }
    // A fatal failure during SetUp keeps the test body from running, so no test here goes on
    // without its library.
    void SetUp() override { UseLibrary(L"full"); }

    std::vector<InterfaceRow> rows;
    int reads = 0;
};

TEST_F(InterfaceTableProbeTest, CountsTheAdaptersOfTheCountedLinksBesideTheRasConnections) {
    struct Case {
        const char* what;
        std::vector<std::string> count;  // [Links] Count
        const wchar_t* ras;
        std::vector<InterfaceRow> rows;
        int connections;
    };
    // The expected numbers equal the larger of two values: the RAS connections if "ppp" is
    // counted, and 1 if any counted adapter is up. With both counted, two RAS connections and a
    // mobile adapter give 2, not 3; without "ppp" the same state gives 1. "Ethernet 2" finding
    // nothing beside "Ethernet" shows that a plain name must match whole.
    const Case cases[] = {
        {"a mobile adapter up is metered", {"metered"}, L"0", {kCellularUp}, 1},
        {"the other mobile type", {"metered"}, L"0", {{kIfTypeWwanPp2, true, false, "Cell"}}, 1},
        {"the default counts no adapter", {"ppp"}, L"0", {kCellularUp}, 0},
        {"a mobile adapter down", {"metered"}, L"0", {kCellularDown}, 0},
        {"an Ethernet adapter is not metered", {"metered"}, L"0", {kEthernetUp}, 0},
        {"two mobile adapters up are one connection",
         {"metered"},
         L"0",
         {kCellularUp, {kIfTypeWwanPp2, true, false, "Cellular 2"}},
         1},
        {"a RAS connection beside a mobile adapter", {"ppp", "metered"}, L"1", {kCellularUp}, 1},
        {"RAS connections count one each", {"ppp", "metered"}, L"2", {kCellularUp}, 2},
        {"without ppp no RAS connection counts", {"metered"}, L"1", {kCellularDown}, 0},
        {"without ppp the adapter alone", {"metered"}, L"2", {kCellularUp}, 1},
        {"an adapter by its name", {"Ethernet"}, L"0", {kEthernetUp, kWiFiUp}, 1},
        {"a name no adapter has", {"Ethernet 2"}, L"0", {kEthernetUp, kWiFiUp}, 0},
        {"a named adapter down", {"Cellular"}, L"0", {kCellularDown}, 0},
        {"a pattern over adapters up is one connection", {"*"}, L"0", {kEthernetUp, kWiFiUp}, 1},
        {"a pattern on a Cyrillic name",
         {"Мобильная*"},
         L"0",
         {{kIfTypeWwanPp, true, false, "Мобильная сеть"}},
         1},
        {"a filter's row is no adapter", {"metered", "*"}, L"0", {kCellularFilterUp}, 0},
        {"the loopback never counts", {"*"}, L"0", {kLoopbackUp}, 0},
        {"the RAS connection's own PPP adapter adds nothing",
         {"ppp", "*"},
         L"1",
         {{IF_TYPE_PPP, true, false, "Provider"}},
         1},
    };
    for (const Case& c : cases) {
        Answer(c.ras);
        rows = c.rows;
        // Each case must replace the choice of the one before, since the probe is shared: a "*"
        // left over would make the later cases count too much.
        probe->CountLinks(CountedLinks::FromEntries(c.count));
        EXPECT_EQ(probe->ActiveConnectionCount(), c.connections) << c.what;
    }
}

TEST_F(InterfaceTableProbeTest, TheDefaultCountsTheRasConnectionsAloneWithoutReadingTheTable) {
    // Both adapters are up, so counting either would turn the expected 0 into 1.
    rows = {kCellularUp, kEthernetUp};
    for (const CountedLinks& links : {CountedLinks{}, CountedLinks::FromEntries({"ppp"})}) {
        probe->CountLinks(links);
        for (const int connections : {0, 1, 3, 6}) {
            Answer(std::to_wstring(connections).c_str());
            EXPECT_EQ(probe->ActiveConnectionCount(), connections);
        }
    }
    // Covers all eight calls above, two choices of links by four answers.
    EXPECT_EQ(reads, 0);
}

TEST_F(InterfaceTableProbeTest, PresentLinksAreTheAdaptersWithTheirKinds) {
    Answer(L"0");
    // Eight rows go in and six links come out, in the table's order: the loopback and the filter's
    // row are dropped. Adapters that are down stay in the list, though they would not be counted
    // as connections.
    rows = {kCellularUp,
            {kIfTypeWwanPp2, false, false, "Мобильная сеть"},
            {IF_TYPE_ETHERNET_CSMACD, false, false, "Ethernet"},
            kWiFiUp,
            {IF_TYPE_PPP, true, false, "Provider"},
            {IF_TYPE_TUNNEL, false, false, "Teredo Tunneling Pseudo-Interface"},
            kLoopbackUp,
            kCellularFilterUp};
    const std::vector<PresentLink> expected = {
        {"Cellular", LinkKind::Mobile, Metered::GuessYes, true},
        {"Мобильная сеть", LinkKind::Mobile, Metered::GuessYes, false},
        {"Ethernet", LinkKind::Ethernet, Metered::NotReported, false},
        {"Wi-Fi", LinkKind::WiFi, Metered::NotReported, true},
        {"Provider", LinkKind::Ppp, Metered::NotReported, true},
        {"Teredo Tunneling Pseudo-Interface", LinkKind::Other, Metered::NotReported, false},
    };
    EXPECT_EQ(probe->PresentLinks(), expected);
}

// The stand-in names none of its connections.
TEST_F(InterfaceTableProbeTest, PresentLinksListTheRasConnectionsAfterTheAdapters) {
    const PresentLink unnamed{"", LinkKind::Ppp, Metered::NotReported, true};
    const PresentLink wiFi{"Wi-Fi", LinkKind::WiFi, Metered::NotReported, true};
    struct Case {
        const wchar_t* ras;
        std::vector<InterfaceRow> rows;
        std::vector<PresentLink> present;
    };
    // Adapters and connections fail separately: an error of 632 drops the stored connection but
    // keeps the Wi-Fi adapter. Six connections exceed the room for four, so the list is complete
    // only if the probe asks again with more room.
    const Case cases[] = {
        {L"2", {kWiFiUp}, {wiFi, unnamed, unnamed}},
        {L"6", {}, std::vector<PresentLink>(6, unnamed)},  // more than the first entries hold
        {L"0,603", {}, {}},
        {L"1,632", {kWiFiUp}, {wiFi}},
        // The table's PPP adapter of a connection is the connection, of the same name.
        {L"1", {{IF_TYPE_PPP, true, false, ""}}, {unnamed}},
    };
    for (const Case& c : cases) {
        Answer(c.ras);
        rows = c.rows;
        EXPECT_EQ(probe->PresentLinks(), c.present) << "answer " << c.ras;
    }
}

// Whatever wine's IP helper has in its table, the probe reads it whole: with every link counted
// by name and no Remote Access, it is connected exactly when an adapter is up.
TEST_F(ConnectionProbeTest, TheSystemsInterfaceTableIsRead) {
    // With no library the RAS side adds nothing, so the results below depend on the adapters
    // alone, whatever answer an earlier test left set.
    UseLibrary(nullptr);
    // This read is separate from those the probe makes, so the comparison holds only while the
    // adapters stay the same.
    const std::vector<InterfaceRow> table = ReadInterfaceTable();
    // The same rule the probe is held to above: neither a filter's row nor the loopback is an
    // adapter.
    const auto isAdapter = [](const InterfaceRow& row) {
        return !row.filter && row.type != IF_TYPE_SOFTWARE_LOOPBACK;
    };
    probe->CountLinks(CountedLinks::FromEntries({"*"}));
    const bool adapterUp = std::any_of(table.begin(), table.end(), [&](const InterfaceRow& row) {
        return row.operUp && isAdapter(row);
    });
    // However many adapters are up, the pattern gives a single connection.
    EXPECT_EQ(probe->ActiveConnectionCount(), adapterUp ? 1 : 0);
    // Counts adapters that are down as well, because the list of present links includes them.
    const auto adapters = std::count_if(table.begin(), table.end(), isAdapter);
    EXPECT_EQ(probe->PresentLinks().size(), static_cast<std::size_t>(adapters));
}

}  // namespace
}  // namespace orvetto
