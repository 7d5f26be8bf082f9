// SPDX-License-Identifier: GPL-3.0-or-later
// Brings the shown window of the given title to the foreground and presses Enter there, as the
// keyboard would: the key reaches the window that wine has in front whatever window of the
// display holds the X keyboard focus.
//   press_enter TITLE
#include <windows.h>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        return 2;
    }
    const HWND window = FindWindowW(nullptr, argv[1]);
    if (window == nullptr || !IsWindowVisible(window)) {
        return 1;
    }
    SetForegroundWindow(window);
    INPUT keys[2] = {};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = VK_RETURN;
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, keys, sizeof(INPUT)) == 2 ? 0 : 1;
}
