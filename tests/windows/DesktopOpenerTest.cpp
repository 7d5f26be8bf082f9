// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include <gtest/gtest.h>

#include "base/WideText.h"
#include "platform/DesktopOpener.h"
#include "windows/ProgramPaths.h"

namespace orvetto {
namespace {

// Checks that the opener hands files and addresses to the shell unchanged and reports what can't
// be opened. The fixture registers a recording program for help files and https, and names a
// record file in the environment before anything is opened. A test then calls the opener and waits
// in Recorded for that file, whose text holds the show state and the arguments. The destructor
// removes the registrations and the record.
const wchar_t* const kClasses = L"";

// A null value name sets the key's default value. The size is in bytes and includes the closing
// null: "URL:https" has 9 characters and takes 20 bytes.
void SetDefault(const std::wstring& key, const std::wstring& data) {
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CLASSES_ROOT, (kClasses + key).c_str(), nullptr, REG_SZ, data.c_str(),
                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
        ERROR_SUCCESS);
}

// The shell opens help files and web addresses with the recorder, registered for the user as
// a desktop registers a help viewer and a browser.
class DesktopOpenerTest : public ::testing::Test {
protected:
    DesktopOpenerTest() {
        // The quotes around %1 keep a path with blanks together as one argument.
        const std::wstring command = L'"' + test::ProgramFolder() + L"open_recorder.exe\" \"%1\"";
        SetDefault(L".chm", L"Orvetto.TestHelp");
        SetDefault(L"Orvetto.TestHelp\\shell\\open\\command", command);
        SetDefault(L"https", L"URL:https");
        // The shell takes the key for a URL scheme because a value of this name is present.
        RegSetKeyValueW(HKEY_CLASSES_ROOT, (std::wstring(kClasses) + L"https").c_str(),
                        L"URL Protocol", REG_SZ, L"", sizeof(wchar_t));
        SetDefault(L"https\\shell\\open\\command", command);
        wchar_t temporary[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temporary);
        record_ = std::wstring(temporary) + L"orvetto-open-" +
                  std::to_wstring(GetCurrentProcessId()) + L".txt";
        // A record left by an earlier test in this process would otherwise be read as the new one.
        DeleteFileW(record_.c_str());
        // A started program gets its environment at its start, so this must be set before the
        // opener is called.
        SetEnvironmentVariableW(L"ORVETTO_OPEN_RECORD", record_.c_str());
    }
    ~DesktopOpenerTest() override {
        DeleteFileW(record_.c_str());
        for (const wchar_t* key : {L".chm", L"Orvetto.TestHelp", L"https"}) {
            // Deletes the subkeys too, as the open commands lie several levels below these keys.
            RegDeleteTreeW(HKEY_CLASSES_ROOT, (kClasses + std::wstring(key)).c_str());
        }
    }

    // What the started program was handed: its show state, then its arguments, one a line.
    std::wstring Recorded() {
        // The program runs on its own, so its record may appear late: 300 tries 100 ms apart wait
        // about 30 seconds.
        for (int wait = 0; wait < 300; ++wait) {
            // Sharing for reading alone makes the open fail while another process still holds the
            // file for writing, so a half-written record is tried again.
            HANDLE file = CreateFileW(record_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                wchar_t text[1024] = {};
                DWORD read = 0;
                // One character of the zeroed buffer is held back, so the text stays
                // null-terminated.
                ReadFile(file, text, sizeof text - sizeof(wchar_t), &read, nullptr);
                CloseHandle(file);
                return text;
            }
            Sleep(100);
        }
        return L"nothing was started";
    }

    std::wstring record_;
};

TEST_F(DesktopOpenerTest, HelpWithBlanksAndCyrillicInItsPathOpensWhole) {
    const std::wstring folder = L"C:\\Программы Orvetto с пробелом";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring help = folder + L"\\help.chm";
    CloseHandle(CreateFileW(help.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    Opener().OpenFile("C:/Программы Orvetto с пробелом/" + std::string(HelpFileName()),
                      ShowState::Normal);
    // The path was given with forward slashes and must arrive with backslashes, on one line: a
    // split at the blanks would give several.
    EXPECT_EQ(Recorded(), L"1\n" + help + L"\n");
    DeleteFileW(help.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(DesktopOpenerTest, AFileNothingOpensIsReportedWithItsPath) {
    wchar_t temporary[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temporary);
    const std::wstring file = std::wstring(temporary) + L"справка.orvetto-unknown";
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::string path = Utf8FromUtf16(file);
    try {
        Opener().OpenFile(path, ShowState::Normal);
        // Unlike FAIL, this does not return, so the file is still deleted below.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), CannotOpenText(path));
    }
    DeleteFileW(file.c_str());
}

TEST_F(DesktopOpenerTest, AddressOpensMaximisedAsItIs) {
    Opener().OpenAddress("https://orvetto.example.org/страница?a=1&b=2", ShowState::Maximized);
    // The 3 is the maximised show state. The Cyrillic letters and the query must arrive as given,
    // not percent-encoded.
    EXPECT_EQ(Recorded(), L"3\nhttps://orvetto.example.org/страница?a=1&b=2\n");
}

}  // namespace
}  // namespace orvetto
