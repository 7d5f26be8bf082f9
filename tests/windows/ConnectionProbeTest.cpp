#include <windows.h>

#include <gtest/gtest.h>

#include "tracking/ConnectionProbe.h"
#include "windows/ProgramPaths.h"

namespace orvetto {
namespace {

// The probe loads "rasapi32.dll" by name: the tests point the loader's search at a folder that
// holds one of their own stand-ins (or none), and wine is told to take it over its own.
class ConnectionProbeTest : public ::testing::Test {
protected:
    static void UseLibraryFrom(const wchar_t* folder) {
        ASSERT_TRUE(SetDllDirectoryW((test::ProgramFolder() + L"ras\\" + folder).c_str()));
    }
    static void Answer(const wchar_t* answer) {
        ASSERT_TRUE(SetEnvironmentVariableW(L"ORVETTO_FAKE_RAS", answer));
    }
    static bool LibraryLoaded() { return GetModuleHandleW(L"rasapi32.dll") != nullptr; }

    std::unique_ptr<ConnectionProbe> probe = MakeSystemConnectionProbe();
};

TEST_F(ConnectionProbeTest, CountsWhatTheServiceReportsAndReleasesItEveryTime) {
    UseLibraryFrom(L"full");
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
        EXPECT_EQ(probe->RasConnectionCount(), c.count) << "answer " << c.answer;
        EXPECT_FALSE(LibraryLoaded());
    }
}

TEST_F(ConnectionProbeTest, MissingLibraryReadsAsNoConnection) {
    UseLibraryFrom(L"none");
    Answer(L"1");
    EXPECT_EQ(probe->RasConnectionCount(), 0);
}

TEST_F(ConnectionProbeTest, MissingEntryPointIsReportedAfterTheLibraryIsReleased) {
    UseLibraryFrom(L"without-entry");
    try {
        probe->RasConnectionCount();
        FAIL() << "no error";
    } catch (const ERasError& error) {
        EXPECT_STREQ(error.what(), "RasEnumConnectionsA not found in rasapi32.dll");
    }
    EXPECT_FALSE(LibraryLoaded());
}

}  // namespace
}  // namespace orvetto
