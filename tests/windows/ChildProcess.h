// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

namespace orvetto::test {

// A program started with its input and output on pipes to this one.
class ChildProcess {
public:
    // A suspended child starts only at Resume(), so that several can start at one moment.
    explicit ChildProcess(const std::wstring& program, bool suspended = false) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childInput = nullptr;
        HANDLE childOutput = nullptr;
        CreatePipe(&childInput, &input_, &inherited, 0);
        CreatePipe(&output_, &childOutput, &inherited, 0);
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring commandLine = L'"' + program + L'"';
        started_ = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                  suspended ? CREATE_SUSPENDED : 0, nullptr, nullptr, &startup,
                                  &info_) != 0;
        CloseHandle(childInput);
        CloseHandle(childOutput);
    }
    ~ChildProcess() {
        CloseInput();
        if (started_) {
            WaitForSingleObject(info_.hProcess, 30'000);
            CloseHandle(info_.hThread);
            CloseHandle(info_.hProcess);
        }
        CloseHandle(output_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return started_; }
    void Resume() { ResumeThread(info_.hThread); }

    // The first line the child writes.
    std::string Line() {
        std::string line;
        char byte = 0;
        DWORD read = 0;
        while (ReadFile(output_, &byte, 1, &read, nullptr) && read > 0 && byte != '\n') {
            line += byte;
        }
        return line;
    }

    void CloseInput() {
        if (input_ != nullptr) {
            CloseHandle(input_);
            input_ = nullptr;
        }
    }

    // Ends the child as the task manager does: at once, with no code of its own run.
    void Kill() {
        TerminateProcess(info_.hProcess, 9);
        WaitForSingleObject(info_.hProcess, 30'000);
    }

    // Waits for the child's end; false when it still runs after the time.
    bool Ended(DWORD milliseconds = 30'000) {
        return WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }

private:
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

}  // namespace orvetto::test
