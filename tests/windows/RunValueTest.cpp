// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "base/FileSystem.h"
#include "platform/AutostartWindows.h"

namespace orvetto {
namespace {

const wchar_t* const kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kProgram = "C:/Программы/Orvetto с пробелом/orvetto.exe";
// `kProgram` as it must appear in the registry: backslashes for slashes, UTF-16 for UTF-8, and
// quotes around it, since the folder name has spaces at which an unquoted command line could be
// split.
const std::wstring kCommand = L"\"C:\\Программы\\Orvetto с пробелом\\orvetto.exe\"";

// The value as the registry holds it, a string value or nothing.
std::optional<std::wstring> RunValue(HKEY root) {
    wchar_t data[512] = {};
    DWORD bytes = sizeof data;
    // A value of another type, or one too long for the buffer, also gives nullopt. An empty string
    // value gives an empty text instead, and the tests depend on that difference: switched off is
    // not the same as never written.
    if (RegGetValueW(root, kRunKey, L"Orvetto", RRF_RT_REG_SZ, nullptr, data, &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(data);
}

void SetRunValue(HKEY root, const std::wstring& data) {
    // The size is in bytes and includes the terminating null, so an empty text is stored as 2
    // bytes.
    ASSERT_EQ(RegSetKeyValueW(root, kRunKey, L"Orvetto", REG_SZ, data.c_str(),
                              static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

void DeleteRunValue(HKEY root) {
    // The result is ignored because the value is often absent already.
    RegDeleteKeyValueW(root, kRunKey, L"Orvetto");
}

// The machine's key refused, as for an account without administrative rights.
LONG DenyMachine(HKEY root, HKEY* key) {
    // Any other root goes to the real `OpenRunKey`, so the fallback to the user's key writes to
    // the registry for real.
    return root == HKEY_LOCAL_MACHINE ? ERROR_ACCESS_DENIED : OpenRunKey(root, key);
}

LONG DenyAll(HKEY, HKEY*) {
    return ERROR_ACCESS_DENIED;
}

// Works on the real Run keys of the machine and the user, so an `Orvetto` value already there is
// lost. Clearing before each test as well as after it removes what an aborted run left behind.
class RunValueTest : public ::testing::Test {
protected:
    RunValueTest() { Clear(); }
    ~RunValueTest() override { Clear(); }
    static void Clear() {
        DeleteRunValue(HKEY_LOCAL_MACHINE);
        DeleteRunValue(HKEY_CURRENT_USER);
    }
};

TEST_F(RunValueTest, MachineValueHoldsTheQuotedPathAndStaysEmptyWhenOff) {
    std::unique_ptr<Autostart> autostart = MakeSystemAutostart(SystemFileSystem());
    autostart->Apply(true, kProgram);
    EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), kCommand);
    EXPECT_EQ(RunValue(HKEY_CURRENT_USER), std::nullopt);
    autostart->Apply(false, kProgram);
    // Switching off empties the value and does not delete it; a deleted one would read as nullopt.
    EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), std::wstring());
}

TEST_F(RunValueTest, WithoutTheMachinesRightsTheUsersValueServes) {
    std::unique_ptr<Autostart> autostart = MakeRunValueAutostart(DenyMachine);
    autostart->Apply(true, kProgram);
    EXPECT_EQ(RunValue(HKEY_CURRENT_USER), kCommand);
    EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), std::nullopt);
    autostart->Apply(false, kProgram);
    EXPECT_EQ(RunValue(HKEY_CURRENT_USER), std::wstring());
}

TEST_F(RunValueTest, NoWritableKeyIsReported) {
    try {
        MakeRunValueAutostart(DenyAll)->Apply(true, kProgram);
        // Reached only if `Apply` did not throw.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'Orvetto'");
    }
}

TEST_F(RunValueTest, TheUsersValueLeftFromEarlierNoLongerStartsTheProgram) {
    SetRunValue(HKEY_CURRENT_USER, L"\"C:\\Старое место\\orvetto.exe\"");
    MakeSystemAutostart(SystemFileSystem())->Apply(true, kProgram);
    EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE), kCommand);
    // Only the machine's value may keep a command; with both filled, the old path would be started
    // at logon too.
    EXPECT_EQ(RunValue(HKEY_CURRENT_USER), std::wstring());
}

}  // namespace
}  // namespace orvetto
