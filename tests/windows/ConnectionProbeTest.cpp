// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/ConnectionProbe.h"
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
    static void UseLibrary(const wchar_t* variant) {
        DeleteFileW(SystemLibrary().c_str());
        if (variant != nullptr) {
            ASSERT_TRUE(CopyFileW(StandIn(variant).c_str(), SystemLibrary().c_str(), FALSE));
        }
    }
    static void Answer(const wchar_t* answer) {
        ASSERT_TRUE(SetEnvironmentVariableW(L"ORVETTO_FAKE_RAS", answer));
    }
    static bool LibraryLoaded() { return GetModuleHandleW(L"rasapi32.dll") != nullptr; }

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
    for (const Case& c : cases) {
        Answer(c.answer);
        EXPECT_EQ(probe->ActivePppLinkCount(), c.count) << "answer " << c.answer;
        EXPECT_FALSE(LibraryLoaded());
    }
}

TEST_F(ConnectionProbeTest, MissingLibraryReadsAsNoConnection) {
    UseLibrary(nullptr);
    Answer(L"1");
    EXPECT_EQ(probe->ActivePppLinkCount(), 0);
}

TEST_F(ConnectionProbeTest, ALibraryPlantedBesideTheProgramIsNeverLoaded) {
    UseLibrary(nullptr);
    const std::wstring planted = test::ProgramFolder() + L"rasapi32.dll";
    ASSERT_TRUE(CopyFileW(StandIn(L"full").c_str(), planted.c_str(), FALSE));
    Answer(L"1");
    EXPECT_EQ(probe->ActivePppLinkCount(), 0);
    EXPECT_FALSE(LibraryLoaded());
    DeleteFileW(planted.c_str());
}

TEST_F(ConnectionProbeTest, MissingEntryPointIsReportedAfterTheLibraryIsReleased) {
    UseLibrary(L"without-entry");
    try {
        probe->ActivePppLinkCount();
        FAIL() << "no error";
    } catch (const ERasError& error) {
        EXPECT_STREQ(error.what(), "RasEnumConnectionsA not found in rasapi32.dll");
    }
    EXPECT_FALSE(LibraryLoaded());
}

}  // namespace
}  // namespace orvetto
