/*
 * Answers how many Remote Access connections Windows has, as the system's implementation of
 * `ConnectionProbe`. The probe keeps no state: a query loads the library, looks up the enumeration
 * function, calls it and unloads the library again, also when it throws. A missing library counts
 * as no connection, while a library without the function is an error.
 */
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "tracking/ConnectionProbe.h"

namespace orvetto {
namespace {

constexpr DWORD kEntrySize = 412;  // RASCONNA in its single-byte-character form
constexpr DWORD kEntries = 4;
constexpr DWORD kBufferTooSmall = 603;

using RasEnumConnectionsA = DWORD(WINAPI*)(void* connections, DWORD* size, DWORD* count);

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
class RasProbe final : public ConnectionProbe {
public:
    int RasConnectionCount() const override {
        HMODULE library = LoadLibraryA("rasapi32.dll");
        if (library == nullptr) {
            return 0;
        }
        FreeOnExit release(library);
        auto enumerate = reinterpret_cast<RasEnumConnectionsA>(
            reinterpret_cast<void*>(GetProcAddress(library, "RasEnumConnectionsA")));
        if (enumerate == nullptr) {
            throw ERasError("RasEnumConnectionsA not found in rasapi32.dll");
        }
        alignas(DWORD) std::uint8_t buffer[kEntrySize * kEntries] = {};
        // The call expects the first entry to state its own size, which tells it the structure's
        // version.
        std::memcpy(buffer, &kEntrySize, sizeof kEntrySize);
        DWORD size = sizeof buffer;
        DWORD count = 0;
        DWORD result = enumerate(buffer, &size, &count);
        // The entries themselves are never read, so a buffer too small for them is no failure;
        // other errors count as no connection.
        return result == 0 || result == kBufferTooSmall ? static_cast<int>(count) : 0;
    }
};

}  // namespace

std::unique_ptr<ConnectionProbe> MakeSystemConnectionProbe() {
    return std::make_unique<RasProbe>();
}

}  // namespace orvetto
