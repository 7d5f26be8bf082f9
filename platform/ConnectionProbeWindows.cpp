// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// windows.h first: ras.h builds on its types.
#include <ras.h>

#include "platform/ConnectionProbe.h"

namespace orvetto {
namespace {

constexpr DWORD kEntries = 4;
constexpr DWORD kBufferTooSmall = 603;  // more connections are up than the entries hold

using EnumerateConnections = DWORD(WINAPI*)(RASCONNA* connections, DWORD* size, DWORD* count);

class FreeOnExit {
public:
    explicit FreeOnExit(HMODULE module) : module_(module) {}
    ~FreeOnExit() { FreeLibrary(module_); }
    FreeOnExit(const FreeOnExit&) = delete;
    FreeOnExit& operator=(const FreeOnExit&) = delete;

private:
    HMODULE module_;
};

// Loads the Remote Access library on every call and asks it once; its absence is no connection.
// Only the system's own folder is searched, so that a file of that name planted beside the
// program or in the current folder is never run. The entries carry the structure's size as this
// program was compiled (708 bytes on x86-64, 412 on 32-bit Windows): the service answers any
// other size with an error.
class RasProbe final : public ConnectionProbe {
public:
    int ActivePppLinkCount() const override {
        HMODULE library = LoadLibraryExW(L"rasapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library == nullptr) {
            return 0;
        }
        FreeOnExit release(library);
        auto enumerate = reinterpret_cast<EnumerateConnections>(
            reinterpret_cast<void*>(GetProcAddress(library, "RasEnumConnectionsA")));
        if (enumerate == nullptr) {
            throw ERasError("RasEnumConnectionsA not found in rasapi32.dll");
        }
        RASCONNA connections[kEntries] = {};
        connections[0].dwSize = sizeof(RASCONNA);
        DWORD size = sizeof connections;
        DWORD count = 0;
        const DWORD result = enumerate(connections, &size, &count);
        return result == 0 || result == kBufferTooSmall ? static_cast<int>(count) : 0;
    }
};

}  // namespace

std::unique_ptr<ConnectionProbe> MakeSystemConnectionProbe() {
    return std::make_unique<RasProbe>();
}

}  // namespace orvetto
