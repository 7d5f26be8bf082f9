// SPDX-License-Identifier: GPL-3.0-or-later
// A Remote Access library that lacks the entry point the probe looks for.
#include <windows.h>

extern "C" __declspec(dllexport) DWORD WINAPI RasEnumConnectionsW(void*, DWORD*, DWORD*) {
    return 0;
}
