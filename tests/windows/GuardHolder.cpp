// SPDX-License-Identifier: GPL-3.0-or-later
// One copy of the program as far as the guard goes: it answers "held" or "refused" on its
// output, and holds the guard until its input ends (or it is killed).
#include <windows.h>

#include "platform/InstanceGuard.h"

namespace {

void Say(const char* answer) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), answer, static_cast<DWORD>(lstrlenA(answer)),
              &written, nullptr);
}

void WaitForEndOfInput() {
    char byte = 0;
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read > 0) {
    }
}

}  // namespace

int main() {
    std::unique_ptr<orvetto::InstanceGuard> guard = orvetto::AcquireInstanceGuard();
    Say(guard ? "held\n" : "refused\n");
    if (guard) {
        WaitForEndOfInput();
    }
    return 0;
}
