// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvetto {

// The mobile broadband interface types (IF_TYPE_WWANPP, IF_TYPE_WWANPP2 of the Windows SDK),
// which mingw-w64's ipifcons.h does not name.
inline constexpr unsigned long kIfTypeWwanPp = 243;
inline constexpr unsigned long kIfTypeWwanPp2 = 244;

// One row of the system's interface table, as far as the probe reads it.
struct InterfaceRow {
    unsigned long type = 0;  // an IF_TYPE_ of ipifcons.h
    bool operUp = false;
    // One of the rows NDIS adds beside an adapter's own for each filter driver bound to it.
    bool filter = false;
    // The adapter's friendly name ("Cellular"), in UTF-8.
    std::string alias;
};

// Gives the interface table as it is now; empty when it cannot be read.
using InterfaceTable = std::function<std::vector<InterfaceRow>()>;

// The IP helper's interface table (GetIfTable2), read anew on every call.
std::vector<InterfaceRow> ReadInterfaceTable();

}  // namespace orvetto
