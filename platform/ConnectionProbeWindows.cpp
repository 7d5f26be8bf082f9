// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>
// windows.h first: ipifcons.h and ras.h build on its types.
#include <ipifcons.h>
#include <ras.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/WideText.h"
#include "platform/ConnectionProbeWindows.h"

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

// Loads the Remote Access library for this one question and asks it for the connections that are
// up, into entries; returns its answer with count set, and its absence answers as no connection.
// Only the system's own folder is searched, so that a file of that name planted beside the
// program or in the current folder is never run. The entries carry the structure's size as this
// program was compiled (708 bytes on x86-64, 412 on 32-bit Windows): the service answers any
// other size with an error.
DWORD AskRemoteAccess(std::span<RASCONNA> entries, DWORD& count) {
    HMODULE library = LoadLibraryExW(L"rasapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) {
        count = 0;
        return ERROR_SUCCESS;
    }
    FreeOnExit release(library);
    auto enumerate = reinterpret_cast<EnumerateConnections>(
        reinterpret_cast<void*>(GetProcAddress(library, "RasEnumConnectionsA")));
    if (enumerate == nullptr) {
        throw ERasError("RasEnumConnectionsA not found in rasapi32.dll");
    }
    entries.front().dwSize = sizeof(RASCONNA);
    DWORD size = static_cast<DWORD>(entries.size_bytes());
    return enumerate(entries.data(), &size, &count);
}

// Any error of the service but a full buffer, whose count is still told, reads as none.
int RasConnectionCount() {
    std::array<RASCONNA, kEntries> connections{};
    DWORD count = 0;
    const DWORD result = AskRemoteAccess(connections, count);
    return result == ERROR_SUCCESS || result == kBufferTooSmall ? static_cast<int>(count) : 0;
}

// The entry's name in UTF-8: the service's ANSI functions give it in the ANSI code page.
std::string EntryName(const RASCONNA& connection) {
    const char* name = connection.szEntryName;
    wchar_t wide[RAS_MaxEntryName + 1] = {};
    const int length =
        MultiByteToWideChar(CP_ACP, 0, name, static_cast<int>(strnlen(name, RAS_MaxEntryName + 1)),
                            wide, static_cast<int>(std::size(wide)));
    return Utf8FromUtf16(std::wstring_view(wide, static_cast<std::size_t>(std::max(length, 0))));
}

// The connections by their entries' names, asked once more with room for all of them when more
// are up than the first entries hold; none when the service fails.
std::vector<PresentLink> RasLinks() {
    std::vector<RASCONNA> connections(kEntries);
    DWORD count = 0;
    DWORD result = AskRemoteAccess(connections, count);
    if (result == kBufferTooSmall && count > connections.size()) {
        connections.resize(count);
        result = AskRemoteAccess(connections, count);
    }
    if (result != ERROR_SUCCESS) {
        return {};
    }
    std::vector<PresentLink> links;
    for (const RASCONNA& connection :
         std::span(connections).first(std::min<std::size_t>(count, connections.size()))) {
        links.push_back({EntryName(connection), LinkKind::Ppp, Metered::NotReported, true});
    }
    return links;
}

bool IsMobile(unsigned long type) {
    return type == kIfTypeWwanPp || type == kIfTypeWwanPp2;
}

// An adapter's own row: not the loopback's, nor one a filter driver adds beside it.
bool IsAdapter(const InterfaceRow& row) {
    return row.type != IF_TYPE_SOFTWARE_LOOPBACK && !row.filter;
}

LinkKind KindOf(unsigned long type) {
    if (IsMobile(type)) {
        return LinkKind::Mobile;
    }
    switch (type) {
        case IF_TYPE_ETHERNET_CSMACD:
            return LinkKind::Ethernet;
        case IF_TYPE_IEEE80211:
            return LinkKind::WiFi;
        case IF_TYPE_PPP:
            return LinkKind::Ppp;
        default:
            return LinkKind::Other;
    }
}

PresentLink PresentAdapter(const InterfaceRow& row) {
    return {row.alias, KindOf(row.type),
            IsMobile(row.type) ? Metered::GuessYes : Metered::NotReported, row.operUp};
}

// The Remote Access connections are the PPP links. The other links are the adapters of the
// interface table, read only on the ticks that count more than the PPP links: the mobile
// broadband ones are the metered links, and any one counts by its friendly name. A connection's
// own PPP adapter in the table is one of those others, so that it adds nothing beside the
// connection (CountConnections).
class RasAndAdaptersProbe final : public ConnectionProbe {
public:
    explicit RasAndAdaptersProbe(InterfaceTable table) : table_(std::move(table)) {}

    int ActiveConnectionCount() const override {
        const int ras = links_.ppp ? RasConnectionCount() : 0;
        return CountConnections(ras, links_.PppOnly() ? 0 : CountedAdaptersUp());
    }

    void CountLinks(const CountedLinks& links) override { links_ = links; }

    // The adapters, then the connections that the table does not already show as their own
    // PPP adapters of the same name.
    std::vector<PresentLink> PresentLinks() const override {
        std::vector<PresentLink> present;
        for (const InterfaceRow& row : table_()) {
            if (IsAdapter(row)) {
                present.push_back(PresentAdapter(row));
            }
        }
        const auto adapters = static_cast<std::ptrdiff_t>(present.size());
        for (PresentLink& connection : RasLinks()) {
            const auto adaptersEnd = present.begin() + adapters;
            if (std::find(present.begin(), adaptersEnd, connection) == adaptersEnd) {
                present.push_back(std::move(connection));
            }
        }
        return present;
    }

private:
    int CountedAdaptersUp() const {
        const std::vector<InterfaceRow> rows = table_();
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [this](const auto& row) {
            return row.operUp && IsAdapter(row) &&
                   ((links_.metered && IsMobile(row.type)) || links_.NamesLink(row.alias));
        }));
    }

    InterfaceTable table_;
    CountedLinks links_;
};

}  // namespace

std::unique_ptr<ConnectionProbe> MakeConnectionProbeOver(InterfaceTable table) {
    return std::make_unique<RasAndAdaptersProbe>(std::move(table));
}

std::unique_ptr<ConnectionProbe> MakeSystemConnectionProbe() {
    return MakeConnectionProbeOver(&ReadInterfaceTable);
}

}  // namespace orvetto
