// SPDX-License-Identifier: GPL-3.0-or-later
// Lists windows as the tests of the Windows program look at them, one line a window, fields
// separated by tabs: handle, process, shown (1 or 0), class, title in UTF-8, left, top, width,
// height, owner's handle, style and extended style, of every top-level window.
#include <windows.h>

#include <cstdio>
#include <string>

#include "WideUtf8.h"

namespace {

using orvetto::test::Utf8;

BOOL CALLBACK Print(HWND window, LPARAM) {
    wchar_t className[256] = {};
    wchar_t title[512] = {};
    GetClassNameW(window, className, 256);
    GetWindowTextW(window, title, 512);
    RECT box{};
    GetWindowRect(window, &box);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::printf("%p\t%lu\t%d\t%s\t%s\t%ld\t%ld\t%ld\t%ld\t%p\t%08llx\t%08llx\n",
                static_cast<void*>(window), process, IsWindowVisible(window) ? 1 : 0,
                Utf8(className).c_str(), Utf8(title).c_str(), box.left, box.top,
                box.right - box.left, box.bottom - box.top,
                static_cast<void*>(GetWindow(window, GW_OWNER)),
                static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_STYLE)),
                static_cast<unsigned long long>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return TRUE;
}

}  // namespace

int main() {
    EnumWindows(Print, 0);
    std::fflush(stdout);
    return 0;
}
